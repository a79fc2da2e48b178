#pragma once
// Form1's stored design: its own settings and its components' settings and data
// (pictures, waves, key bindings), built into the program and read back when
// the main window is created.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/dx_draw.h"
#include "engine/dx_image_list.h"
#include "engine/dx_input.h"
#include "engine/dx_sound.h"
#include "engine/dx_timer.h"
#include "engine/dx_wave_list.h"

namespace stickpuff::assets {

// The components that carry stored settings, in their stored order.
struct TForm1Components {
  engine::TDXDraw& DXDraw1;
  engine::TDXTimer& DXTimer1;
  engine::TDXImageList& DXImageList1;
  engine::TDXInput& DXInput1;
  engine::TDXWaveList& DXWaveList1;
  engine::TDXSound& DXSound1;
};

// The form's own stored settings, and those no component keeps itself.
struct TFormDesign {
  std::string Caption;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  bool DesktopCenter = false;
  // DXSound1's Options; stored empty: the device opens in shared mode.
  std::vector<std::string> SoundOptions;
};

// Reads the stored design into the components and returns the form's settings.
// Called once, by the main window's constructor, before anything is shown.
TFormDesign LoadForm1Design(const TForm1Components& components);

// The same for any design stream: components are found by name, their records
// applied in stored order, collection entries appended in stored order, pictures
// read by ReadDIB and waves by ReadWave. Throws engine::EComponentError for a
// damaged stream ("Invalid stream format"), an unknown component or property, a
// value of the wrong kind, or a picture or wave its reader refuses; components
// may then hold part of the design.
TFormDesign ApplyForm1Design(const TForm1Components& components, std::span<const uint8_t> stream);

// The design built into the program.
std::span<const uint8_t> StoredForm1Design();

// Keyboard.Assigns: 36 rows of three little-endian 32-bit virtual-key slots.
inline constexpr size_t kKeyAssignsSize = 36 * 3 * 4;

}  // namespace stickpuff::assets

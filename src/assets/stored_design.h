#pragma once
// Form1's stored design: its own settings and its components' settings and data
// (pictures, waves, key bindings), built into the program and read back when
// the main window is created.

#include <cstdint>
#include <string>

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

// The form's own stored settings.
struct TFormDesign {
  std::string Caption;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  bool DesktopCenter = false;
};

// Reads the stored design into the components and returns the form's settings.
TFormDesign LoadForm1Design(const TForm1Components& components);

}  // namespace stickpuff::assets

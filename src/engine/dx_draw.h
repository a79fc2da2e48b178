#pragma once
// The display: the drawing surface as large as the window's client area, its
// ready test, initialise/finalise with their events, the text canvas and presenting.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/canvas.h"
#include "engine/platform_interfaces.h"
#include "engine/surface.h"

namespace stickpuff::engine {

class TDXImageList;
class TSpriteEngine;

class TDXDraw {
 public:
  TDXDraw(IPresenter& presenter, IFontRasterizer& font) : presenter_(presenter), canvas_(font) {}

  bool AutoInitialize = true;
  std::function<void()> OnInitialize;
  std::function<void()> OnFinalize;

  // The picture lists and sprite engines drawing on this display; they hear of
  // initialise, restore and finalise.
  void Bind(TDXImageList& list) { image_lists_.push_back(&list); }
  void Bind(TSpriteEngine& engine) { engines_.push_back(&engine); }

  // The control's size; the surface follows it once initialised.
  void SetControlSize(int32_t width, int32_t height);
  int32_t ControlWidth() const { return control_width_; }
  int32_t ControlHeight() const { return control_height_; }

  // Creates the surface at the control's size, hands it to the sprite engines,
  // raises OnInitialize, then builds the pictures' patterns. Once only.
  // Throws EComponentError when the surface cannot be made.
  void Initialize();
  // Raises OnFinalize, then releases the pictures' patterns.
  void Finalize();
  bool Initialized() const { return initialized_; }

  // The ready test. Lost surfaces are restored (pictures included) before testing.
  bool CanDraw();
  // Lets the back end report that the surfaces' contents are gone.
  void MarkSurfacesLost() { surfaces_lost_ = true; }

  // Draws and shows every frame whole, in the surface's own memory, as a
  // check on what drawing only the changes shows.
  bool FullRedraw = false;

  // Readies the surface for the next frame: where the window wants it
  // composed. True when no pixel can be taken to be the frame before's: the
  // first frame, a new size or new memory, restored surfaces, a window that
  // lost its picture, FullRedraw, or Invalidate() since.
  bool BeginFrame();
  // The next frame cannot build on this one (the level started over).
  void Invalidate() { redraw_all_ = true; }

  TSurface& Surface() { return surface_; }
  // The text canvas, bound to the surface until Canvas().Release().
  TCanvas& Canvas();
  // Presents the surface to the window (the back end centres it when sizes
  // differ): `damage` is what differs from the frame presented before.
  void Flip(const TDamage& damage);
  void Flip();  // the whole surface

 private:
  IPresenter& presenter_;
  TCanvas canvas_;
  TSurface surface_;
  int32_t control_width_ = 632;
  int32_t control_height_ = 453;
  bool initialized_ = false;
  bool surfaces_lost_ = false;
  bool redraw_all_ = true;
  std::vector<TDXImageList*> image_lists_;
  std::vector<TSpriteEngine*> engines_;
};

}  // namespace stickpuff::engine

#include <cstddef>

#include "assets/stored_design.h"

// Interim design data built in code, until the generated artwork and the stored
// design reader replace it: right sizes and pattern geometry, simple pictures.

namespace stickpuff::assets {
namespace {

using engine::RGBPixel;
using engine::TDIB;
using engine::TPixel;

constexpr TPixel kKey = RGBPixel(0, 0, 255);

TDIB Sheet(int32_t w, int32_t h, TPixel fill) {
  return {w, h, std::vector<TPixel>(static_cast<size_t>(w) * h, fill)};
}

void Rect(TDIB& d, int32_t x0, int32_t y0, int32_t w, int32_t h, TPixel c) {
  for (int32_t y = y0; y < y0 + h; ++y)
    for (int32_t x = x0; x < x0 + w; ++x) d.Pixels[static_cast<size_t>(y) * d.Width + x] = c;
}

engine::TPictureCollectionItem Entry(std::string name, int32_t pw, int32_t ph, bool transparent,
                                     engine::TColor key, TDIB picture) {
  engine::TPictureCollectionItem item;
  item.Name = std::move(name);
  item.PatternWidth = pw;
  item.PatternHeight = ph;
  item.SetTransparent(transparent);
  item.SetTransparentColor(key);
  item.Picture = std::move(picture);
  return item;
}

}  // namespace

TFormDesign LoadForm1Design(const TForm1Components& c) {
  TDIB sky = Sheet(640, 480, 0);
  for (int32_t y = 0; y < 480; ++y)
    Rect(sky, 0, y, 640, 1, RGBPixel(static_cast<uint8_t>(90 + y / 6), static_cast<uint8_t>(150 + y / 6), 235));
  TDIB player = Sheet(320, 200, kKey);
  for (int32_t p = 0; p < 28; ++p) {
    const int32_t x = 32 * (p % 10), y = 48 * (p / 10);
    Rect(player, x + 10, y + 2, 12, 12, RGBPixel(255, 255, 255));
    Rect(player, x + 15, y + 14, 2, 20, 0);
    Rect(player, x + 10, y + 34, 2, 14, 0);
    Rect(player, x + 20, y + 34, 2, 14, 0);
  }
  TDIB tiles = Sheet(320, 200, kKey);
  for (int32_t t = 1; t <= 5; ++t) Rect(tiles, 32 * t, 0, 32, 32, RGBPixel(40, 160, 40));
  Rect(tiles, 96, 0, 32, 1, 0);
  TDIB cloud = Sheet(320, 200, kKey);
  Rect(cloud, 4, 8, 24, 16, RGBPixel(120, 80, 30));
  Rect(cloud, 40, 12, 16, 10, RGBPixel(120, 80, 30));

  c.DXImageList1.Add(Entry("sky", 0, 0, false, 2688768, std::move(sky)));
  c.DXImageList1.Add(Entry("player", 32, 48, true, 0x00800000, std::move(player)));
  c.DXImageList1.Add(Entry("tiles", 32, 32, true, 0x00FF0000, std::move(tiles)));
  c.DXImageList1.Add(Entry("fartcloud", 32, 32, true, 0x00FF0000, std::move(cloud)));

  for (const char* name : {"fart1", "fart2", "fart3", "jump", "hitceiling"}) {
    engine::TWaveCollectionItem wave;
    wave.Name = name;
    c.DXWaveList1.Add(std::move(wave));
  }

  engine::TKeyAssigns& keys = c.DXInput1.KeyboardAssigns;
  keys[0] = {0x4B, 0x26, 0x68};
  keys[1] = {0x4A, 0x28, 0x62};
  keys[2] = {0x48, 0x25, 0x64};
  keys[3] = {0x4C, 0x27, 0x66};
  keys[4] = {0x5A, 0x20, 0};
  keys[5] = {0x58, 0x0D, 0};
  keys[12] = {0x71, 0, 0};

  c.DXTimer1.ActiveOnly = true;
  c.DXTimer1.Interval = 0;
  c.DXTimer1.SetEnabled(false);
  c.DXDraw1.AutoInitialize = true;
  return {"Form1", 640, 480, 632, 453, true};
}

}  // namespace stickpuff::assets

/*
 * Cuts the stick figure out of the player sheet and turns it into square RGBA icons, and packs
 * finished PNGs into one Windows icon. The figure's bounding box is measured first; each icon
 * pixel is then mapped back into that box and averaged over a grid of sample points. The plain
 * icon ends there, while the app icon blends a smaller figure over a gradient built from the sky's
 * top and bottom rows. No state is kept between calls.
 */
#include "icon.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "stored_formats.h"

namespace stickpuff::tools {
namespace {

constexpr int kPatternWidth = 32;
constexpr int kPatternHeight = 48;
constexpr int kSubsamples = 4;  // per icon pixel and axis

struct TBox {
  // Starts inside out, so the first figure pixel sets all four sides; Right still at -1 means none
  // was found. Right and Bottom are inclusive.
  int Left = kPatternWidth, Top = kPatternHeight, Right = -1, Bottom = -1;
};

TBox FigureBox(const TRaster& sheet) {
  TBox box;
  for (int y = 0; y < kPatternHeight; ++y) {
    for (int x = 0; x < kPatternWidth; ++x) {
      if (sheet.At(x, y) == kKeyBlue) continue;
      box.Left = std::min(box.Left, x);
      box.Right = std::max(box.Right, x);
      box.Top = std::min(box.Top, y);
      box.Bottom = std::max(box.Bottom, y);
    }
  }
  if (box.Right < 0) throw std::logic_error("the player's first pattern is empty");
  return box;
}

// The figure filling `fill` of the square's longer side, centred, on transparency.
TIconPicture DrawFigure(const TRaster& player_sheet, int size, double fill) {
  const TBox box = FigureBox(player_sheet);
  const int figure_width = box.Right - box.Left + 1;
  const int figure_height = box.Bottom - box.Top + 1;
  // Icon pixels per sheet pixel. A figure 20 wide and 40 high at size 64 and fill 15/16 gives 60 /
  // 40 = 1.5, so it covers 30 by 60 with offsets 17 and 2.
  const double scale = size * fill / std::max(figure_width, figure_height);
  const double offset_x = (size - figure_width * scale) / 2;
  const double offset_y = (size - figure_height * scale) / 2;

  TIconPicture icon{size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      double red = 0, green = 0, blue = 0, cover = 0;
      for (int sy = 0; sy < kSubsamples; ++sy) {
        for (int sx = 0; sx < kSubsamples; ++sx) {
          // Goes backwards from the sample's centre in the icon to a place in the figure's box, so
          // enlarging leaves no holes.
          const double fx = (ox + (sx + 0.5) / kSubsamples - offset_x) / scale;
          const double fy = (oy + (sy + 0.5) / kSubsamples - offset_y) / scale;
          // Must come before the casts below: they cut towards zero, so -0.5 would become 0 and
          // smear the edge pixels outwards.
          if (fx < 0 || fy < 0 || fx >= figure_width || fy >= figure_height) continue;
          const TRGB c =
              player_sheet.At(box.Left + static_cast<int>(fx), box.Top + static_cast<int>(fy));
          if (c == kKeyBlue) continue;
          red += c.R;
          green += c.G;
          blue += c.B;
          cover += 1;
        }
      }
      // Keeps the pixel fully transparent and avoids dividing by zero.
      if (cover == 0) continue;
      uint8_t* pixel = &icon.Rgba[(static_cast<size_t>(oy) * size + ox) * 4];
      // Divided by the samples that hit the figure, not by all 16, so edges keep their full colour
      // and only alpha carries the coverage: 4 hits give 63.75, stored as 64.
      pixel[0] = static_cast<uint8_t>(std::lround(red / cover));
      pixel[1] = static_cast<uint8_t>(std::lround(green / cover));
      pixel[2] = static_cast<uint8_t>(std::lround(blue / cover));
      pixel[3] = static_cast<uint8_t>(std::lround(255.0 * cover / (kSubsamples * kSubsamples)));
    }
  }
  return icon;
}

// The average colour of a row of `sky`.
TRGB RowColour(const TRaster& sky, int y) {
  double red = 0, green = 0, blue = 0;
  for (int x = 0; x < sky.Width(); ++x) {
    red += sky.At(x, y).R;
    green += sky.At(x, y).G;
    blue += sky.At(x, y).B;
  }
  return {static_cast<uint8_t>(std::lround(red / sky.Width())),
          static_cast<uint8_t>(std::lround(green / sky.Width())),
          static_cast<uint8_t>(std::lround(blue / sky.Width()))};
}

// The game's sky as a square without its clouds: from the colour of its top
// row down to that of its bottom row, so the figure stands out against
// nothing but sky.
TIconPicture SkySquare(const TRaster& sky, int size) {
  const TRGB top = RowColour(sky, 0);
  const TRGB bottom = RowColour(sky, sky.Height() - 1);
  // Filled with 255 because the loop writes only the three colour bytes, which leaves alpha
  // opaque.
  TIconPicture square{size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 255)};
  for (int oy = 0; oy < size; ++oy) {
    const TRGB c = Mix(top, bottom, (oy + 0.5) / size);
    for (int ox = 0; ox < size; ++ox) {
      uint8_t* pixel = &square.Rgba[(static_cast<size_t>(oy) * size + ox) * 4];
      pixel[0] = c.R;
      pixel[1] = c.G;
      pixel[2] = c.B;
    }
  }
  return square;
}

}  // namespace

TIconPicture DrawIcon(const TRaster& player_sheet, int size) {
  return DrawFigure(player_sheet, size, 15.0 / 16.0);
}

TIconPicture DrawAppIcon(const TRaster& player_sheet, const TRaster& sky, int size) {
  // 5/8 of the side high: the corners of the figure's box stay within 2/5 of
  // the side from the middle.
  const TIconPicture figure = DrawFigure(player_sheet, size, 5.0 / 8.0);
  TIconPicture icon = SkySquare(sky, size);
  // Both pictures have the same size, so one index serves both. Colours are not premultiplied,
  // hence the factor alpha here; the sky's own alpha stays 255.
  for (size_t i = 0; i < icon.Rgba.size(); i += 4) {
    const double alpha = figure.Rgba[i + 3] / 255.0;
    for (size_t c = 0; c < 3; ++c) {
      icon.Rgba[i + c] = static_cast<uint8_t>(
          std::lround(figure.Rgba[i + c] * alpha + icon.Rgba[i + c] * (1 - alpha)));
    }
  }
  return icon;
}

std::vector<uint8_t> IcoFile(const std::vector<std::pair<int, std::vector<uint8_t>>>& pngs) {
  std::vector<uint8_t> ico;
  PutU16(ico, 0);  // reserved
  PutU16(ico, 1);  // an icon, not a cursor
  PutU16(ico, static_cast<uint16_t>(pngs.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image: with four images at
  // 70, and if the first takes 500 bytes, the second starts at 570.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * pngs.size());
  for (const auto& [size, png] : pngs) {
    if (size < 1 || size > 256) throw std::invalid_argument("icon sizes are 1 to 256");
    ico.push_back(static_cast<uint8_t>(size == 256 ? 0 : size));  // 0 means 256
    ico.push_back(static_cast<uint8_t>(size == 256 ? 0 : size));
    ico.push_back(0);  // no palette
    ico.push_back(0);  // reserved
    PutU16(ico, 1);    // colour planes
    PutU16(ico, 32);   // bits per pixel
    PutU32(ico, static_cast<uint32_t>(png.size()));
    PutU32(ico, offset);
    offset += static_cast<uint32_t>(png.size());
  }
  // Same order as the entries above, since their offsets were added up in that order.
  for (const auto& entry : pngs) ico.insert(ico.end(), entry.second.begin(), entry.second.end());
  return ico;
}

}  // namespace stickpuff::tools

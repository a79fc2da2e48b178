// stickpuff_asset_generator OUTPUT_DIR
//
// Runs at build time: draws the game's pictures, synthesises its sounds and
// writes them, with the key bindings and every stored setting of the main
// window, as the window's stored design (form1.design), which the game links
// in. The single pieces are written beside it for looking at and listening to,
// and the tiles also as a tileset for the Tiled editor (stickpuff-tiles.tsx
// and .png), which the shipped levels are drawn with.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "artwork.h"
#include "common/png_writer.h"
#include "design_writer.h"
#include "icon.h"
#include "sounds.h"
#include "stored_formats.h"
#include "tiled_tileset.h"

namespace stickpuff::tools {
namespace {

namespace fs = std::filesystem;

// Written beside and renamed over, so an interrupted build never leaves a
// half-written file that looks up to date.
void WriteFile(const fs::path& path, const TBytes& bytes) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
}

struct TPictureEntry {
  std::string Name;
  int32_t PatternWidth;
  int32_t PatternHeight;
  bool Transparent;
  uint32_t TransparentColor;  // 0x00BBGGRR
  TRaster Picture;
};

struct TWaveEntry {
  std::string Name;
  std::vector<uint8_t> Samples;
};

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::logic_error("artwork check failed: " + what);
}

// The rules the game's drawing depends on; a slip in the drawing code must fail
// the build rather than show a blue box on screen.
void CheckArtwork(const std::vector<TPictureEntry>& pictures) {
  const TRaster& sky = pictures[0].Picture;
  for (int y = 0; y < sky.Height(); ++y)
    for (int x = 0; x < sky.Width(); ++x)
      Require(!(sky.At(x, y) == kKeyBlue), "sky holds the key blue");

  const TRaster& player = pictures[1].Picture;
  for (int y = 0; y < player.Height(); ++y)
    for (int x = 0; x < player.Width(); ++x)
      Require(!(player.At(x, y) == kNavy), "player sheet holds navy");
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 32; ++x) {
      Require(player.At(x, y) == player.At(x, 96 + y), "player pattern 20 differs from 0");
      for (int i = 0; i < 4; ++i) {
        Require(player.At(x + 32 * i, y) == player.At(96 + 32 * i + 31 - x, 48 + y),
                "walk left is not walk right mirrored");
        Require(player.At(32 * i + x, 96 + y) == player.At(128 + 32 * i + 31 - x, 96 + y),
                "fart 24-27 not 20-23 mirrored");
      }
    }
  }

  const TRaster& tiles = pictures[2].Picture;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      Require(tiles.At(x, y) == kKeyBlue, "tile 0 is not empty");
      Require(!(tiles.At(96 + x, y) == kKeyBlue), "tile 3 is not opaque");
    }
  }
  for (int x = 0; x < 32; ++x)
    Require(tiles.At(96 + x, 0) == TRGB{0, 0, 0}, "tile 3's top row is not black");
}

TBytes Form1Design(const std::vector<TPictureEntry>& pictures,
                   const std::vector<TWaveEntry>& waves) {
  TDesignWriter w;
  w.BeginObject("TForm1", "Form1");
  w.String("Caption", "Form1");
  w.Integer("Width", 640);
  w.Integer("Height", 480);
  w.Integer("ClientWidth", 632);
  w.Integer("ClientHeight", 453);
  w.Ident("Position", "poDesktopCenter");

  // The components, in the order in which the window creates them.
  w.BeginObject("TDXDraw", "DXDraw1");
  w.Boolean("AutoInitialize", true);
  w.End();

  w.BeginObject("TDXTimer", "DXTimer1");
  w.Boolean("ActiveOnly", true);
  w.Boolean("Enabled", false);
  w.Integer("Interval", 0);
  w.End();

  w.BeginObject("TDXImageList", "DXImageList1");
  w.BeginCollection("Items");
  for (const TPictureEntry& p : pictures) {
    w.BeginItem();
    w.String("Name", p.Name);
    w.Integer("PatternHeight", p.PatternHeight);
    w.Integer("PatternWidth", p.PatternWidth);
    w.Binary("Picture.Data", PictureData(p.Picture));
    w.Boolean("SystemMemory", false);
    w.Boolean("Transparent", p.Transparent);
    w.Integer("TransparentColor", int32_t(p.TransparentColor));
    w.End();
  }
  w.End();
  w.End();

  w.BeginObject("TDXInput", "DXInput1");
  w.Boolean("ActiveOnly", true);
  w.Boolean("Joystick.Enabled", true);
  w.Integer("Joystick.DeadZoneX", 50);
  w.Integer("Joystick.DeadZoneY", 50);
  w.Binary("Keyboard.Assigns", KeyAssigns());
  w.Boolean("Keyboard.Enabled", true);
  w.End();

  w.BeginObject("TDXSpriteEngine", "DXSpriteEngine1");
  w.End();

  w.BeginObject("TDXWaveList", "DXWaveList1");
  w.BeginCollection("Items");
  for (const TWaveEntry& wave : waves) {
    w.BeginItem();
    w.String("Name", wave.Name);
    w.Boolean("Looped", false);
    w.Integer("MaxPlayingCount", 0);
    w.Binary("Wave.WAVE", WaveFile(wave.Samples));
    w.End();
  }
  w.End();
  w.End();

  w.BeginObject("TDXSound", "DXSound1");
  w.Boolean("AutoInitialize", true);
  w.Set("Options", {});
  w.End();

  w.End();
  return w.Bytes();
}

int Run(const fs::path& out) {
  fs::create_directories(out);
  std::vector<TPictureEntry> pictures;
  pictures.push_back({"sky", 0, 0, false, 2688768, DrawSky()});  // red 0, green 7, blue 41
  pictures.push_back(
      {"player", 32, 48, true, 0x00800000, DrawPlayer()});  // navy, replaced at run time
  pictures.push_back({"tiles", 32, 32, true, 0x00FF0000, DrawTiles()});          // pure blue
  pictures.push_back({"fartcloud", 32, 32, true, 0x00FF0000, DrawFartCloud()});  // pure blue
  CheckArtwork(pictures);

  const std::vector<TWaveEntry> waves = {{"fart1", SynthFart1()},
                                         {"fart2", SynthFart2()},
                                         {"fart3", SynthFart3()},
                                         {"jump", SynthJump()},
                                         {"hitceiling", SynthHitCeiling()}};

  for (const TPictureEntry& p : pictures) {
    WriteFile(out / (p.Name + ".dib"), PictureData(p.Picture));
    WriteFile(out / (p.Name + ".bmp"), BitmapFile(p.Picture));
  }
  for (const TWaveEntry& w : waves) WriteFile(out / (w.Name + ".wav"), WaveFile(w.Samples));
  WriteFile(out / "keyboard_assigns.bin", KeyAssigns());

  // The tiles for drawing levels in the Tiled editor.
  const TRaster& tiles = pictures[2].Picture;
  WriteFile(out / (std::string(kTilesetName) + ".png"), TilesetPicture(tiles));
  const std::string tileset = TilesetFile(tiles, pictures[2].PatternWidth);
  WriteFile(out / (std::string(kTilesetName) + ".tsx"), TBytes(tileset.begin(), tileset.end()));

  // The icon in the sizes desktops look for, and the same set as one Windows icon.
  std::vector<std::pair<int, TBytes>> icons;
  for (const int size : {32, 64, 128, 256}) {
    const TIconPicture icon = DrawIcon(pictures[1].Picture, size);
    icons.emplace_back(size, EncodePng(size, size, TPngColor::kRGBA, icon.Rgba));
    WriteFile(out / ("icon-" + std::to_string(size) + ".png"), icons.back().second);
  }
  WriteFile(out / "icon.ico", IcoFile(icons));
  // The icons of the game installed from its web page, in the sizes browsers ask for.
  for (const int size : {192, 512}) {
    const TIconPicture icon = DrawAppIcon(pictures[1].Picture, pictures[0].Picture, size);
    TBytes rgb;  // opaque: the alpha channel is left out
    for (size_t i = 0; i < icon.Rgba.size(); i += 4) {
      rgb.insert(rgb.end(), icon.Rgba.begin() + static_cast<std::ptrdiff_t>(i),
                 icon.Rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    WriteFile(out / ("app-icon-" + std::to_string(size) + ".png"),
              EncodePng(size, size, TPngColor::kRGB, rgb));
  }
  // Last, since the build watches this one.
  WriteFile(out / "form1.design", Form1Design(pictures, waves));
  return 0;
}

}  // namespace
}  // namespace stickpuff::tools

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    return stickpuff::tools::Run(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "stickpuff_asset_generator: %s\n", error.what());
    return 1;
  }
}

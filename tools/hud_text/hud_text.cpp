// stickpuff-hud-text: prints, one line each, a digest of the rasterized mask of
// every heads-up text the game can show in practice: "FPS: N" for N from 0 to
// 999, the animation position from -99 to 999, and the notices (paused, the
// volume, the sound off), at the heads-up text's size.
//   <text>|<width>x<height>|<64-bit FNV-1a of the coverage bytes, in hex>
// The web build embeds only the glyphs these texts use; scripts/test-web.sh
// runs this natively (the whole font) and under node (the subset) and requires
// the same output, so cutting the font changes no pixel.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/sound_notice.h"
#include "engine/canvas.h"
#include "platform/ttf_font.h"

namespace {

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3u;
  }
  return hash;
}

}  // namespace

int main() {
  stickpuff::platform::TTTFFontRasterizer font;
  stickpuff::engine::TFont hud;
  hud.Size = 20;  // as TForm1::DrawHeadsUpText sets it
  const int32_t height = hud.PixelHeight();
  auto print = [&](const std::string& text) {
    const stickpuff::engine::TTextMask mask = font.Render(text, height);
    std::printf("%s|%dx%d|%016" PRIx64 "\n", text.c_str(), mask.Width, mask.Height,
                Fnv1a(mask.Coverage));
  };
  for (int n = 0; n <= 999; ++n) print("FPS: " + std::to_string(n));
  for (int n = -99; n <= 999; ++n) print(std::to_string(n));
  print(stickpuff::app::kPausedNotice);
  print(stickpuff::app::SoundNotice(0, true));
  for (int volume = 0; volume <= 100; volume += 10)
    print(stickpuff::app::SoundNotice(volume, false));
  return 0;
}

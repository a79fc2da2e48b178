#include <algorithm>
#include <cmath>

#include "artwork.h"
#include "noise.h"

namespace stickpuff::tools {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint64_t kCloudSeed = 0x5EED'C10D;

constexpr TRGB kZenith{44, 108, 200};
constexpr TRGB kHorizon{168, 210, 242};
constexpr TRGB kCloudLit{255, 255, 255};
constexpr TRGB kCloudShade{188, 202, 226};

// How much cloud stands at (x, y): fractal noise stretched sideways, so the
// clouds come out as wide soft heaps, thinned towards the top and the bottom.
double CloudDensity(double x, double y) {
  const double n = FractalNoise(x / 170.0, y / 62.0, 6, kCloudSeed);
  // Two loose bands of weather: most cloud in the upper third, a thinner
  // layer lower down, open sky between and near the top edge.
  const double upper = std::exp(-std::pow((y - 120.0) / 95.0, 2));
  const double lower = 0.7 * std::exp(-std::pow((y - 350.0) / 70.0, 2));
  return n * (0.55 + 0.45 * std::max(upper, lower)) - 0.36;
}

}  // namespace

TRaster DrawSky() {
  TRaster sky(kWidth, kHeight, kZenith);
  for (int y = 0; y < kHeight; ++y) {
    const double t = std::pow(y / double(kHeight - 1), 1.25);
    const TRGB base = Mix(kZenith, kHorizon, t);
    for (int x = 0; x < kWidth; ++x) {
      // A faint warm glow where the sun would stand, off the top right.
      const double sun =
          std::exp(-(std::pow(x - 560.0, 2) + std::pow(y + 40.0, 2)) / (2 * 180.0 * 180.0));
      TRGB c = Mix(base, TRGB{236, 242, 250}, 0.35 * sun);

      const double d = CloudDensity(x, y);
      const double cover = SmoothStep(0.0, 0.16, d);
      if (cover > 0) {
        // Lit from above: where more cloud lies just above than here, this is
        // the underside, and it goes grey.
        const double above = CloudDensity(x - 3, y - 7);
        const double shade = std::clamp(0.5 + (d - above) * 4.5, 0.0, 1.0);
        const TRGB cloud = Mix(kCloudLit, kCloudShade, shade * SmoothStep(0.0, 0.25, d));
        c = Mix(c, cloud, cover);
      }
      sky.Set(x, y, c);
    }
  }
  return sky;
}

}  // namespace stickpuff::tools

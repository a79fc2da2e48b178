#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/random.h"

namespace stickpuff::tools {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDt = 1.0 / kSampleRate;

// One-pole filters, enough to take the edge off raw pulses and noise.
class TLowPass {
 public:
  explicit TLowPass(double cutoff_hz) : a_(1 - std::exp(-2 * kPi * cutoff_hz * kDt)) {}
  double operator()(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_;
  double y_ = 0;
};
class THighPass {
 public:
  explicit THighPass(double cutoff_hz) : low_(cutoff_hz) {}
  double operator()(double x) { return x - low_(x); }

 private:
  TLowPass low_;
};

// Scales to a peak of `peak`, fades in over the first 2 ms and out over the
// last 15 ms so that neither end clicks, and quantises around 128.
std::vector<uint8_t> Finish(std::vector<double> x, double peak) {
  double top = 1e-9;
  for (double v : x) top = std::max(top, std::fabs(v));
  const size_t n = x.size();
  const size_t fade_in = kSampleRate * 2 / 1000, fade_out = kSampleRate * 15 / 1000;
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    double g = peak / top;
    if (i < fade_in) g *= double(i) / fade_in;
    if (i + fade_out >= n) g *= 0.5 - 0.5 * std::cos(kPi * double(n - 1 - i) / fade_out);
    out[i] = uint8_t(std::clamp(std::lround(128 + 127 * g * x[i]), 0L, 255L));
  }
  return out;
}

// A fart is a train of soft pulses, the flapping of a sphincter, whose pitch
// wanders and glides, with breathy noise that rides on each pulse.
struct TFartVoice {
  size_t Samples;
  double StartHz;
  double EndHz;
  double BendHz;      // extra pitch in the middle: positive for a squeak that rises and falls
  double Duty;        // share of each period in which the pulse is open
  double Jitter;      // random spread of each period
  double Breath;      // how much noise rides on the pulses
  double Sputter;     // 0: even; towards 1: the flow keeps catching and breaking off
  double Brightness;  // low-pass cutoff in Hz
  double Drive;       // how hard the result is overdriven
  uint64_t Seed;
};

std::vector<uint8_t> SynthFart(const TFartVoice& v) {
  TRandom random(v.Seed);
  TLowPass breath(1800), flutter(9);
  THighPass dc(40);
  std::vector<double> x(v.Samples);
  double phase = 0, period_scale = 1, pulse_gain = 1;
  double gate = 1, gate_target = 1;
  size_t gate_left = size_t(kSampleRate * 0.08);  // the first burst always sounds at once
  for (size_t i = 0; i < v.Samples; ++i) {
    const double t = double(i) / double(v.Samples - 1);
    const double hz =
        v.StartHz + (v.EndHz - v.StartHz) * t + v.BendHz * std::sin(kPi * std::min(1.0, t * 1.6));
    phase += hz * kDt / period_scale;
    if (phase >= 1) {
      phase -= 1;
      period_scale = 1 + v.Jitter * random.Range(-1, 1);
      pulse_gain = 1 - 0.35 * random.Unit();
    }
    const double open = phase < v.Duty ? std::pow(std::sin(kPi * phase / v.Duty), 2) : 0;
    const double noise = breath(random.Range(-1, 1));
    const double s = pulse_gain * open + v.Breath * noise * (0.35 + open) * 3;

    if (v.Sputter > 0 && --gate_left == 0) {
      const bool catching = gate_target > 0.5;
      gate_target = catching ? 1 - v.Sputter : 1;
      gate_left =
          size_t(kSampleRate * (catching ? random.Range(0.015, 0.045) : random.Range(0.04, 0.11)));
    }
    gate += (gate_target - gate) * 0.01;
    // A slow wobble of loudness, and a body that swells, holds and dies away.
    const double wobble = 1 + 3 * flutter(random.Range(-1, 1));
    const double body =
        std::min(1.0, t / 0.04) * (t < 0.6 ? 1 : std::pow(1 - (t - 0.6) / 0.4, 1.4));
    x[i] = dc(s) * gate * wobble * (0.25 + 0.75 * body);
  }
  // Overdriven, then muffled: a loud, buzzy flutter whose level is set by the
  // pulses rather than by the odd spike of noise, without a hiss on top.
  double power = 0;
  for (double sample : x) power += sample * sample;
  const double rms = std::sqrt(power / double(x.size())) + 1e-9;
  TLowPass muffle(v.Brightness), muffle2(v.Brightness);
  for (double& sample : x) sample = muffle2(muffle(std::tanh(sample / rms * v.Drive)));
  return Finish(std::move(x), 0.92);
}

}  // namespace

std::vector<uint8_t> SynthFart1() {
  return SynthFart({8859, 96, 70, 6, 0.32, 0.06, 0.22, 0, 2400, 1.1, 0xF1});
}

std::vector<uint8_t> SynthFart2() {
  return SynthFart({5796, 150, 185, 70, 0.2, 0.03, 0.12, 0, 3200, 0.9, 0xF2});
}

std::vector<uint8_t> SynthFart3() {
  return SynthFart({8977, 62, 44, -4, 0.36, 0.12, 0.28, 0.75, 1400, 1.4, 0xF3});
}

std::vector<uint8_t> SynthJump() {
  // A spring let go: a tone sweeping up over an octave and a half, wobbling
  // fast at first as the spring rings, and dying away.
  constexpr size_t n = 8260;
  std::vector<double> x(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = i * kDt;
    const double vibrato = 1 + 0.09 * std::sin(2 * kPi * 15 * t) * std::exp(-t * 3);
    const double hz = 170 * std::pow(2.0, t * 2.1) * vibrato;
    phase += hz * kDt;
    const double w = 2 * kPi * phase;
    const double tone = std::sin(w) + 0.35 * std::sin(2 * w) + 0.12 * std::sin(3 * w);
    x[i] = tone * std::exp(-t * 3.4);
  }
  return Finish(std::move(x), 0.85);
}

std::vector<uint8_t> SynthHitCeiling() {
  // A head against a block: a low tone whose pitch drops at once, under a
  // short muffled knock of noise.
  constexpr size_t n = 3833;
  TRandom random(0xB0);
  TLowPass muffle(900);
  std::vector<double> x(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = i * kDt;
    phase += (52 + 110 * std::exp(-t * 28)) * kDt;
    const double thump = std::sin(2 * kPi * phase) * std::exp(-t * 10);
    const double knock = muffle(random.Range(-1, 1)) * 2.5 * std::exp(-t * 55);
    x[i] = thump + knock;
  }
  return Finish(std::move(x), 0.95);
}

}  // namespace stickpuff::tools

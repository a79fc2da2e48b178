#pragma once
// Small waves built in the test, and a sound device the test pulls buffers
// from by hand, standing in for the audio thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/dx_sound.h"
#include "engine/wave.h"

namespace stickpuff::testing {

// A PCM wave: the 16-byte format block and the given sample bytes.
inline engine::TWave Wave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                          std::vector<uint8_t> samples) {
  const uint32_t block = channels * bits / 8u;
  const uint32_t bytes_per_second = rate * block;
  const auto le16 = [](uint32_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
  std::vector<uint8_t> format;
  for (const auto& part :
       {le16(tag), le16(channels), le16(rate), le16(rate >> 16), le16(bytes_per_second),
        le16(bytes_per_second >> 16), le16(block), le16(bits)}) {
    format.insert(format.end(), part.begin(), part.end());
  }
  return {format, std::move(samples)};
}

// The game's own kind of wave: 8-bit unsigned mono at 11025 samples per second.
inline engine::TWave MonoWave(std::vector<uint8_t> samples) {
  return Wave(1, 1, 11025, 8, std::move(samples));
}

class TPulledAudioDevice final : public engine::IAudioDevice {
 public:
  // `format` nothing: a machine on which no device opens.
  explicit TPulledAudioDevice(
      std::optional<engine::TDeviceFormat> format = engine::TDeviceFormat{11025, 1})
      : format_(format) {}

  std::optional<engine::TDeviceFormat> Open(engine::IAudioRenderer& renderer) override {
    ++opens;
    if (format_) renderer_ = &renderer;
    return format_;
  }
  void Play() override { playing = renderer_ != nullptr; }
  void Pause() override { paused = true; }
  void Resume() override {
    if (paused && renderer_ != nullptr) renderer_->Skip(passed_while_paused);
    paused = false;
    passed_while_paused = 0;
  }
  // `frames` frames' time goes by while the device is paused.
  void Pass(size_t frames) { passed_while_paused += frames; }
  void Close() override {
    ++closes;
    renderer_ = nullptr;
    playing = false;
  }

  // What the device would play next: `frames` frames, or nothing while not
  // playing or paused.
  std::vector<int16_t> Pull(size_t frames) {
    if (!playing || paused || renderer_ == nullptr) return {};
    std::vector<int16_t> out(frames * static_cast<size_t>(format_->Channels));
    renderer_->Render(out);
    return out;
  }

  int opens = 0;
  int closes = 0;
  bool playing = false;
  bool paused = false;
  size_t passed_while_paused = 0;

 private:
  std::optional<engine::TDeviceFormat> format_;
  engine::IAudioRenderer* renderer_ = nullptr;
};

}  // namespace stickpuff::testing

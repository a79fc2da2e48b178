#include "platform/sdl_audio.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace stickpuff::platform {
namespace {

// About 12 ms at 44.1 kHz: a start is heard within a frame or so.
constexpr Uint16 kBufferFrames = 512;

}  // namespace

std::optional<engine::TDeviceFormat> TSDLAudioDevice::Open(engine::IAudioRenderer& renderer) {
  Close();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) return std::nullopt;
  // No output listed at all means no sound card. Opening the default anyway
  // would only fail, and some back ends (ALSA) print their complaints to the
  // terminal on the way; -1 (no list to be had) still tries.
  if (SDL_GetNumAudioDevices(0) == 0) return std::nullopt;
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kBufferFrames;
  wanted.callback = &TSDLAudioDevice::Fill;
  wanted.userdata = this;
  // The rate and the channel count are the device's own; the sample format
  // stays 16-bit, which SDL converts if it must.
  SDL_AudioSpec obtained{};
  renderer_ = &renderer;  // set before the audio thread exists
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device != 0 && (obtained.freq <= 0 || obtained.channels == 0)) {
    SDL_CloseAudioDevice(device);  // a format no buffer can be made for: as good as none
  } else if (device != 0) {
    device_ = device;
    frequency_ = obtained.freq;
    return engine::TDeviceFormat{obtained.freq, obtained.channels};
  }
  renderer_ = nullptr;
  return std::nullopt;
}

void TSDLAudioDevice::Play() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void TSDLAudioDevice::Pause() {
  if (device_ == 0 || paused_) return;
  // Returns with the callback not running, and it is not called again until resumed.
  SDL_PauseAudioDevice(device_, 1);
  paused_ = true;
  paused_at_ = SDL_GetTicks64();
}

void TSDLAudioDevice::Resume() {
  if (device_ == 0 || !paused_) return;
  const Uint64 paused_ms = SDL_GetTicks64() - paused_at_;
  renderer_->Skip(static_cast<size_t>(paused_ms * static_cast<Uint64>(frequency_) / 1000));
  paused_ = false;
  SDL_PauseAudioDevice(device_, 0);
}

void TSDLAudioDevice::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // returns once the audio thread has stopped
  device_ = 0;
  renderer_ = nullptr;
  paused_ = false;
}

void SDLCALL TSDLAudioDevice::Fill(void* self, Uint8* stream, int length) {
  auto* device = static_cast<TSDLAudioDevice*>(self);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  device->renderer_->Render(
      std::span<int16_t>(samples, static_cast<size_t>(length) / sizeof(int16_t)));
}

}  // namespace stickpuff::platform

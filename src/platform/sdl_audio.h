#pragma once
// The sound output on SDL: the default audio device in shared mode, in the
// format SDL offers, filled by the sound component's mixer on SDL's audio thread.

#include <SDL.h>

#include <optional>

#include "engine/dx_sound.h"

namespace stickpuff::platform {

class TSDLAudioDevice final : public engine::IAudioDevice {
 public:
  TSDLAudioDevice() = default;
  ~TSDLAudioDevice() override { Close(); }
  TSDLAudioDevice(const TSDLAudioDevice&) = delete;
  TSDLAudioDevice& operator=(const TSDLAudioDevice&) = delete;

  // Nothing when SDL's audio is not initialised or no device opens.
  std::optional<engine::TDeviceFormat> Open(engine::IAudioRenderer& renderer) override;
  void Play() override;
  // SDL's own thread goes on waking for the device; only the mixing stops.
  void Pause() override;
  void Resume() override;
  void Close() override;

 private:
  static void SDLCALL Fill(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  int frequency_ = 0;
  engine::IAudioRenderer* renderer_ = nullptr;
  bool paused_ = false;
  Uint64 paused_at_ = 0;  // SDL_GetTicks64()
};

}  // namespace stickpuff::platform

/*
 * Connects the wave list, the mixer and the audio device. Initialize converts the waves, builds
 * the mixer and starts the device; the other calls pass on to the mixer while one exists. Volume,
 * mute and foreground are kept here, so they can be set before a device is open.
 */
#include "engine/dx_sound.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/dx_wave_list.h"

namespace stickpuff::engine {

void TDXSound::Initialize(TDXWaveList& waves) {
  Finalize();
  if (device_ == nullptr) return;
  const std::optional<TDeviceFormat> format = device_->Open(renderer_);
  if (!format) return;  // no device: the game runs silent, with no message

  std::vector<TMixSound> sounds;
  sounds.reserve(static_cast<size_t>(waves.Count()));
  for (int32_t i = 0; i < waves.Count(); ++i) {
    // Sounds keep the order of the wave list, so an entry's index also works in Start.
    sounds.push_back(ConvertWave(waves.WaveAt(i).Wave, format->Frequency));
  }
  mixer_ = std::make_unique<TMixer>(*format, std::move(sounds));
  mixer_->SetSilenced(!foreground_);
  mixer_->SetVolume(muted_ ? 0 : volume_);
  // Must precede Play, since the renderer uses this pointer without a null test.
  renderer_.mixer = mixer_.get();
  device_->Play();
  if (!foreground_) device_->Pause();
}

void TDXSound::Finalize() {
  if (mixer_ == nullptr) return;
  device_->Close();  // after this the device thread no longer touches the mixer
  renderer_.mixer = nullptr;
  mixer_.reset();
}

void TDXSound::Start(int32_t index) {
  if (mixer_ != nullptr) mixer_->Start(index);
}

void TDXSound::SetVolume(int32_t percent) {
  volume_ = std::clamp<int32_t>(percent, 0, 100);
  if (mixer_ != nullptr) mixer_->SetVolume(muted_ ? 0 : volume_);
}

void TDXSound::SetMuted(bool muted) {
  muted_ = muted;
  if (mixer_ != nullptr) mixer_->SetVolume(muted_ ? 0 : volume_);
}

void TDXSound::SetForeground(bool foreground) {
  if (foreground_ == foreground) return;
  foreground_ = foreground;
  if (mixer_ == nullptr) return;
  if (foreground) {
    device_->Resume();
    mixer_->SetSilenced(false);
  } else {
    // Silence comes first, for a device that cannot pause and goes on asking.
    mixer_->SetSilenced(true);
    device_->Pause();
  }
}

}  // namespace stickpuff::engine

#pragma once
// The sound device: opens the machine's output once, while the main window
// loads, makes every entry of the wave list ready on it, and plays started
// entries overlapping without ever blocking the game. The mixing itself is
// TMixer's, on the device's own thread; the game's thread only queues starts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/mixer.h"

namespace stickpuff::engine {

class TDXWaveList;

// Fills the device's buffers. Called on the device's own thread, never on the
// game's, between IAudioDevice::Play and IAudioDevice::Close only.
class IAudioRenderer {
 public:
  virtual ~IAudioRenderer() = default;
  virtual void Render(std::span<int16_t> out) = 0;
  // Moves on by `frames` frames unheard: the time a paused device did not
  // ask for. Called between IAudioDevice::Pause and Resume only.
  virtual void Skip(size_t frames) = 0;
};

// The machine's sound output, implemented by the SDL back end. Used by TDXSound
// only, from the game's thread.
class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  // Opens the default output in shared mode, not yet asking for buffers.
  // Returns the format of the buffers it will ask `renderer` for, or nothing
  // when there is no device to open; it shows and throws nothing either way.
  virtual std::optional<TDeviceFormat> Open(IAudioRenderer& renderer) = 0;
  // Starts asking the renderer for buffers.
  virtual void Play() = 0;
  // Stops asking for buffers while the game is not heard, and starts again:
  // the device then skips the renderer over the time it was paused, so that
  // what was playing is heard where it has got. A device that cannot pause
  // goes on asking, and the renderer gives silence.
  virtual void Pause() {}
  virtual void Resume() {}
  // Stops and closes; once it returns the renderer is never called again.
  // Harmless when nothing is open.
  virtual void Close() = 0;
};

// The null twin: a machine without sound.
class TNoAudioDevice final : public IAudioDevice {
 public:
  std::optional<TDeviceFormat> Open(IAudioRenderer&) override { return std::nullopt; }
  void Play() override {}
  void Close() override {}
};

class TDXSound {
 public:
  // `device` null is a machine without sound. The device must outlive the component.
  explicit TDXSound(IAudioDevice* device = nullptr) : device_(device) {}
  ~TDXSound() { Finalize(); }
  TDXSound(const TDXSound&) = delete;
  TDXSound& operator=(const TDXSound&) = delete;

  // Open the device while the main window loads.
  bool AutoInitialize = true;

  // Opens the device and makes every entry of `waves` ready: each wave is
  // converted to the device's format here, once, so that a start never reads
  // or converts anything. Without a device nothing becomes ready and nothing
  // is reported. The entries' waves are copied; later changes are not heard.
  void Initialize(TDXWaveList& waves);
  // Closes the device; no entry is ready afterwards.
  void Finalize();

  bool Initialized() const { return mixer_ != nullptr; }
  // Whether entry `index` holds a sound on the open device.
  bool Ready(int32_t index) const { return mixer_ != nullptr && mixer_->Playable(index); }

  // Starts one playing of entry `index` from its beginning, alongside any that
  // still sound. Returns at once; silently does nothing when the entry is not
  // ready or no further playing can be made.
  void Start(int32_t index);

  // The master volume (0 to 100) and the mute switch; they hold across a
  // Finalize and Initialize.
  void SetVolume(int32_t percent);
  void SetMuted(bool muted);
  int32_t Volume() const { return volume_; }
  bool Muted() const { return muted_; }

  // Whether the main window is in front; the game is heard only while it is,
  // and behind, the device is paused: nothing is mixed.
  void SetForeground(bool foreground);

 private:
  class TRenderer final : public IAudioRenderer {
   public:
    void Render(std::span<int16_t> out) override { mixer->Mix(out); }
    void Skip(size_t frames) override { mixer->Skip(frames); }
    TMixer* mixer = nullptr;
  };

  IAudioDevice* device_;
  std::unique_ptr<TMixer> mixer_;
  TRenderer renderer_;
  bool foreground_ = true;
  int32_t volume_ = 100;
  bool muted_ = false;
};

}  // namespace stickpuff::engine

// The sound component between the wave list and a device: opening, readiness,
// starts through the entries, focus, and machines without sound.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/dx_sound.h"
#include "engine/dx_wave_list.h"
#include "sound_test_support.h"

namespace stickpuff::engine {
namespace {

using testing::MonoWave;
using testing::TPulledAudioDevice;

// Gives each test three waves, one of them empty, in a list tied to a sound component on a pulled
// device. A test opens the component with Initialize, starts entries through the list, and then
// takes frames from the device with Pull, so the samples heard can be compared exactly. Starts are
// also recorded by name in started_, because the list reports a start whether or not anything
// sounds. Waves are read at Initialize, so entries have to be in the list before it.
class SoundDeviceTest : public ::testing::Test {
 protected:
  SoundDeviceTest() {
    Add("low", MonoWave({129, 130, 131}));  // 256, 512, 768
    Add("empty", MonoWave({}));
    Add("high", MonoWave({160, 160}));  // 8192, 8192
    list_.DXSound = &sound_;
    list_.OnStart = [this](const TWaveCollectionItem& entry) { started_.push_back(entry.Name); };
  }
  void Add(const char* name, TWave wave) {
    TWaveCollectionItem entry;
    entry.Name = name;
    entry.Wave = std::move(wave);
    list_.Add(std::move(entry));
  }

  // Members are destroyed in reverse order, so device_ outlives sound_, which still has to close
  // it when it goes.
  TPulledAudioDevice device_;
  TDXSound sound_{&device_};
  TDXWaveList list_;
  std::vector<std::string> started_;
};

TEST_F(SoundDeviceTest, OpeningMakesEveryEntryWithSamplesReadyAndStartsTheDevice) {
  EXPECT_FALSE(sound_.Ready(0));
  sound_.Initialize(list_);
  EXPECT_EQ(device_.opens, 1);
  EXPECT_TRUE(device_.playing);
  EXPECT_TRUE(sound_.Initialized());
  EXPECT_TRUE(sound_.Ready(0));
  EXPECT_FALSE(sound_.Ready(1)) << "a wave without samples gets no buffer";
  EXPECT_TRUE(sound_.Ready(2));
  EXPECT_FALSE(sound_.Ready(3));
  EXPECT_EQ(device_.Pull(4), std::vector<int16_t>(4, 0)) << "nothing started, nothing heard";
}

// The two waves add up frame by frame: 8192 + 256 = 8448, 8192 + 512 = 8704, then 768 alone once
// the two samples of "high" are used up. The lookup finds "high" under "HIGH", so names match
// without regard to case.
TEST_F(SoundDeviceTest, EntriesStartedByNameAndPositionAreHeardTogether) {
  sound_.Initialize(list_);
  list_.FindWave("HIGH").StartWave(false);
  list_.WaveAt(0).StartWave(false);
  list_.WaveAt(1).StartWave(false);  // not ready: silently nothing
  EXPECT_EQ(device_.Pull(4), (std::vector<int16_t>{8448, 8704, 768, 0}));
  EXPECT_EQ(started_, (std::vector<std::string>{"high", "low", "empty"}));
}

// At twice the recorded rate a midpoint goes between neighbours, (256 + 512) / 2 = 384, and the
// last sample is held for one more frame. Each value appears twice, once per channel, so 7 frames
// make 14 numbers, the last pair being silence.
TEST_F(SoundDeviceTest, WavesAreTakenWhenTheDeviceOpensAndConvertedToItsFormat) {
  TPulledAudioDevice stereo(TDeviceFormat{22050, 2});
  TDXSound sound(&stereo);
  list_.DXSound = &sound;
  sound.Initialize(list_);
  list_.WaveAt(0).Wave = MonoWave({255, 255, 255});  // too late: the device holds its own copy
  list_.WaveAt(0).StartWave(false);
  EXPECT_EQ(stereo.Pull(7), (std::vector<int16_t>{256, 256, 384, 384, 512, 512, 640, 640, 768, 768,
                                                  768, 768, 0, 0}));
}

TEST_F(SoundDeviceTest, ReopeningClosesTheOldDeviceFirstAndFinalizingLeavesNothingReady) {
  sound_.Initialize(list_);
  sound_.Initialize(list_);
  EXPECT_EQ(device_.opens, 2);
  EXPECT_EQ(device_.closes, 1);
  sound_.Finalize();
  EXPECT_EQ(device_.closes, 2);
  EXPECT_FALSE(device_.playing);
  EXPECT_FALSE(sound_.Initialized());
  EXPECT_FALSE(sound_.Ready(0));
  // The start is still reported to OnStart, which is why started_ holds one name although the
  // device is closed.
  list_.WaveAt(0).StartWave(false);  // returns at once, nothing anywhere
  EXPECT_EQ(started_.size(), 1u);
}

TEST_F(SoundDeviceTest, ClosesTheDeviceWhenTheComponentGoes) {
  TPulledAudioDevice device;
  {
    TDXSound sound(&device);
    sound.Initialize(list_);
    EXPECT_EQ(device.closes, 0);
  }
  EXPECT_EQ(device.closes, 1);
}

TEST_F(SoundDeviceTest, IsHeardOnlyWhileTheWindowIsInFrontAndMixesNothingBehind) {
  sound_.SetForeground(false);  // the window lost the focus before the device opened
  sound_.Initialize(list_);
  EXPECT_TRUE(device_.paused) << "behind, the device does not ask for sound";
  list_.WaveAt(2).StartWave(false);
  EXPECT_EQ(device_.Pull(1), std::vector<int16_t>{});
  device_.Pass(1);
  sound_.SetForeground(true);
  EXPECT_FALSE(device_.paused);
  EXPECT_EQ(device_.Pull(1), std::vector<int16_t>{8192}) << "the playing ran on unheard";
  list_.WaveAt(0).StartWave(false);
  sound_.SetForeground(false);
  EXPECT_TRUE(device_.paused);
  // The samples of "low" all differ, so they show how far it has moved: 256 and 512 pass during
  // these two frames and 768 is next.
  device_.Pass(2);
  sound_.SetForeground(true);
  EXPECT_EQ(device_.Pull(1), std::vector<int16_t>{768}) << "two frames went by unheard";
  sound_.SetForeground(true);  // told again: nothing happens
  EXPECT_EQ(device_.Pull(1), std::vector<int16_t>{0});
}

TEST(SoundWithoutDevice, EveryStartReturnsAtOnceSilently) {
  const struct {
    const char* what;
    std::unique_ptr<IAudioDevice> device;
  } cases[] = {
      {"no device given", nullptr},
      {"the null twin", std::make_unique<TNoAudioDevice>()},
      {"a device that will not open", std::make_unique<TPulledAudioDevice>(std::nullopt)},
  };
  // The cases own their devices and outlive the component made in each round, so its raw pointer
  // stays valid until it is gone.
  for (const auto& c : cases) {
    TDXSound sound(c.device.get());
    TDXWaveList list;
    list.DXSound = &sound;
    TWaveCollectionItem entry;
    entry.Name = "jump";
    entry.Wave = MonoWave({200, 200});
    list.Add(std::move(entry));
    int starts = 0;
    list.OnStart = [&](const TWaveCollectionItem&) { ++starts; };

    sound.Initialize(list);
    EXPECT_FALSE(sound.Initialized()) << c.what;
    EXPECT_FALSE(sound.Ready(0)) << c.what;
    // Nothing ever takes these starts, so one that waited for a device would hang here.
    for (int i = 0; i < 5000; ++i) list.FindWave("jump").StartWave(false);
    sound.SetForeground(false);
    sound.SetForeground(true);
    EXPECT_EQ(starts, 5000) << c.what << ": the game's side of every start still ran";
    sound.Finalize();
  }
}

}  // namespace
}  // namespace stickpuff::engine

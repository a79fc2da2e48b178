// The mixer without a device: what a start makes heard, sample by sample.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/mixer.h"
#include "sound_test_support.h"

namespace stickpuff::engine {
namespace {

using testing::MonoWave;

// A sound whose every sample tells its own position, so that any output
// sample shows which positions of which playings went into it.
TMixSound Ramp(size_t length, int16_t step = 1) {
  TMixSound sound(length);
  // Counting from 1 keeps the first position apart from silence: Ramp(3, 100) gives 100, 200, 300.
  // The product of step and length has to stay within 32767, or the cast changes the values.
  for (size_t i = 0; i < length; ++i)
    sound[i] = static_cast<int16_t>(step * static_cast<int>(i + 1));
  return sound;
}

// The buffer is filled with -1 beforehand, so a sample that Mix fails to write shows up instead of
// passing for silence. Its size is frames times channels, since the channels of a frame lie side
// by side.
std::vector<int16_t> MixFrames(TMixer& mixer, size_t frames) {
  std::vector<int16_t> out(frames * static_cast<size_t>(mixer.Format().Channels), int16_t{-1});
  mixer.Mix(out);
  return out;
}

constexpr TDeviceFormat kMono{11025, 1};

// An 8-bit sample becomes (value - 128) * 256, so 255 gives 32512 and 0 gives -32768. The stereo
// bytes are little-endian pairs: 1000 and 3000 average to 2000, then -1000 and -3000 to -2000. At
// half the rate, five samples leave three, because the length is rounded up.
TEST(ConvertWave, TurnsRecordedSamplesIntoSixteenBitAtTheDeviceRate) {
  const struct {
    const char* what;
    TWave wave;
    int32_t frequency;
    TMixSound expected;
  } cases[] = {
      {"8-bit at its own rate: 128 is silence, the ends are full scale",
       MonoWave({128, 129, 255, 0, 127}),
       11025,
       {0, 256, 32512, -32768, -256}},
      {"twice the rate: a point between every two recorded ones, the last held",
       MonoWave({128, 130, 126}),
       22050,
       {0, 256, 512, 0, -512, -512}},
      {"16-bit stereo: the two channels averaged",
       testing::Wave(1, 2, 11025, 16, {0xE8, 0x03, 0xB8, 0x0B, 0x18, 0xFC, 0x48, 0xF4}),
       11025,
       {2000, -2000}},
      {"half the rate: every other point",
       testing::Wave(1, 1, 22050, 8, {128, 130, 132, 134, 136}),
       11025,
       {0, 1024, 2048}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertWave(c.wave, c.frequency), c.expected) << c.what;
  }
}

TEST(ConvertWave, KeepsTheDurationOfEveryStoredLengthAtCommonDeviceRates) {
  for (size_t samples : {8859u, 5796u, 8977u, 8260u, 3833u}) {
    const TWave wave = MonoWave(std::vector<uint8_t>(samples, 200));
    for (int32_t frequency : {11025, 22050, 44100, 48000}) {
      // Adding 11024 before dividing rounds up, so a started device sample counts as a whole one.
      // 3833 samples at 48000 come to 16687.9 and so to 16688, while at 44100 they give exactly
      // four times as many, 15332.
      const size_t expected = (samples * static_cast<size_t>(frequency) + 11024) / 11025;
      EXPECT_EQ(ConvertWave(wave, frequency).size(), expected) << samples << " at " << frequency;
    }
  }
}

// An empty result is the only sign of a wave that cannot be used, and the mixer in turn refuses to
// start an empty sound. The device rate in the loop is a usable one, so each empty result comes
// from the wave itself; the last check turns this round, with a good wave and an unusable device
// rate.
TEST(ConvertWave, GivesNothingToPlayForWavesItCannotTake) {
  const struct {
    const char* what;
    TWave wave;
  } cases[] = {
      {"no samples", MonoWave({})},
      {"no format block", TWave{{}, {1, 2, 3}}},
      {"format block cut short", TWave{{1, 0, 1, 0}, {1, 2, 3}}},
      {"not PCM (IEEE float)", testing::Wave(3, 1, 11025, 32, std::vector<uint8_t>(8, 0))},
      {"24-bit", testing::Wave(1, 1, 11025, 24, std::vector<uint8_t>(6, 0))},
      {"no channels", testing::Wave(1, 0, 11025, 8, {1, 2, 3})},
      {"rate 0", testing::Wave(1, 1, 0, 8, {1, 2, 3})},
      {"rate 1 Hz: hours of sound from a few bytes", testing::Wave(1, 1, 1, 8, {1, 2, 3})},
      {"less than one whole 16-bit sample", testing::Wave(1, 1, 11025, 16, {7})},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ConvertWave(c.wave, 44100).empty()) << c.what;
  }
  EXPECT_TRUE(ConvertWave(MonoWave({1, 2, 3}), 0).empty()) << "a device rate of 0";
}

TEST(Mixer, TwoOverlappingStartsOfOneSoundAreBothHeardTheSecondFromItsBeginning) {
  const TMixSound ramp = Ramp(100);
  TMixer mixer(kMono, {ramp});
  ASSERT_TRUE(mixer.Start(0));
  const std::vector<int16_t> first = MixFrames(mixer, 30);
  ASSERT_TRUE(mixer.Start(0));  // the first playing is at position 30 now
  const std::vector<int16_t> both = MixFrames(mixer, 80);

  for (size_t f = 0; f < 30; ++f) ASSERT_EQ(first[f], ramp[f]) << "frame " << f;
  // The first playing has 70 samples left, so both sound up to f = 69, where 100 + 70 = 170 is
  // expected. From f = 70 only the second remains, with 71.
  for (size_t f = 0; f < 80; ++f) {
    const int expected = (30 + f < ramp.size() ? ramp[30 + f] : 0) + ramp[f];
    ASSERT_EQ(both[f], expected) << "frame " << 30 + f << ": the first at " << 30 + f
                                 << " plus the second at " << f;
  }
  EXPECT_EQ(mixer.SoundingCount(), 1u) << "the first has ended, the second plays on";
  const std::vector<int16_t> tail = MixFrames(mixer, 30);
  for (size_t f = 0; f < 20; ++f) ASSERT_EQ(tail[f], ramp[80 + f]);
  for (size_t f = 20; f < 30; ++f) ASSERT_EQ(tail[f], 0) << "silence after the end";
  EXPECT_EQ(mixer.SoundingCount(), 0u);
}

// The first frame adds up to 30000 + 30000 + 5000 = 65000, which would wrap to -536 in sixteen
// bits; it must stay at 32767. The last frame, 100 + 100 + 5, shows that sums in range are left
// alone.
TEST(Mixer, ASumBeyondSixteenBitsSaturatesInsteadOfWrappingAround) {
  TMixer mixer(kMono, {TMixSound{30000, -30000, 20000, -20000, 100},
                       TMixSound{5000, -5000, 12767, -12768, 5}});
  ASSERT_TRUE(mixer.Start(0));
  ASSERT_TRUE(mixer.Start(0));
  ASSERT_TRUE(mixer.Start(1));
  EXPECT_EQ(MixFrames(mixer, 5), (std::vector<int16_t>{32767, -32768, 32767, -32768, 205}));
}

TEST(Mixer, TheVolumeScalesTheSumBeforeItIsClampedAndAtFullLeavesItExact) {
  // Two playings whose sum clips: at 100 the mix is the sum, clipped as it
  // always was; below, the sum is scaled first, so a sum that clipped at 100
  // comes back into range at 50. At 70, 42000 still clips, and 14 × 0.7 = 9.8
  // goes toward 0.
  const TMixSound loud{30000, -30000, 7, -7, 1};
  const struct {
    int32_t volume;
    std::vector<int16_t> heard;
  } cases[] = {
      {100, {32767, -32768, 14, -14, 2}},
      {70, {32767, -32768, 9, -9, 1}},
      {50, {30000, -30000, 7, -7, 1}},
      {10, {6000, -6000, 1, -1, 0}},
      {0, {0, 0, 0, 0, 0}},
  };
  // The small samples tell scaling the sum from scaling each playing: at 70, 7 * 0.7 cut to 4
  // twice would give 8, whereas 14 * 0.7 gives 9. A new mixer for each volume makes every case
  // begin at the first sample.
  for (const auto& c : cases) {
    TMixer mixer(kMono, {loud});
    mixer.SetVolume(c.volume);
    ASSERT_TRUE(mixer.Start(0));
    ASSERT_TRUE(mixer.Start(0));
    EXPECT_EQ(MixFrames(mixer, 5), c.heard) << "volume " << c.volume;
  }
  // One playing is enough here: 30000 scaled by 2.5 would clip to 32767, so hearing 30000 proves
  // the volume was limited.
  TMixer beyond(kMono, {loud});
  beyond.SetVolume(250);
  ASSERT_TRUE(beyond.Start(0));
  EXPECT_EQ(MixFrames(beyond, 2), (std::vector<int16_t>{30000, -30000})) << "held to 100";
}

// The muted buffer uses up 300 and 400, so the next one holds 500 and 600 at 30 percent, which is
// 150 and 180.
TEST(Mixer, AVolumeChangeTakesEffectWithTheNextBufferAndThePlayingsRunOn) {
  const TMixSound ramp = Ramp(40, 100);
  TMixer mixer(kMono, {ramp});
  ASSERT_TRUE(mixer.Start(0));
  EXPECT_EQ(MixFrames(mixer, 2), (std::vector<int16_t>{100, 200}));
  mixer.SetVolume(0);
  EXPECT_EQ(MixFrames(mixer, 2), (std::vector<int16_t>{0, 0})) << "muted, it still moves on";
  mixer.SetVolume(30);
  EXPECT_EQ(MixFrames(mixer, 2), (std::vector<int16_t>{150, 180}));
}

TEST(Mixer, HasNoCapOnPlayingsSoundingAtOnce) {
  // 3000 playings, started in batches while the earlier ones still sound.
  TMixer mixer(kMono, {TMixSound(64, 10)});
  int started = 0;
  // Starts wait in a queue of limited size until a Mix takes them over, so each batch is followed
  // by one to make room for the next.
  for (int batch = 0; batch < 3; ++batch) {
    for (int i = 0; i < 1000; ++i) started += mixer.Start(0) ? 1 : 0;
    MixFrames(mixer, 1);
  }
  EXPECT_EQ(started, 3000);
  EXPECT_EQ(mixer.SoundingCount(), 3000u);
  EXPECT_EQ(MixFrames(mixer, 1)[0], 30000) << "every playing is heard";
}

TEST(Mixer, ReusesFinishedPlayingsInsteadOfMakingNewOnes) {
  TMixer mixer(kMono, {Ramp(10), Ramp(4)});
  for (int round = 0; round < 500; ++round) {
    // Alternating the sounds makes slots change between lengths 10 and 4, so a position or length
    // left over from the previous playing would be noticed.
    ASSERT_TRUE(mixer.Start(round % 2));
    ASSERT_TRUE(mixer.Start(0));
    MixFrames(mixer, 16);  // longer than both: every playing ends in here
  }
  EXPECT_EQ(mixer.SoundingCount(), 0u);
  EXPECT_EQ(mixer.SlotCount(), 2u) << "two at a time never needs more than two slots";

  // A reused slot plays its new sound from the beginning, not from where the old one stopped.
  ASSERT_TRUE(mixer.Start(1));
  EXPECT_EQ(MixFrames(mixer, 5), (std::vector<int16_t>{1, 2, 3, 4, 0}));
}

// The mixer plays one sound sample per frame whatever the device rate says; fitting a wave to that
// rate is the job of ConvertWave beforehand. Four frames of two channels give eight numbers.
TEST(Mixer, EveryChannelOfAFrameCarriesTheSameMix) {
  TMixer mixer({48000, 2}, {Ramp(3, 100)});
  ASSERT_TRUE(mixer.Start(0));
  EXPECT_EQ(MixFrames(mixer, 4), (std::vector<int16_t>{100, 100, 200, 200, 300, 300, 0, 0}));
}

TEST(Mixer, SilencedPlayingsRunOnUnheardAndAreHeardAgainWhereTheyHaveGot) {
  const TMixSound ramp = Ramp(50);
  TMixer mixer(kMono, {ramp});
  ASSERT_TRUE(mixer.Start(0));
  mixer.SetSilenced(true);
  EXPECT_EQ(MixFrames(mixer, 20), std::vector<int16_t>(20, 0));
  ASSERT_TRUE(mixer.Start(0));  // a start while silenced is not heard either
  EXPECT_EQ(MixFrames(mixer, 10), std::vector<int16_t>(10, 0));
  mixer.SetSilenced(false);
  const std::vector<int16_t> out = MixFrames(mixer, 5);
  // By now the first playing has moved 20 + 10 = 30 frames and the second 10, so the first frame
  // heard is 31 + 11 = 42.
  for (size_t f = 0; f < 5; ++f) EXPECT_EQ(out[f], ramp[30 + f] + ramp[10 + f]) << "frame " << f;
}

TEST(Mixer, SkippingMovesPlayingsOnAsMixingWouldAndEndsThoseItPasses) {
  const TMixSound ramp = Ramp(50);
  const TMixSound short_ramp = Ramp(6, 1000);
  TMixer mixer(kMono, {ramp, short_ramp});
  ASSERT_TRUE(mixer.Start(0));
  ASSERT_TRUE(mixer.Start(1));  // queued starts count from the skip's first frame
  // The starts are still queued at this point, so Skip has to take them over itself. Seven frames
  // go past the end of the six-sample sound and leave the long one at position 7, where its next
  // value is 8.
  mixer.Skip(7);
  EXPECT_EQ(mixer.SoundingCount(), 1u) << "the short sound ended unheard";
  const std::vector<int16_t> out = MixFrames(mixer, 3);
  for (size_t f = 0; f < 3; ++f) EXPECT_EQ(out[f], ramp[7 + f]) << "frame " << f;
  mixer.Skip(1000);
  EXPECT_EQ(mixer.SoundingCount(), 0u);
  // Slots of ended playings are kept for reuse, so this count does not fall when the sounding
  // count reaches zero.
  EXPECT_EQ(mixer.SlotCount(), 2u);
  EXPECT_EQ(MixFrames(mixer, 2), (std::vector<int16_t>{0, 0}));
}

TEST(Mixer, DropsStartsItCannotPlayWithoutAnyEffect) {
  TMixer mixer(kMono, {Ramp(8), TMixSound{}});
  // The indexes are one below the range, an empty sound, one past the last sound and one far
  // beyond. Playable and Start must agree on each, and a refused start takes neither a queue place
  // nor a slot.
  for (int32_t index : {-1, 1, 2, 1000}) {
    EXPECT_FALSE(mixer.Playable(index)) << index;
    EXPECT_FALSE(mixer.Start(index)) << index;
  }
  EXPECT_EQ(MixFrames(mixer, 4), std::vector<int16_t>(4, 0));
  EXPECT_EQ(mixer.SlotCount(), 0u);
}

TEST(Mixer, AStalledDeviceFillsTheQueueThenStartsAreDroppedAndNothingWaits) {
  // No Mix call: the device has stopped asking for buffers.
  TMixer mixer(kMono, {TMixSound(4, 1)});
  // Each playing adds 1 to the mix, so the first sample after the stall equals the number of
  // starts that were accepted. The two refused ones must not appear in it, neither then nor later.
  for (uint32_t i = 0; i < TMixer::kQueueCapacity; ++i) ASSERT_TRUE(mixer.Start(0)) << i;
  EXPECT_FALSE(mixer.Start(0));
  EXPECT_FALSE(mixer.Start(0));
  // When the device comes back, what was queued plays and starts are taken again.
  EXPECT_EQ(MixFrames(mixer, 1)[0], static_cast<int16_t>(TMixer::kQueueCapacity));
  // One Mix is enough to free the queue, even though the playings it took over are still sounding.
  EXPECT_TRUE(mixer.Start(0));
}

}  // namespace
}  // namespace stickpuff::engine

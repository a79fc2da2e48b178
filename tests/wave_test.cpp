// The stored wave reader: the chunk walk as the game's stored waves need it
// (odd lengths taken as they stand, unknown chunks skipped, four zero bytes
// ending the list) and damaged waves refused with "Wave is invalid".

#include <gtest/gtest.h>

#include "case_names.h"

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/component_error.h"
#include "engine/wave.h"

namespace stickpuff::engine {
namespace {

using TBytes = std::vector<uint8_t>;

// Lowest byte first, as RIFF stores its numbers: 8859 is 0x229B and becomes 9B 22 00 00.
void Add32(TBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Takes exactly four characters and no terminator, so a shorter id needs its space, as in "fmt ".
void AddId(TBytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}
// The length counts the body alone, not these 8 header bytes, and an odd body gets no pad byte.
void AddChunk(TBytes& b, const char* id, const TBytes& body) {
  AddId(b, id);
  Add32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
}

// The 16 format bytes: PCM, mono, 11025 samples per second, 8 bits.
TBytes Pcm8Mono11k() {
  // The rate 11025 is 0x2B11, stored as 11 2B 00 00. It appears twice because one channel of one
  // byte makes bytes per second equal to samples per second.
  return {1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0};
}
TBytes Samples(size_t n) {
  TBytes s(n);
  // Values run from 128 to 134 and repeat, so a shifted or shortened copy does not compare equal.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(128 + i % 7);
  return s;
}
// These 12 bytes come before the first chunk. The size can stay 0 because the reader does not rely
// on it.
TBytes Header(uint32_t riff_size = 0) {
  TBytes b{'R', 'I', 'F', 'F'};
  Add32(b, riff_size);
  AddId(b, "WAVE");
  return b;
}

TEST(ReadWave, ReadsFormatAndAnOddLengthDataChunkWithoutPadByte) {
  // The 36 covers "WAVE" (4), the format chunk (8 + 16) and the data header (8). With "RIFF" and
  // the size field in front, the samples start at byte 44.
  TBytes b = Header(36 + 8859);
  AddChunk(b, "fmt ", Pcm8Mono11k());
  AddChunk(b, "data", Samples(8859));
  ASSERT_EQ(b.size(), 8859u + 44u) << "the stored form: no pad byte after odd data";
  const TWave w = ReadWave(b);
  EXPECT_EQ(w.Format, Pcm8Mono11k());
  EXPECT_EQ(w.Samples, Samples(8859));
  EXPECT_EQ(w.FormatTag(), 1);
  EXPECT_EQ(w.Channels(), 1);
  EXPECT_EQ(w.SamplesPerSecond(), 11025u);
  EXPECT_EQ(w.BitsPerSample(), 8);
}

TEST(ReadWave, TakesLengthsAsTheyStandSoTheChunkAfterAnOddOneStartsAtAnOddOffset) {
  TBytes b = Header();
  AddChunk(b, "junk", {9, 9, 9});  // odd: the next header follows at once
  // This header starts at 12 + 8 + 3 = 23. A reader that rounded up to 24 would miss the format.
  AddChunk(b, "fmt ", Pcm8Mono11k());
  AddChunk(b, "data", Samples(5));
  AddChunk(b, "LIST", {1, 2, 3, 4, 5, 6});
  const TWave w = ReadWave(b);
  EXPECT_EQ(w.Format, Pcm8Mono11k());
  EXPECT_EQ(w.Samples, Samples(5));
}

TEST(ReadWave, StopsAtFourZeroBytesAndAtAHeaderCutShort) {
  TBytes b = Header();
  AddChunk(b, "fmt ", Pcm8Mono11k());
  AddChunk(b, "data", Samples(3));
  TBytes after_zero = b;
  Add32(after_zero, 0);
  Add32(after_zero, 4);
  AddChunk(after_zero, "data", Samples(9));  // never reached
  // Three samples, not nine or twelve, show that the later data chunk neither replaced nor
  // extended the first.
  EXPECT_EQ(ReadWave(after_zero).Samples, Samples(3));

  TBytes cut = b;
  AddId(cut, "data");
  cut.push_back(1);  // 5 of a header's 8 bytes
  EXPECT_EQ(ReadWave(cut).Samples, Samples(3));
}

TEST(ReadWave, IgnoresTheRiffSizeAndAcceptsAWaveWithoutSamples) {
  TBytes b = Header(0xFFFFFFFF);
  AddChunk(b, "fmt ", Pcm8Mono11k());
  const TWave w = ReadWave(b);
  EXPECT_EQ(w.Format.size(), 16u);
  EXPECT_TRUE(w.Samples.empty()) << "no data chunk: a silent entry, not an error";
  EXPECT_TRUE(ReadWave(Header()).Format.empty());
}

TEST(ReadWave, AnUnknownChunkRunningPastTheEndEndsTheList) {
  TBytes b = Header();
  AddChunk(b, "fmt ", Pcm8Mono11k());
  AddChunk(b, "data", Samples(4));
  AddId(b, "LIST");
  // The header ends at byte 56, and 56 + 0xFFFFFFF0 wraps to 40 in 32 bits, which would send the
  // walk backwards. Unlike a data or format chunk that is too long, this one ends the list without
  // an error.
  Add32(b, 0xFFFFFFF0);
  b.push_back(0);
  const TWave w = ReadWave(b);
  EXPECT_EQ(w.Samples, Samples(4));
}

TEST(ReadWave, FormatFieldsReadZeroWhenTheFormatBlockIsTooShort) {
  TWave w;
  // The rate needs bytes 4 to 7 and only two of them are here. It must read as 0, not as a number
  // made from half the field.
  w.Format = {1, 0, 1, 0, 0x11, 0x2B};  // tag, channels, half a rate
  EXPECT_EQ(w.FormatTag(), 1);
  EXPECT_EQ(w.Channels(), 1);
  EXPECT_EQ(w.SamplesPerSecond(), 0u);
  EXPECT_EQ(w.BitsPerSample(), 0);
}

struct TDamagedWave {
  const char* Name;
  TBytes Bytes;
};
// Test names and failure messages show the damage, not the bytes.
void PrintTo(const TDamagedWave& d, std::ostream* os) {
  *os << d.Name;
}

// 54 bytes that the damaged cases index into: format length at 16, format at 20, data length at
// 40, samples from 44. Changing a chunk here moves those places.
TBytes Valid() {
  TBytes b = Header();
  AddChunk(b, "fmt ", Pcm8Mono11k());
  AddChunk(b, "data", Samples(10));
  return b;
}
TBytes With(TBytes b, size_t at, uint8_t value) {
  b[at] = value;
  return b;
}
TBytes Cut(TBytes b, size_t size) {
  b.resize(size);
  return b;
}

class ReadWaveRefuses : public ::testing::TestWithParam<TDamagedWave> {};

// An exception of another type is not caught here, and the test framework reports it as a failure.
TEST_P(ReadWaveRefuses, WithWaveIsInvalid) {
  try {
    (void)ReadWave(GetParam().Bytes);
    FAIL() << GetParam().Name << " was accepted";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "Wave is invalid") << GetParam().Name;
  }
}

// Each case spoils one thing in the valid wave. Setting bytes 42 and 43 turns the data length 10
// into 0xFFFF000A, and 0x10 at byte 17 turns the format length 16 into 0x1010 = 4112, both far
// past the end.
INSTANTIATE_TEST_SUITE_P(
    DamagedWaves, ReadWaveRefuses,
    ::testing::Values(TDamagedWave{"empty", {}}, TDamagedWave{"eleven bytes", Cut(Valid(), 11)},
                      TDamagedWave{"RIFX", With(Valid(), 3, 'X')},
                      TDamagedWave{"WAVX", With(Valid(), 11, 'X')},
                      TDamagedWave{"lower-case riff", With(Valid(), 0, 'r')},
                      // 44 + 10 bytes: data claims 10 but 9 follow
                      TDamagedWave{"last sample missing", Cut(Valid(), 53)},
                      TDamagedWave{"data length 2^32-1", With(With(Valid(), 43, 0xFF), 42, 0xFF)},
                      TDamagedWave{"fmt length past the end", With(Valid(), 17, 0x10)}),
    stickpuff::testing::TCaseName());

}  // namespace
}  // namespace stickpuff::engine

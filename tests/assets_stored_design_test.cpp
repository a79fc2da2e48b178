// The design built into the program, byte for byte where the game's stored
// formats fix the bytes: the components and their order, every stored picture
// and wave blob with its size and header fields, the key binding table, and
// the settings the components hold once the design is applied.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assets/design_stream.h"
#include "assets/stored_design.h"
#include "engine/dx_draw.h"
#include "engine/dx_image_list.h"
#include "engine/dx_input.h"
#include "engine/dx_sound.h"
#include "engine/dx_timer.h"
#include "engine/dx_wave_list.h"

namespace stickpuff::assets {
namespace {

// Reads four bytes with the lowest first: 40, 0, 0, 0 gives 40. Each byte is widened before the
// shift, so a high last byte cannot run into the sign of an int. The caller must know that at + 3
// is inside the data.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}
uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
std::string Id(std::span<const uint8_t> b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

// Keeps the stored order, so comparing the result checks the order of the properties as well as
// their presence.
std::vector<std::string> Names(const std::vector<TDesignProperty>& records) {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.Name);
  return names;
}
// Returns the first match as a reference into the caller's records, which must therefore stay
// alive. A missing name throws, which fails the test with the name in the message.
const TDesignProperty& Record(const std::vector<TDesignProperty>& records,
                              const std::string& name) {
  for (const auto& r : records)
    if (r.Name == name) return r;
  throw std::runtime_error("no record " + name);
}

// Holds the design as parsed records only, with no component built from it. Each test parses it
// afresh.
class StoredDesign : public ::testing::Test {
 protected:
  StoredDesign() : root_(ReadDesignStream(StoredForm1Design())) {}
  // Searches the direct children of the form only, and the name must match in case too.
  const TDesignObject& Component(const std::string& name) {
    for (const auto& c : root_.Children)
      if (c.Name == name) return c;
    throw std::runtime_error("no component " + name);
  }
  // One inner list of properties for each picture or wave, in stored order.
  const std::vector<std::vector<TDesignProperty>>& Items(const std::string& component) {
    return Record(Component(component).Properties, "Items").Items;
  }
  TDesignObject root_;
};

TEST_F(StoredDesign, HoldsTheWindowAndItsSevenComponentsInCreationOrder) {
  EXPECT_EQ(root_.ClassName, "TForm1");
  EXPECT_EQ(root_.Name, "Form1");
  std::vector<std::string> order;
  // Class and name are joined so that a single comparison covers both, together with the order and
  // the number of components.
  for (const auto& c : root_.Children) order.push_back(c.ClassName + " " + c.Name);
  EXPECT_EQ(order, (std::vector<std::string>{"TDXDraw DXDraw1", "TDXTimer DXTimer1",
                                             "TDXImageList DXImageList1", "TDXInput DXInput1",
                                             "TDXSpriteEngine DXSpriteEngine1",
                                             "TDXWaveList DXWaveList1", "TDXSound DXSound1"}));
}

TEST_F(StoredDesign, EveryPictureIsStoredAsATDIBWithItsHeaderFieldsAndExactSize) {
  struct TExpected {
    const char* Name;
    // The sky's pattern size is stored as 0 by 0; once applied, its pattern is the whole picture,
    // 640 by 480, as AppliedDesign checks below.
    int32_t PatternWidth, PatternHeight, Width, Height;
    bool Transparent;
    uint32_t Key;
    // The whole blob: one length byte, four letters, a 40 byte header and the pixels. For the sky
    // that is 45 + 640 * 3 * 480 = 921645.
    size_t Size;
  };
  const TExpected expected[] = {{"sky", 0, 0, 640, 480, false, 2688768, 921645},
                                {"player", 32, 48, 320, 200, true, 0x00800000, 192045},
                                {"tiles", 32, 32, 320, 200, true, 0x00FF0000, 192045},
                                {"fartcloud", 32, 32, 320, 200, true, 0x00FF0000, 192045}};
  const auto& items = Items("DXImageList1");
  ASSERT_EQ(items.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const TExpected& e = expected[i];
    SCOPED_TRACE(e.Name);
    const auto& item = items[i];
    EXPECT_EQ(Names(item),
              (std::vector<std::string>{"Name", "PatternHeight", "PatternWidth", "Picture.Data",
                                        "SystemMemory", "Transparent", "TransparentColor"}));
    EXPECT_EQ(Record(item, "Name").Text, e.Name);
    EXPECT_EQ(Record(item, "PatternWidth").Integer, e.PatternWidth);
    EXPECT_EQ(Record(item, "PatternHeight").Integer, e.PatternHeight);
    EXPECT_FALSE(Record(item, "SystemMemory").Boolean);
    EXPECT_EQ(Record(item, "Transparent").Boolean, e.Transparent);
    EXPECT_EQ(static_cast<uint32_t>(Record(item, "TransparentColor").Integer), e.Key);

    const auto data = Record(item, "Picture.Data").Binary;
    // Has to stop the test on a wrong size, because the reads at fixed offsets below do no
    // checking.
    ASSERT_EQ(data.size(), e.Size);
    // The length of the class name that follows, so the header starts at 1 + 4 = 5.
    EXPECT_EQ(data[0], 4);
    EXPECT_EQ(std::string(data.begin() + 1, data.begin() + 5), "TDIB");
    EXPECT_EQ(U32(data, 5), 40u) << "header size";
    EXPECT_EQ(U32(data, 9), static_cast<uint32_t>(e.Width));
    EXPECT_EQ(U32(data, 13), static_cast<uint32_t>(e.Height)) << "positive: bottom-up";
    EXPECT_EQ(U16(data, 17), 1) << "planes";
    EXPECT_EQ(U16(data, 19), 24) << "bits per pixel";
    EXPECT_EQ(U32(data, 21), 0u) << "compression";
    // The pixel bytes alone, without the 45 bytes in front of them: 192045 - 45 = 192000 for a 320
    // by 200 sheet.
    EXPECT_EQ(U32(data, 25), e.Size - 45) << "image size";
    // The last four header fields: the two resolutions, the number of colours used and the number
    // of important ones.
    for (size_t at : {29, 33, 37, 41}) EXPECT_EQ(U32(data, at), 0u) << "offset " << at;
    // Bitmap rows are padded to a multiple of four bytes. The widths here need no padding: 640 * 3
    // = 1920 and 320 * 3 = 960 both divide by four.
    const size_t stride = (static_cast<size_t>(e.Width) * 3 + 3) & ~size_t{3};
    EXPECT_EQ(stride * e.Height + 45, e.Size);
  }
}

TEST_F(StoredDesign, EveryWaveIsAPlainRiffWaveOfEightBitMonoWithoutPadByte) {
  struct TExpected {
    const char* Name;
    // One byte per sample, so this is also the length of the data chunk. Three of the five are
    // odd, the case where RIFF would normally add a pad byte.
    uint32_t Samples;
  };
  const TExpected expected[] = {
      {"fart1", 8859}, {"fart2", 5796}, {"fart3", 8977}, {"jump", 8260}, {"hitceiling", 3833}};
  const auto& items = Items("DXWaveList1");
  ASSERT_EQ(items.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].Name);
    const auto& item = items[i];
    EXPECT_EQ(Names(item),
              (std::vector<std::string>{"Name", "Looped", "MaxPlayingCount", "Wave.WAVE"}));
    EXPECT_EQ(Record(item, "Name").Text, expected[i].Name);
    EXPECT_FALSE(Record(item, "Looped").Boolean);
    EXPECT_EQ(Record(item, "MaxPlayingCount").Integer, 0);
    const auto w = Record(item, "Wave.WAVE").Binary;
    const uint32_t n = expected[i].Samples;
    // The header takes 44 bytes and nothing follows the samples: fart1 has 8859 + 44 = 8903 bytes,
    // where a pad byte would make it 8904.
    ASSERT_EQ(w.size(), n + 44u);
    EXPECT_EQ(Id(w, 0), "RIFF");
    // The RIFF size leaves out its own first eight bytes, so it is n + 44 - 8.
    EXPECT_EQ(U32(w, 4), n + 36u);
    EXPECT_EQ(Id(w, 8), "WAVE");
    EXPECT_EQ(Id(w, 12), "fmt ");
    // A format chunk of 16 bytes starting at offset 20 puts the data chunk at 36, where the check
    // below looks for it.
    EXPECT_EQ(U32(w, 16), 16u);
    EXPECT_EQ(U16(w, 20), 1) << "PCM";
    EXPECT_EQ(U16(w, 22), 1) << "channels";
    EXPECT_EQ(U32(w, 24), 11025u);
    // Equal to the sample rate, since one channel of eight bits takes one byte per sample.
    EXPECT_EQ(U32(w, 28), 11025u) << "bytes per second";
    EXPECT_EQ(U16(w, 32), 1) << "block alignment";
    EXPECT_EQ(U16(w, 34), 8) << "bits per sample";
    EXPECT_EQ(Id(w, 36), "data");
    EXPECT_EQ(U32(w, 40), n);
  }
}

TEST_F(StoredDesign, KeyboardAssignsIsTheBindingTable) {
  const auto table = Record(Component("DXInput1").Properties, "Keyboard.Assigns").Binary;
  // 36 states with three key slots each, four bytes to a slot: 36 * 3 * 4 = 432.
  ASSERT_EQ(table.size(), 432u);
  std::vector<uint8_t> expected(432, 0);
  // Writes only the lowest byte of the slot; the other three stay 0. State 2, slot 1 lands at (2 *
  // 3 + 1) * 4 = 28.
  const auto set = [&](int state, int slot, uint8_t key) {
    expected[static_cast<size_t>((state * 3 + slot) * 4)] = key;
  };
  // One row per state, from 0 to 5. A 0 leaves the slot empty.
  const uint8_t rows[][3] = {{0x4B, 0x26, 0x68}, {0x4A, 0x28, 0x62}, {0x48, 0x25, 0x64},
                             {0x4C, 0x27, 0x66}, {0x5A, 0x20, 0},    {0x58, 0x0D, 0}};
  for (int state = 0; state < 6; ++state)
    for (int slot = 0; slot < 3; ++slot) set(state, slot, rows[state][slot]);
  set(12, 0, 0x71);  // button 9: F2
  // Compares the whole table, so a binding in any state not set above fails as well.
  EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.end()), expected);
}

// The stored design applied to fresh components, before any window shows them.
class AppliedDesign : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, whatever the order of this list. The
  // services come first because the components take them, and form_ comes last because applying
  // the design writes into the finished components.
  AppliedDesign()
      : draw_(presenter_, font_),
        timer_(clock_),
        input_(keyboard_, joystick_),
        form_(ApplyForm1Design({draw_, timer_, images_, input_, waves_, sound_},
                               StoredForm1Design())) {}

  engine::TManualClock clock_;
  engine::TNullPresenter presenter_;
  engine::TNullFontRasterizer font_;
  engine::TNoKeyboard keyboard_;
  engine::TNoJoystick joystick_;
  engine::TDXDraw draw_;
  engine::TDXTimer timer_;
  engine::TDXImageList images_;
  engine::TDXInput input_;
  engine::TDXWaveList waves_;
  engine::TDXSound sound_;
  // Must stay the last member: its initialiser uses the six components above.
  TFormDesign form_;
};

TEST_F(AppliedDesign, SetsTheWindowAndComponentSettings) {
  EXPECT_EQ(form_.Caption, "Form1");
  EXPECT_EQ(form_.Width, 640);
  EXPECT_EQ(form_.Height, 480);
  EXPECT_EQ(form_.ClientWidth, 632);
  EXPECT_EQ(form_.ClientHeight, 453);
  EXPECT_TRUE(form_.DesktopCenter);
  EXPECT_TRUE(draw_.AutoInitialize);
  EXPECT_TRUE(timer_.ActiveOnly);
  // Applying the design must not start the timer.
  EXPECT_FALSE(timer_.Enabled());
  EXPECT_EQ(timer_.Interval, 0u);
  EXPECT_TRUE(input_.ActiveOnly);
  EXPECT_TRUE(input_.KeyboardEnabled);
  EXPECT_TRUE(input_.JoystickEnabled);
  EXPECT_EQ(input_.JoystickDeadZoneX, 50);
  EXPECT_EQ(input_.JoystickDeadZoneY, 50);
  // The same keys as row 2 of the stored table, now read as whole 32 bit values.
  EXPECT_EQ(input_.KeyboardAssigns[2], (std::array<uint32_t, 3>{0x48, 0x25, 0x64}));
  EXPECT_EQ(input_.KeyboardAssigns[5], (std::array<uint32_t, 3>{0x58, 0x0D, 0}));
  EXPECT_TRUE(sound_.AutoInitialize);
  EXPECT_TRUE(form_.SoundOptions.empty());
}

TEST_F(AppliedDesign, PicturesAreDecodedInStoredOrderWithTheirSettings) {
  ASSERT_EQ(images_.Count(), 4);
  const char* names[] = {"sky", "player", "tiles", "fartcloud"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(images_[i].Name, names[i]);
  // Asked for in capitals on purpose: the lookup must ignore case.
  const engine::TPictureCollectionItem& sky = images_.Find("SKY");
  EXPECT_EQ(sky.Picture.Width, 640);
  EXPECT_EQ(sky.Picture.Height, 480);
  // One entry per pixel, with no trace of the row layout of the stored bytes.
  EXPECT_EQ(sky.Picture.Pixels.size(), 640u * 480u);
  EXPECT_FALSE(sky.Transparent());
  EXPECT_EQ(sky.TransparentColor(), 2688768u);
  EXPECT_EQ(sky.Width(), 640);
  EXPECT_EQ(sky.Height(), 480);
  const engine::TPictureCollectionItem& player = images_.Find("player");
  EXPECT_EQ(player.TransparentColor(), 0x00800000u)
      << "navy as stored, until the display initialises";
  EXPECT_TRUE(player.Transparent());
  EXPECT_EQ(player.Width(), 32);
  EXPECT_EQ(player.Height(), 48);
  for (const char* sheet : {"player", "tiles", "fartcloud"}) {
    const auto& p = images_.Find(sheet).Picture;
    EXPECT_EQ(p.Width, 320) << sheet;
    EXPECT_EQ(p.Height, 200) << sheet;
    // The first pixel belongs to pattern 0 of the sheet and must be background.
    EXPECT_EQ(p.Pixels[0], engine::RGBPixel(0, 0, 255)) << sheet << ": a blue background";
    EXPECT_FALSE(images_.Find(sheet).SystemMemory);
  }
  EXPECT_EQ(images_.Find("tiles").Width(), 32);
  EXPECT_EQ(images_.Find("fartcloud").Height(), 32);
}

// Checks that loading keeps every sample, also where the count is odd and no pad byte follows the
// data.
TEST_F(AppliedDesign, WavesLoadWholeIncludingTheOddLengthOnes) {
  ASSERT_EQ(waves_.Count(), 5);
  const std::pair<const char*, size_t> expected[] = {
      {"fart1", 8859}, {"fart2", 5796}, {"fart3", 8977}, {"jump", 8260}, {"hitceiling", 3833}};
  for (int i = 0; i < 5; ++i) {
    const engine::TWaveCollectionItem& w = waves_.WaveAt(i);
    SCOPED_TRACE(w.Name);
    EXPECT_EQ(w.Name, expected[i].first);
    EXPECT_EQ(w.Wave.Samples.size(), expected[i].second);
    EXPECT_EQ(w.Wave.Format.size(), 16u);
    EXPECT_EQ(w.Wave.FormatTag(), 1);
    EXPECT_EQ(w.Wave.Channels(), 1);
    EXPECT_EQ(w.Wave.SamplesPerSecond(), 11025u);
    EXPECT_EQ(w.Wave.BitsPerSample(), 8);
    EXPECT_FALSE(w.Looped);
    EXPECT_EQ(w.MaxPlayingCount, 0);
  }
  // Compares addresses, so the lookup must return the very item in the list and not an equal one.
  // The changed capitals show that case does not matter here either.
  EXPECT_EQ(&waves_.FindWave("JUMP"), &waves_.WaveAt(3));
  EXPECT_EQ(&waves_.FindWave("HitCeiling"), &waves_.WaveAt(4));
}

}  // namespace
}  // namespace stickpuff::assets

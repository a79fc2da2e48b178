// The stored design: the stream reader on hand-made streams (every record kind,
// and damaged streams of every sort), and applying a design to the components.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/design_format.h"
#include "assets/design_stream.h"
#include "assets/stored_design.h"
#include "engine/component_error.h"
#include "headless_game.h"

namespace stickpuff::assets {
namespace {

using TBytes = std::vector<uint8_t>;
namespace d = design;

// Builds streams byte by byte, so a test shows exactly what it feeds the reader.
class TStream {
 public:
  // Starts with the header; built in the initialiser, as GCC 12 at -O3 warns
  // falsely about inserts into an empty vector.
  TStream() : b{'S', 'P', 'F', 'D', d::kVersion} {}
  // The comma expression appends the byte and then yields the stream itself, so calls chain. The
  // wider writers build on this one, which keeps the byte order in one place.
  TStream& U8(uint8_t v) { return b.push_back(v), *this; }
  // Low byte first: 500 is 0x01F4 and goes in as F4, 01. The casts drop higher bits without
  // complaint.
  TStream& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
  TStream& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
  // A name carries a one-byte length and no terminator, so it must stay within 255 characters.
  TStream& Name(const std::string& s) {
    U8(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // Opens an object that stays open until a matching End(). Properties and children are written in
  // between.
  TStream& Object(const std::string& cls, const std::string& name) {
    return U8(d::kObject).Name(cls).Name(name);
  }
  // The root has no record kind byte in front, unlike a child written by Object(). It must
  // directly follow the header.
  TStream& Root(const std::string& cls, const std::string& name) { return Name(cls).Name(name); }
  // Negative values go in as two's complement: -640 is 0xFFFFFD80, stored as 80 FD FF FF.
  TStream& Int(const std::string& p, int32_t v) { return U8(d::kInteger).Name(p).U32(uint32_t(v)); }
  // The record kind itself is the value, so nothing follows the name.
  TStream& Bool(const std::string& p, bool v) { return U8(v ? d::kTrue : d::kFalse).Name(p); }
  // Values of this kind have a two-byte length, where names and identifiers have one byte and
  // binary data four.
  TStream& Str(const std::string& p, const std::string& v) {
    U8(d::kString).Name(p).U16(uint16_t(v.size()));
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  TStream& Ident(const std::string& p, const std::string& v) {
    return U8(d::kIdent).Name(p).Name(v);
  }
  TStream& Bin(const std::string& p, const TBytes& v) {
    U8(d::kBinary).Name(p).U32(uint32_t(v.size()));
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  // Closes whatever was opened last, be it an item, a collection or an object. Builders must
  // therefore count their End() calls from the inside out.
  TStream& End() { return U8(d::kEnd); }
  TBytes b;
};

// The whole message must match. An exception of another type is not caught here, so the test
// framework reports it as a failure.
void ExpectError(const TBytes& stream, const std::string& message, const std::string& what) {
  try {
    (void)ReadDesignStream(stream);
    ADD_FAILURE() << what << ": accepted";
  } catch (const engine::EComponentError& e) {
    EXPECT_EQ(e.what(), message) << what;
  }
}

TEST(DesignStream, ReadsEveryRecordKindInStoredOrder) {
  TStream s;
  s.Root("TForm1", "Form1")
      .Str("Caption", "Form1")
      .Int("Width", -640)
      .Bool("Yes", true)
      .Bool("No", false);
  // A set is a count byte followed by that many names, here 2 and then "a" and "bc".
  s.Ident("Position", "poDesktopCenter").U8(d::kSet).Name("Options").U8(2).Name("a").Name("bc");
  s.Bin("Data", {1, 2, 3});
  // Two items, the second empty. The three End() calls close the first item, the second item and
  // the collection.
  s.U8(d::kCollection).Name("Items").U8(d::kItem).Str("Name", "x").End().U8(d::kItem).End().End();
  s.Object("TChild", "Child1").Int("Tag", 7).End();
  s.End();
  const TDesignObject root = ReadDesignStream(s.b);
  EXPECT_EQ(root.ClassName, "TForm1");
  EXPECT_EQ(root.Name, "Form1");
  // The collection counts as one property and the child object as none: six records before Options
  // and Data would be wrong, as Caption, Width, Yes, No, Position, Options, Data and Items make
  // eight.
  ASSERT_EQ(root.Properties.size(), 8u);
  const auto& p = root.Properties;
  EXPECT_EQ(p[0].Name, "Caption");
  EXPECT_EQ(p[0].Kind, TValueKind::String);
  EXPECT_EQ(p[0].Text, "Form1");
  EXPECT_EQ(p[1].Integer, -640);
  EXPECT_TRUE(p[2].Boolean);
  EXPECT_FALSE(p[3].Boolean);
  EXPECT_EQ(p[3].Kind, TValueKind::Boolean);
  EXPECT_EQ(p[4].Kind, TValueKind::Ident);
  EXPECT_EQ(p[4].Text, "poDesktopCenter");
  EXPECT_EQ(p[5].Set, (std::vector<std::string>{"a", "bc"}));
  EXPECT_EQ(TBytes(p[6].Binary.begin(), p[6].Binary.end()), (TBytes{1, 2, 3}));
  // Since the value is a view, the stream's bytes must outlive the object read from them. The
  // header and earlier records lie before it, hence the strict comparison with the start.
  EXPECT_TRUE(p[6].Binary.data() > s.b.data() && p[6].Binary.data() < s.b.data() + s.b.size())
      << "binary values point into the stream";
  ASSERT_EQ(p[7].Items.size(), 2u);
  EXPECT_EQ(p[7].Items[0].at(0).Text, "x");
  EXPECT_TRUE(p[7].Items[1].empty());
  ASSERT_EQ(root.Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Name, "Child1");
  EXPECT_EQ(root.Children[0].Properties.at(0).Integer, 7);
}

TEST(DesignStream, EveryTruncationOfAValidStreamIsRefused) {
  TStream s;
  s.Root("TForm1", "Form1").Str("Caption", "Form1").Bin("Data", {1, 2, 3, 4});
  s.U8(d::kCollection).Name("Items").U8(d::kItem).Int("N", 1).End().End();
  s.Object("TChild", "C").Bool("B", true).End().End();
  // The uncut stream must be accepted first, otherwise the refusals below could have a cause other
  // than the cut.
  ASSERT_NO_THROW((void)ReadDesignStream(s.b));
  // Starts with the empty stream and stops one byte short of the full one, so even a missing final
  // End() must be noticed.
  for (size_t size = 0; size < s.b.size(); ++size) {
    ExpectError(TBytes(s.b.begin(), s.b.begin() + static_cast<std::ptrdiff_t>(size)),
                "Invalid stream format", "cut to " + std::to_string(size) + " bytes");
  }
}

TEST(DesignStream, RefusesDamagedStreams) {
  // Returns a copy, because the chained calls yield a reference to a temporary that dies with the
  // lambda. Each case thus starts from its own fresh stream.
  const auto root = [] { return TStream().Root("TForm1", "Form1"); };
  struct TCase {
    const char* What;
    TBytes Bytes;
  };
  TBytes bad_signature = root().End().b;
  bad_signature[0] = 'X';
  TBytes bad_version = root().End().b;
  // Bytes 0 to 3 are the signature, so index 4 is the version.
  bad_version[4] = d::kVersion + 1;
  TStream deep = root();
  // Opens kMaxDepth + 1 objects below the root, one more than the limit test reads successfully.
  // The next loop closes these and the root, so depth is the only thing wrong.
  for (int i = 0; i <= d::kMaxDepth; ++i) deep.Object("T", "n");
  for (int i = 0; i <= d::kMaxDepth + 1; ++i) deep.End();
  TStream deep_items = root();
  for (int i = 0; i <= d::kMaxDepth; ++i) deep_items.U8(d::kCollection).Name("c").U8(d::kItem);

  const TCase cases[] = {
      {"signature", bad_signature},
      {"version", bad_version},
      {"unknown record 0x0B", root().U8(0x0B).Name("x").End().b},
      {"an item outside a collection", root().U8(d::kItem).End().End().b},
      {"an object inside an item",
       root().U8(d::kCollection).Name("c").U8(d::kItem).Object("T", "n").End().End().b},
      {"a property where an item belongs",
       root().U8(d::kCollection).Name("c").Int("x", 1).End().End().b},
      {"bytes after the root object", root().End().U8(0).b},
      {"binary longer than the stream",
       root().U8(d::kBinary).Name("b").U32(0xFFFFFFFF).U8(1).End().b},
      {"string longer than the stream", root().U8(d::kString).Name("s").U16(500).End().b},
      {"set longer than the stream", root().U8(d::kSet).Name("s").U8(3).Name("a").End().b},
      {"objects nested too deep", deep.b},
      {"collections nested too deep", deep_items.b},
  };
  // The message is the same for every case, so only the case's name tells which one failed.
  for (const TCase& c : cases) ExpectError(c.Bytes, "Invalid stream format", c.What);
}

TEST(DesignStream, NestingUpToTheLimitIsRead) {
  TStream s = TStream().Root("TForm1", "Form1");
  for (int i = 0; i < d::kMaxDepth; ++i)
    s.Object("T", std::string(1, 'n').append(std::to_string(i)));
  // One more End() than there are nested objects, for the root.
  for (int i = 0; i <= d::kMaxDepth; ++i) s.End();
  const TDesignObject* o = nullptr;
  const TDesignObject root = ReadDesignStream(s.b);
  // Walks down the first children by pointer, so root must stay alive and unchanged. The root
  // itself is not counted in the depth.
  o = &root;
  int depth = 0;
  while (!o->Children.empty()) o = &o->Children[0], ++depth;
  EXPECT_EQ(depth, d::kMaxDepth);
}

// Applying designs to a real window's components.
class ApplyDesign : public ::testing::Test {
 protected:
  TForm1Components Components() {
    auto& f = *game_.form;
    return {f.DXDraw1, f.DXTimer1, f.DXImageList1, f.DXInput1, f.DXWaveList1, f.DXSound1};
  }
  void ExpectApplyError(const TBytes& stream, const std::string& message) {
    try {
      (void)ApplyForm1Design(Components(), stream);
      ADD_FAILURE() << "accepted; expected " << message;
    } catch (const engine::EComponentError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  // The framework builds a new fixture for each test, so components changed by one design do not
  // reach the next test.
  testing::THeadlessGame game_;
};

TEST_F(ApplyDesign, AppliesFormSettingsAndEntriesInStoredOrder) {
  TStream s = TStream().Root("TForm1", "Form1").Str("Caption", "Other").Int("ClientWidth", 100);
  s.Ident("Position", "poDesigned");
  s.Object("TDXTimer", "DXTimer1").Int("Interval", 5).Bool("ActiveOnly", false).End();
  s.Object("TDXWaveList", "DXWaveList1").U8(d::kCollection).Name("Items");
  // "b" is stored before "a", so a list that sorted its entries by name would fail the checks
  // below.
  for (const char* name : {"b", "a"}) s.U8(d::kItem).Str("Name", name).Bool("Looped", true).End();
  s.End().End().End();
  // Applying a design appends to the list, so the new waves are found from the earlier count
  // onwards, whatever was loaded before.
  const int32_t before = game_.form->DXWaveList1.Count();
  // The form's own settings come back in the result, while component settings are written into the
  // components of game_.form.
  const TFormDesign form = ApplyForm1Design(Components(), s.b);
  EXPECT_EQ(form.Caption, "Other");
  EXPECT_EQ(form.ClientWidth, 100);
  EXPECT_FALSE(form.DesktopCenter);
  EXPECT_EQ(game_.form->DXTimer1.Interval, 5u);
  EXPECT_FALSE(game_.form->DXTimer1.ActiveOnly);
  ASSERT_EQ(game_.form->DXWaveList1.Count(), before + 2);
  EXPECT_EQ(game_.form->DXWaveList1.WaveAt(before).Name, "b");
  EXPECT_TRUE(game_.form->DXWaveList1.WaveAt(before + 1).Looped);
}

TEST_F(ApplyDesign, ReportsWhatItCannotApply) {
  const auto root = [] { return TStream().Root("TForm1", "Form1"); };
  ExpectApplyError(TStream().Root("TForm2", "Form1").End().b,
                   "Error reading Form1: Class TForm2 not found");
  ExpectApplyError(root().Int("Colour", 1).End().b,
                   "Error reading Form1.Colour: Property Colour does not exist");
  // Caption exists but takes text, so an integer is a wrong value and not an unknown property.
  ExpectApplyError(root().Int("Caption", 1).End().b,
                   "Error reading Form1.Caption: Invalid property value");
  // An unknown component name and, in the next case, a known name with another class both end in
  // the class message.
  ExpectApplyError(root().Object("TDXTimer", "DXTimer2").End().End().b,
                   "Error reading Form1.DXTimer2: Class TDXTimer not found");
  ExpectApplyError(root().Object("TDXDraw", "DXTimer1").End().End().b,
                   "Error reading Form1.DXTimer1: Class TDXDraw not found");
  // The path starts at the component here, without Form1 in front.
  ExpectApplyError(root().Object("TDXTimer", "DXTimer1").Int("Interval", -1).End().End().b,
                   "Error reading DXTimer1.Interval: Invalid property value");
  // State 35, slot 3 ends at byte (35 * 3 + 2) * 4 + 3 = 431, counted from 0, so a table of 431
  // bytes is one short.
  ExpectApplyError(
      root().Object("TDXInput", "DXInput1").Bin("Keyboard.Assigns", TBytes(431)).End().End().b,
      "Error reading DXInput1.Keyboard.Assigns: Invalid property value");
  ExpectApplyError(
      root().Object("TDXSpriteEngine", "DXSpriteEngine1").Bool("Visible", true).End().End().b,
      "Error reading DXSpriteEngine1.Visible: Property Visible does not exist");
  // A picture or wave its reader refuses fails the load with the reader's message.
  TStream picture = root();
  picture.Object("TDXImageList", "DXImageList1").U8(d::kCollection).Name("Items").U8(d::kItem);
  // The four End() calls close the item, the collection, the image list and the root.
  picture.Bin("Picture.Data", {4, 'T', 'D', 'I', 'B'}).End().End().End().End();
  ExpectApplyError(picture.b, "DIB is invalid");
  TStream wave = root();
  wave.Object("TDXWaveList", "DXWaveList1").U8(d::kCollection).Name("Items").U8(d::kItem);
  wave.Bin("Wave.WAVE", {'R', 'I', 'F', 'F'}).End().End().End().End();
  ExpectApplyError(wave.b, "Wave is invalid");
  ExpectApplyError({'S', 'P'}, "Invalid stream format");
}

TEST_F(ApplyDesign, KeyAssignsAreLittleEndianRowsOfThreeSlots) {
  TBytes table(kKeyAssignsSize, 0);
  // Four bytes per slot and three slots per state: (2 * 3 + 1) * 4 = 28, the lowest byte of the
  // slot, so the value is 0x25.
  table[(2 * 3 + 1) * 4] = 0x25;       // state 2, slot 2
  // Byte 429 is the second byte of its slot, so 0x01 there counts 256. Read in the other byte
  // order it would give 0x10000.
  table[(35 * 3 + 2) * 4 + 1] = 0x01;  // state 35, slot 3: 0x100
  TStream s = TStream().Root("TForm1", "Form1");
  s.Object("TDXInput", "DXInput1").Bin("Keyboard.Assigns", table).End().End();
  (void)ApplyForm1Design(Components(), s.b);
  const engine::TKeyAssigns& a = game_.form->DXInput1.KeyboardAssigns;
  EXPECT_EQ(a[2][1], 0x25u);
  EXPECT_EQ(a[35][2], 0x100u);
  EXPECT_EQ(a[0][0], 0u);
}

}  // namespace
}  // namespace stickpuff::assets

/*
 * Copies a stored form design into live components. ApplyForm1Design decodes the whole stream
 * first, so bytes that do not decode change no component; then it applies the form's records and
 * hands each child, by name and class, to its Apply function. These choose the target by property
 * name and take the value through TRecordContext, which checks its kind and words the error.
 * Nothing is rolled back, so a failure midway leaves the earlier records applied. LoadForm1Design
 * takes the same path with the embedded bytes.
 */
#include "assets/stored_design.h"

#include <cstddef>
#include <string_view>

#include "assets/design_stream.h"
#include "engine/component_error.h"
#include "engine/dib.h"
#include "engine/wave.h"

// The design stream written by the asset generator at build time, linked in by embed_file.
extern "C" const unsigned char stickpuff_form1_design[];
extern "C" const std::size_t stickpuff_form1_design_size;

namespace stickpuff::assets {
namespace {

using engine::EComponentError;

// Names the record being read in every error, the way a form loader reports it.
class TRecordContext {
 public:
  // Keeps a view and a reference, so it must not outlive the owner text or the record. The
  // functions below make one on the stack for each record.
  TRecordContext(std::string_view owner, const TDesignProperty& p) : owner_(owner), p_(p) {}

  // A String record for the form's Width, for example, gives "Error reading Form1.Width: Invalid
  // property value".
  [[noreturn]] void Fail(std::string_view why) const {
    throw EComponentError("Error reading " + std::string(owner_) + "." + p_.Name + ": " +
                          std::string(why));
  }
  [[noreturn]] void NoSuchProperty() const { Fail("Property " + p_.Name + " does not exist"); }

  // The reader fills only the field that belongs to Kind and leaves the others at their defaults.
  // Without this check a wrong kind would pass as 0, false or an empty text instead of an error.
  const TDesignProperty& Expect(TValueKind kind) const {
    if (p_.Kind != kind) Fail("Invalid property value");
    return p_;
  }
  int32_t Integer() const { return Expect(TValueKind::Integer).Integer; }
  // Stored integers are signed. Without the check, -1 would turn into 4294967295 in the cast.
  uint32_t NonNegative() const {
    const int32_t value = Integer();
    if (value < 0) Fail("Invalid property value");
    return static_cast<uint32_t>(value);
  }
  bool Boolean() const { return Expect(TValueKind::Boolean).Boolean; }
  const std::string& String() const { return Expect(TValueKind::String).Text; }
  const std::string& Ident() const { return Expect(TValueKind::Ident).Text; }
  const std::vector<std::string>& Set() const { return Expect(TValueKind::Set).Set; }
  std::span<const uint8_t> Binary() const { return Expect(TValueKind::Binary).Binary; }
  const std::vector<std::vector<TDesignProperty>>& Items() const {
    return Expect(TValueKind::Collection).Items;
  }

 private:
  std::string_view owner_;
  const TDesignProperty& p_;
};

// Does no bounds check: the caller must make sure that at + 3 lies within bytes.
uint32_t LittleEndian32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

engine::TKeyAssigns KeyAssignsFrom(const TRecordContext& r) {
  const auto bytes = r.Binary();
  // This check keeps the reads below in bounds, as long as kKeyAssignsSize agrees with the number
  // of states in TKeyAssigns. If one grows, the other must too.
  if (bytes.size() != kKeyAssignsSize) r.Fail("Invalid property value");
  engine::TKeyAssigns assigns{};
  for (size_t state = 0; state < assigns.size(); ++state) {
    // The slots of a state lie side by side: state 2, slot 1 starts at (2 * 3 + 1) * 4 = 28 and
    // takes bytes 28 to 31.
    for (size_t slot = 0; slot < 3; ++slot)
      assigns[state][slot] = LittleEndian32(bytes, (state * 3 + slot) * 4);
  }
  return assigns;
}

// A setting without a record keeps its default from TFormDesign, and of two records with the same
// name the later one wins.
void ApplyForm(TFormDesign& form, const TDesignProperty& p) {
  const TRecordContext r("Form1", p);
  if (p.Name == "Caption") {
    form.Caption = r.String();
  } else if (p.Name == "Width") {
    form.Width = r.Integer();
  } else if (p.Name == "Height") {
    form.Height = r.Integer();
  } else if (p.Name == "ClientWidth") {
    form.ClientWidth = r.Integer();
  } else if (p.Name == "ClientHeight") {
    form.ClientHeight = r.Integer();
  } else if (p.Name == "Position") {
    // Any other identifier gives false and is not an error.
    form.DesktopCenter = r.Ident() == "poDesktopCenter";
  } else {
    r.NoSuchProperty();
  }
}

void ApplyDraw(engine::TDXDraw& draw, const TDesignProperty& p) {
  const TRecordContext r("DXDraw1", p);
  if (p.Name == "AutoInitialize") {
    draw.AutoInitialize = r.Boolean();
  } else {
    r.NoSuchProperty();
  }
}

void ApplyTimer(engine::TDXTimer& timer, const TDesignProperty& p) {
  const TRecordContext r("DXTimer1", p);
  if (p.Name == "ActiveOnly") {
    timer.ActiveOnly = r.Boolean();
  } else if (p.Name == "Enabled") {
    timer.SetEnabled(r.Boolean());
  } else if (p.Name == "Interval") {
    timer.Interval = r.NonNegative();
  } else {
    r.NoSuchProperty();
  }
}

// Builds the item on its own and returns it only when every record was accepted. Records may come
// in any number, and a missing one leaves the item's own default.
engine::TPictureCollectionItem PictureEntry(const std::vector<TDesignProperty>& records) {
  engine::TPictureCollectionItem item;
  for (const TDesignProperty& p : records) {
    const TRecordContext r("DXImageList1.Items", p);
    if (p.Name == "Name") {
      item.Name = r.String();
    } else if (p.Name == "PatternHeight") {
      item.PatternHeight = r.Integer();
    } else if (p.Name == "PatternWidth") {
      item.PatternWidth = r.Integer();
    } else if (p.Name == "Picture.Data") {
      item.Picture = engine::ReadDIB(r.Binary());
    } else if (p.Name == "SystemMemory") {
      item.SystemMemory = r.Boolean();
    } else if (p.Name == "Transparent") {
      item.SetTransparent(r.Boolean());
    } else if (p.Name == "TransparentColor") {
      item.SetTransparentColor(static_cast<engine::TColor>(r.Integer()));
    } else {
      r.NoSuchProperty();
    }
  }
  return item;
}

void ApplyImageList(engine::TDXImageList& list, const TDesignProperty& p) {
  const TRecordContext r("DXImageList1", p);
  if (p.Name == "Items") {
    // An entry is complete before it is added, so one that fails is not in the list, while those
    // before it stay. Nothing clears the list first: applying a design twice would append its
    // pictures twice.
    for (const auto& records : r.Items()) list.Add(PictureEntry(records));
  } else {
    r.NoSuchProperty();
  }
}

// Dotted names such as Keyboard.Enabled are compared as whole strings; there is no lookup of a
// nested object.
void ApplyInput(engine::TDXInput& input, const TDesignProperty& p) {
  const TRecordContext r("DXInput1", p);
  if (p.Name == "ActiveOnly") {
    input.ActiveOnly = r.Boolean();
  } else if (p.Name == "Keyboard.Enabled") {
    input.KeyboardEnabled = r.Boolean();
  } else if (p.Name == "Keyboard.Assigns") {
    input.KeyboardAssigns = KeyAssignsFrom(r);
  } else if (p.Name == "Joystick.Enabled") {
    input.JoystickEnabled = r.Boolean();
  } else if (p.Name == "Joystick.DeadZoneX") {
    input.JoystickDeadZoneX = r.Integer();
  } else if (p.Name == "Joystick.DeadZoneY") {
    input.JoystickDeadZoneY = r.Integer();
  } else {
    r.NoSuchProperty();
  }
}

engine::TWaveCollectionItem WaveEntry(const std::vector<TDesignProperty>& records) {
  engine::TWaveCollectionItem item;
  for (const TDesignProperty& p : records) {
    const TRecordContext r("DXWaveList1.Items", p);
    if (p.Name == "Name") {
      item.Name = r.String();
    } else if (p.Name == "Looped") {
      item.Looped = r.Boolean();
    } else if (p.Name == "MaxPlayingCount") {
      item.MaxPlayingCount = r.Integer();
    } else if (p.Name == "Wave.WAVE") {
      item.Wave = engine::ReadWave(r.Binary());
    } else {
      r.NoSuchProperty();
    }
  }
  return item;
}

void ApplyWaveList(engine::TDXWaveList& list, const TDesignProperty& p) {
  const TRecordContext r("DXWaveList1", p);
  if (p.Name == "Items") {
    // Appends like the picture list: an entry whose wave is refused throws before Add, and earlier
    // entries stay.
    for (const auto& records : r.Items()) list.Add(WaveEntry(records));
  } else {
    r.NoSuchProperty();
  }
}

// Takes the form as well, because the option identifiers are kept there as text and not in the
// sound component.
void ApplySound(engine::TDXSound& sound, TFormDesign& form, const TDesignProperty& p) {
  const TRecordContext r("DXSound1", p);
  if (p.Name == "AutoInitialize") {
    sound.AutoInitialize = r.Boolean();
  } else if (p.Name == "Options") {
    form.SoundOptions = r.Set();
  } else {
    r.NoSuchProperty();
  }
}

// For a component without stored settings: its bare presence is accepted, as this is called only
// when there is a record, and then it throws.
void ApplyNothing(std::string_view owner, const TDesignProperty& p) {
  TRecordContext(owner, p).NoSuchProperty();
}

}  // namespace

TFormDesign ApplyForm1Design(const TForm1Components& c, std::span<const uint8_t> stream) {
  const TDesignObject root = ReadDesignStream(stream);
  // Checked before anything is applied, so a design for another form leaves the components as they
  // were.
  if (root.ClassName != "TForm1" || root.Name != "Form1") {
    throw EComponentError("Error reading " + root.Name + ": Class " + root.ClassName +
                          " not found");
  }
  TFormDesign form;
  // The form's own records come first even where the stream mixes them with children, since the
  // reader keeps the two in separate lists.
  for (const TDesignProperty& p : root.Properties) ApplyForm(form, p);

  for (const TDesignObject& child : root.Children) {
    const auto each = [&](auto&& apply) {
      for (const TDesignProperty& p : child.Properties) apply(p);
    };
    const auto is = [&](std::string_view name, std::string_view class_name) {
      // Both must match. A TDXTimer named DXTimer2 ends in the last branch below, with "Class
      // TDXTimer not found".
      return child.Name == name && child.ClassName == class_name;
    };
    // The reader accepts objects at any level up to its depth limit, but the components here have
    // none inside them, so nested ones are refused instead of being dropped silently.
    if (!child.Children.empty()) {
      throw EComponentError("Error reading Form1." + child.Name + ": Invalid stream format");
    }
    // A component absent from the stream is no error and keeps the settings it had.
    if (is("DXDraw1", "TDXDraw")) {
      each([&](const TDesignProperty& p) { ApplyDraw(c.DXDraw1, p); });
    } else if (is("DXTimer1", "TDXTimer")) {
      each([&](const TDesignProperty& p) { ApplyTimer(c.DXTimer1, p); });
    } else if (is("DXImageList1", "TDXImageList")) {
      each([&](const TDesignProperty& p) { ApplyImageList(c.DXImageList1, p); });
    } else if (is("DXInput1", "TDXInput")) {
      each([&](const TDesignProperty& p) { ApplyInput(c.DXInput1, p); });
    } else if (is("DXSpriteEngine1", "TDXSpriteEngine")) {
      each([&](const TDesignProperty& p) { ApplyNothing("DXSpriteEngine1", p); });
    } else if (is("DXWaveList1", "TDXWaveList")) {
      each([&](const TDesignProperty& p) { ApplyWaveList(c.DXWaveList1, p); });
    } else if (is("DXSound1", "TDXSound")) {
      each([&](const TDesignProperty& p) { ApplySound(c.DXSound1, form, p); });
    } else {
      throw EComponentError("Error reading Form1." + child.Name + ": Class " + child.ClassName +
                            " not found");
    }
  }
  return form;
}

// The bytes are linked into the program, so views into them stay valid for as long as it runs.
std::span<const uint8_t> StoredForm1Design() {
  return {stickpuff_form1_design, stickpuff_form1_design_size};
}

TFormDesign LoadForm1Design(const TForm1Components& components) {
  return ApplyForm1Design(components, StoredForm1Design());
}

}  // namespace stickpuff::assets

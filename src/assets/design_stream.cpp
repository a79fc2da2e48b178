/*
 * Turns a byte stream into a tree by recursive descent: one cursor moves forward through the span,
 * and every read takes its bytes through the same bounds check. ReadDesignStream checks signature
 * and version, reads the root object at depth 0 and then requires the cursor to stand at the end.
 * Objects, properties and items call one another and pass the depth along, so both kinds of
 * nesting share one limit. A failed check throws, so the caller gets a whole tree or none.
 */
#include "assets/design_stream.h"

#include <cstddef>
#include <cstring>

#include "assets/design_format.h"
#include "engine/component_error.h"

namespace stickpuff::assets {
namespace {

class TStreamReader {
 public:
  explicit TStreamReader(std::span<const uint8_t> stream) : stream_(stream) {}

  [[noreturn]] static void Invalid() { throw engine::EComponentError("Invalid stream format"); }

  bool AtEnd() const { return at_ == stream_.size(); }

  std::span<const uint8_t> Bytes(size_t count) {
    // Compares with what is left instead of adding count to at_, a sum that could wrap. at_ never
    // passes the size, so the subtraction stays at zero or above.
    if (count > stream_.size() - at_) Invalid();
    const auto bytes = stream_.subspan(at_, count);
    at_ += count;
    return bytes;
  }
  uint8_t U8() { return Bytes(1)[0]; }
  uint16_t U16() {
    const auto b = Bytes(2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  uint32_t U32() {
    const auto b = Bytes(4);
    // Each byte is widened before the shift, since as an int a byte of 0x80 or more shifted by 24
    // would reach the sign bit. Bytes 01 02 00 00 give 513.
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  }
  std::string Text(size_t length) {
    const auto b = Bytes(length);
    return std::string(b.begin(), b.end());
  }
  std::string Name() { return Text(U8()); }

  // The entries of an object, up to and including its kEnd.
  void ReadObjectBody(TDesignObject& object, int depth) {
    for (;;) {
      const uint8_t record = U8();
      if (record == design::kEnd) return;
      if (record == design::kObject) {
        object.Children.push_back(ReadObject(depth + 1));
      } else {
        // Any other byte goes on as a property type; ReadProperty refuses an unknown one, kItem
        // included.
        object.Properties.push_back(ReadProperty(record, depth));
      }
    }
  }

  TDesignObject ReadObject(int depth) {
    // The root is at depth 0, so a chain of 17 objects is read and an 18th is refused.
    if (depth > design::kMaxDepth) Invalid();
    TDesignObject object;
    object.ClassName = Name();
    object.Name = Name();
    ReadObjectBody(object, depth);
    return object;
  }

  TDesignProperty ReadProperty(uint8_t record, int depth) {
    TDesignProperty p;
    p.Name = Name();
    switch (record) {
      case design::kInteger:
        p.Kind = TValueKind::Integer;
        p.Integer = static_cast<int32_t>(U32());
        break;
      case design::kFalse:
      case design::kTrue:
        p.Kind = TValueKind::Boolean;
        p.Boolean = record == design::kTrue;
        break;
      case design::kString:
        p.Kind = TValueKind::String;
        p.Text = Text(U16());
        break;
      case design::kIdent:
        p.Kind = TValueKind::Ident;
        p.Text = Name();
        break;
      case design::kSet: {
        p.Kind = TValueKind::Set;
        const uint8_t count = U8();
        for (uint8_t i = 0; i < count; ++i) p.Set.push_back(Name());
        break;
      }
      case design::kBinary:
        p.Kind = TValueKind::Binary;
        p.Binary = Bytes(U32());
        break;
      case design::kCollection:
        p.Kind = TValueKind::Collection;
        ReadItems(p, depth + 1);
        break;
      default:
        Invalid();
    }
    return p;
  }

  void ReadItems(TDesignProperty& collection, int depth) {
    if (depth > design::kMaxDepth) Invalid();
    for (;;) {
      const uint8_t record = U8();
      if (record == design::kEnd) return;
      if (record != design::kItem) Invalid();
      // The reference stays valid while the item fills, because nested collections grow their own
      // Items and not this one.
      auto& item = collection.Items.emplace_back();
      for (;;) {
        const uint8_t entry = U8();
        if (entry == design::kEnd) break;
        if (entry == design::kObject || entry == design::kItem) Invalid();
        item.push_back(ReadProperty(entry, depth));
      }
    }
  }

 private:
  std::span<const uint8_t> stream_;
  size_t at_ = 0;
};

}  // namespace

TDesignObject ReadDesignStream(std::span<const uint8_t> stream) {
  TStreamReader reader(stream);
  const auto signature = reader.Bytes(sizeof design::kSignature);
  if (std::memcmp(signature.data(), design::kSignature, sizeof design::kSignature) != 0) {
    TStreamReader::Invalid();
  }
  if (reader.U8() != design::kVersion) TStreamReader::Invalid();
  TDesignObject root = reader.ReadObject(0);
  if (!reader.AtEnd()) TStreamReader::Invalid();
  return root;
}

}  // namespace stickpuff::assets

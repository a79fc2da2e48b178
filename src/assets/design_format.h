#pragma once
// Layout of a stored form design: a window and its components, each a list of
// named, typed property records in the order in which they are applied. The
// asset generator writes it at build time; ReadDesignStream reads it back.
// Header-only so that the generator, which runs before the game library is
// built, can share the constants without linking the library.
//
//   stream     := "SPFD" version:u8 object
//   object     := class:name name:name entry* kEnd
//   entry      := kObject object                      a child component
//               | kInteger  prop:name value:i32
//               | kFalse    prop:name | kTrue prop:name
//               | kString   prop:name length:u16 bytes
//               | kIdent    prop:name ident:name       an enumeration value or a reference
//               | kSet      prop:name count:u8 ident:name*
//               | kBinary   prop:name length:u32 bytes
//               | kCollection prop:name (kItem entry* kEnd)* kEnd
//   name       := length:u8 bytes
//
// All integers are little-endian. Nothing is aligned or padded.

#include <cstdint>

namespace stickpuff::assets::design {

inline constexpr char kSignature[4] = {'S', 'P', 'F', 'D'};
inline constexpr uint8_t kVersion = 1;

enum TRecord : uint8_t {
  kEnd = 0x00,
  kObject = 0x01,
  kInteger = 0x02,
  kFalse = 0x03,
  kTrue = 0x04,
  kString = 0x05,
  kIdent = 0x06,
  kSet = 0x07,
  kBinary = 0x08,
  kCollection = 0x09,
  kItem = 0x0A,
};

// Objects inside objects, and items inside collections, nest at most this deep:
// the reader recurses, and a stream of nested openers must not exhaust the stack.
inline constexpr int kMaxDepth = 16;

}  // namespace stickpuff::assets::design

#include "settings/utf8_text.h"

#include <array>

namespace stickpuff::settings {
namespace {

// The length of the UTF-8 character that `text` begins with, with its code
// point; 0 when the bytes there are not one.
size_t CharacterAt(std::string_view text, char32_t& code_point) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  // By the number of bytes: the lead byte's marker, its payload bits, and the
  // least code point that needs that many (below it the form is overlong).
  struct TForm {
    unsigned char marker_mask;
    unsigned char marker;
    char32_t least;
  };
  constexpr std::array<TForm, 3> kForms = {
      {{0xE0, 0xC0, 0x80}, {0xF0, 0xE0, 0x800}, {0xF8, 0xF0, 0x10000}}};
  for (size_t i = 0; i < kForms.size(); ++i) {
    const TForm& form = kForms[i];
    if ((lead & form.marker_mask) != form.marker) continue;
    const size_t length = i + 2;
    if (text.size() < length) return 0;
    char32_t value = lead & static_cast<unsigned char>(~form.marker_mask);
    for (size_t k = 1; k < length; ++k) {
      if ((byte(k) & 0xC0) != 0x80) return 0;
      value = (value << 6) | (byte(k) & 0x3F);
    }
    if (value < form.least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    code_point = value;
    return length;
  }
  return 0;  // a continuation byte, or a lead byte no character has
}

bool IsControl(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

}  // namespace

bool IsUtf8(std::string_view text) {
  char32_t code_point = 0;
  for (size_t length = 0; !text.empty(); text.remove_prefix(length)) {
    length = CharacterAt(text, code_point);
    if (length == 0) return false;
  }
  return true;
}

bool IsPrintableUtf8(std::string_view text) {
  char32_t code_point = 0;
  for (size_t length = 0; !text.empty(); text.remove_prefix(length)) {
    length = CharacterAt(text, code_point);
    if (length == 0 || IsControl(code_point)) return false;
  }
  return true;
}

std::string Printable(std::string_view text) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string printable;
  char32_t code_point = 0;
  for (size_t length = 0; !text.empty(); text.remove_prefix(length)) {
    length = CharacterAt(text, code_point);
    if (length > 0 && !IsControl(code_point)) {
      printable += text.substr(0, length);
    } else {
      // One byte at a time: the next may begin a character.
      length = 1;
      const auto byte = static_cast<unsigned char>(text.front());
      printable += "\\x";
      printable += kDigits[byte >> 4];
      printable += kDigits[byte & 0x0F];
    }
  }
  return printable;
}

std::string Quoted(std::string_view text) {
  // Built up rather than added together, which GCC 12 warns of wrongly (-Wrestrict).
  std::string quoted(1, '\'');
  quoted += Printable(text);
  quoted += '\'';
  return quoted;
}

}  // namespace stickpuff::settings

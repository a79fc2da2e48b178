#pragma once
// The settings file is UTF-8 text, and what the game says about it is one
// line of UTF-8 text (on a terminal, in the error box, on the web page),
// whatever bytes the file really holds.

#include <string>
#include <string_view>

namespace stickpuff::settings {

// Whether `text` is UTF-8 as RFC 3629 has it: every character in its
// shortest form, none a UTF-16 surrogate half, none past U+10FFFF. SDL reads
// key names more loosely ("\xC0\x4C" is a form feed to it), so a name is
// checked here before anything looks it up.
bool IsUtf8(std::string_view text);

// Whether `text` is UTF-8 without control characters (U+0000 to U+001F and
// U+007F to U+009F): what a text editor shows, and the settings file's
// reader keeps, as it is.
bool IsPrintableUtf8(std::string_view text);

// `text` for a message: each byte that is not part of a printable UTF-8
// character written as \xNN.
std::string Printable(std::string_view text);

// Printable(text) in single quotes.
std::string Quoted(std::string_view text);

}  // namespace stickpuff::settings

#pragma once
// Readable names for parameterised cases: "keypad 4" becomes Keypad4.

#include <cctype>
#include <string>

namespace stickpuff::testing {

inline std::string CaseNameFrom(const char* words) {
  std::string name;
  bool word_start = true;
  for (const char* c = words; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c)) == 0) {
      word_start = true;
      continue;
    }
    name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    word_start = false;
  }
  return name;
}

// For INSTANTIATE_TEST_SUITE_P: names a case by its parameter's `Name` or `what`.
struct TCaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    if constexpr (requires { info.param.Name; }) {
      return CaseNameFrom(info.param.Name);
    } else {
      return CaseNameFrom(info.param.what);
    }
  }
};

}  // namespace stickpuff::testing

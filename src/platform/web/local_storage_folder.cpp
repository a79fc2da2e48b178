/*
 * Keeps named texts as entries in the browser's local storage, through small JavaScript functions
 * called from C++. Each of those that touches the storage returns a status number and leaves its
 * text in one shared slot on Module, which StorageText then copies into a C++ string. The next
 * storage call overwrites that slot, so the text must be fetched before it. The class methods turn
 * the status into a result, an empty optional or a std::runtime_error.
 */
#include "platform/web/local_storage_folder.h"

#include <emscripten.h>

#include <stdexcept>

namespace stickpuff::platform::web {
namespace {

// Key puts this in front of a name and StorageList strips it again, so other entries of the same
// storage are passed over.
constexpr const char* kPrefix = "stickpuff.bests/";

// Each call below leaves its answer's text in Module.stickpuffStorageText
// and returns 0 when done (the text: its answer), 1 for no such entry, 2 when
// the browser refused (the text: its message; local storage can be switched
// off, and has a quota).
// clang-format off
EM_JS(int, StorageList, (const char* prefix), {
  try {
    const start = UTF8ToString(prefix);
    const names = [];
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key !== null && key.startsWith(start)) names.push(key.substring(start.length));
    }
    // The names cross to C++ as one text split at line breaks, so a name must not contain one.
    Module.stickpuffStorageText = names.join("\n");
    return 0;
  } catch (error) {
    Module.stickpuffStorageText = String(error.message || error);
    return 2;
  }
});

EM_JS(int, StorageGet, (const char* key), {
  try {
    const value = localStorage.getItem(UTF8ToString(key));
    Module.stickpuffStorageText = value === null ? "" : value;
    // getItem gives null only for a missing entry; an entry holding an empty text still answers 0.
    return value === null ? 1 : 0;
  } catch (error) {
    Module.stickpuffStorageText = String(error.message || error);
    return 2;
  }
});

EM_JS(int, StorageSet, (const char* key, const char* value, int size), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value, size));
    Module.stickpuffStorageText = "";
    return 0;
  } catch (error) {
    Module.stickpuffStorageText = String(error.message || error);
    return 2;
  }
});

EM_JS(int, StorageRemove, (const char* key), {
  try {
    // Removing a key that is not there is no error in local storage, so it also answers 0.
    localStorage.removeItem(UTF8ToString(key));
    Module.stickpuffStorageText = "";
    return 0;
  } catch (error) {
    Module.stickpuffStorageText = String(error.message || error);
    return 2;
  }
});

// Counts UTF-8 bytes, not JavaScript's string units: "é" has length 1 there but takes 2 bytes
// here.
EM_JS(int, StorageTextLength, (), {
  return lengthBytesUTF8(Module.stickpuffStorageText || "");
});

EM_JS(void, StorageCopyText, (char* buffer, int size), {
  stringToUTF8(Module.stickpuffStorageText || "", buffer, size);
});
// clang-format on

// The text the last call left, as UTF-8.
std::string StorageText() {
  const int length = StorageTextLength();
  std::string text(static_cast<size_t>(length) + 1, '\0');  // stringToUTF8 ends it with a 0
  // The size passed includes the closing zero, which the resize then drops.
  StorageCopyText(text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string Key(const std::string& name) {
  return kPrefix + name;
}

}  // namespace

std::string TLocalStorageFolder::Where(const std::string& name) const {
  return "the browser's storage, " + Key(name);
}

std::vector<std::string> TLocalStorageFolder::Names() const {
  if (StorageList(kPrefix) != 0) {
    throw std::runtime_error("the browser's storage cannot be read: " + StorageText());
  }
  std::vector<std::string> names;
  const std::string text = StorageText();
  size_t start = 0;
  // For "a\nb" the first pass takes "a" and moves start to 2; the second finds no break, takes "b"
  // up to the end and moves start to 4, which ends the loop. An empty text gives no names.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::optional<std::string> TLocalStorageFolder::Read(const std::string& name,
                                                     uintmax_t limit) const {
  const int answer = StorageGet(Key(name).c_str());
  if (answer == 1) return std::nullopt;
  // Unlike those of Replace and Remove, the messages thrown here do not name the entry.
  if (answer != 0) throw std::runtime_error("cannot be read: " + StorageText());
  const int length = StorageTextLength();
  // The length is checked before the text is copied out, so an entry over the limit takes no
  // string of that size here.
  if (static_cast<uintmax_t>(length) > limit) {
    throw std::runtime_error("is too large (" + std::to_string(length) + " bytes)");
  }
  return StorageText();
}

void TLocalStorageFolder::Replace(const std::string& name, std::string_view text) {
  const std::string value(text);
  if (StorageSet(Key(name).c_str(), value.c_str(), static_cast<int>(value.size())) != 0) {
    throw std::runtime_error("cannot write " + Where(name) + ": " + StorageText());
  }
}

void TLocalStorageFolder::Remove(const std::string& name) {
  if (StorageRemove(Key(name).c_str()) != 0) {
    throw std::runtime_error("cannot remove " + Where(name) + ": " + StorageText());
  }
}

}  // namespace stickpuff::platform::web

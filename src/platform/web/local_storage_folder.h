#pragma once
// The page's personal bests, kept in the browser's local storage beside the
// page's settings ("stickpuff.settings"): one entry a file, under the key
// "stickpuff.bests/<name>". Local storage is read and written at once, each
// entry whole: a write that does not fit (the browser's quota) fails and
// leaves the entry as it was, so no temporary file and no later sync are
// needed, and nothing is lost when the page is closed right after a best.

#include "replay/bests_folder.h"

namespace stickpuff::platform::web {

class TLocalStorageFolder final : public replay::IBestsFolder {
 public:
  std::string Where(const std::string& name) const override;
  std::vector<std::string> Names() const override;
  std::optional<std::string> Read(const std::string& name, uintmax_t limit) const override;
  void Replace(const std::string& name, std::string_view text) override;
  void Remove(const std::string& name) override;
};

}  // namespace stickpuff::platform::web

#pragma once
// A folder on the disk that keeps the personal bests. A file is replaced by
// writing a new one beside it, under a hidden name of its own, flushing it to
// the disk and renaming it over the old: a crash or a full disk leaves the old
// file whole, or at worst a hidden temporary beside it, never half a best.

#include <filesystem>

#include "replay/bests_folder.h"

namespace stickpuff::platform {

class TDiskFolder final : public replay::IBestsFolder {
 public:
  // The folder need not exist: it is made when the first file is written.
  explicit TDiskFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& Folder() const { return folder_; }

  std::string Where(const std::string& name) const override;
  std::vector<std::string> Names() const override;
  std::optional<std::string> Read(const std::string& name, uintmax_t limit) const override;
  void Replace(const std::string& name, std::string_view text) override;
  void Remove(const std::string& name) override;

 private:
  std::filesystem::path PathOf(const std::string& name) const;

  std::filesystem::path folder_;
};

}  // namespace stickpuff::platform

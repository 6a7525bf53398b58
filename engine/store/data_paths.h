#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The folders and files the app keeps between runs. `Root()` holds the key-value store
// (prefs.json) and `Persistent()`, the folder of save records that a level replay may wipe.
class DataPaths {
 public:
  static constexpr std::string_view kAppFolder = "threadline";

  explicit DataPaths(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Persistent() const { return root_ / "persistent"; }
  std::filesystem::path PrefsFile() const { return root_ / "prefs.json"; }

  // Creates Root() and Persistent() if needed. False (with `error` filled if given) when they
  // cannot be created or a non-folder is in the way. Never throws.
  bool EnsureExists(std::string* error = nullptr) const;

 private:
  std::filesystem::path root_;
};

// Picks the data folder: `explicitDir` (the --data-dir option) when not empty, else
// `<xdgDataHome>/threadline`, else `<home>/.local/share/threadline`. Empty values count as unset and
// a relative XDG_DATA_HOME is ignored, as the XDG base-directory rules ask. Nullopt when none applies.
std::optional<DataPaths> ResolveDataPaths(std::string_view explicitDir, std::string_view xdgDataHome,
                                          std::string_view home);

// The same, reading XDG_DATA_HOME and HOME from the process environment.
std::optional<DataPaths> DataPathsFromEnvironment(std::string_view explicitDir);

}  // namespace engine

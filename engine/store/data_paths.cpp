/*
 * Chooses the folder for the app's data and creates it on request. ResolveDataPaths decides from
 * its arguments alone; DataPathsFromEnvironment only supplies them, and the disk is not touched
 * until EnsureExists.
 */
#include "engine/store/data_paths.h"

#include <cstdlib>
#include <system_error>

namespace engine {

bool DataPaths::EnsureExists(std::string* error) const {
  std::error_code ec;
  std::filesystem::path persistent = Persistent();
  std::filesystem::create_directories(persistent, ec);
  // A second look at the result, so that a non-folder in the way ends as an error even if
  // create_directories reported none.
  if (!ec && !std::filesystem::is_directory(persistent, ec)) {
    ec = std::make_error_code(std::errc::not_a_directory);
  }
  if (ec) {
    if (error != nullptr) {
      *error = "cannot create the data folder " + persistent.string() + ": " + ec.message();
    }
    return false;
  }
  return true;
}

std::optional<DataPaths> ResolveDataPaths(std::string_view explicitDir, std::string_view xdgDataHome,
                                          std::string_view home) {
  if (!explicitDir.empty()) return DataPaths(std::filesystem::path(explicitDir));
  if (!xdgDataHome.empty() && std::filesystem::path(xdgDataHome).is_absolute()) {
    return DataPaths(std::filesystem::path(xdgDataHome) / DataPaths::kAppFolder);
  }
  if (!home.empty()) {
    return DataPaths(std::filesystem::path(home) / ".local" / "share" / DataPaths::kAppFolder);
  }
  return std::nullopt;
}

std::optional<DataPaths> DataPathsFromEnvironment(std::string_view explicitDir) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // getenv returns null for an unset variable, and a string_view must not be built from null.
  return ResolveDataPaths(explicitDir, xdg != nullptr ? xdg : "", home != nullptr ? home : "");
}

}  // namespace engine

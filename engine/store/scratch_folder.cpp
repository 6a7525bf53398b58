/*
 * Makes a uniquely named folder in shared memory, or under the system's temporary folder when that
 * is not writable, and deletes it with its contents on destruction.
 */
#include "engine/store/scratch_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace engine {

namespace {

std::filesystem::path ScratchRoot() {
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0) return shm;
  return std::filesystem::temp_directory_path(ec);
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view prefix) {
  std::string pattern = (ScratchRoot() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so `pattern` holds the real name afterwards.
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace engine

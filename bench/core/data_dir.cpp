#include "bench/core/data_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace bench {

namespace {
// In memory where the machine has a RAM disk: a bench run saves every 2 s of game time, and at
// hundreds of game seconds per second the disk syncs would be timed instead of the game.
std::filesystem::path ScratchRoot() {
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0) return shm;
  return std::filesystem::temp_directory_path();
}
}  // namespace

DataDir::DataDir() {
  std::string pattern = (ScratchRoot() / "threadline-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

DataDir::~DataDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace bench

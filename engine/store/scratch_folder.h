#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// A fresh folder for one throwaway run (an autoplayed level, a benchmark), removed when this is
// destroyed; path() is empty when none could be made. It lives in memory where the machine has
// a RAM disk: such runs save every 2 s of game time at hundreds of game seconds a second, and
// the disk syncs would then cost more than the game.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine

// The key-value store loader and its repair: any file either loads (whole or in part) or is set
// aside, never crashes the game, and what the repaired store writes loads back as the same store,
// needing no repair.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/platform/log.h"
#include "engine/store/key_value_store.h"
#include "game/core/m_coin.h"
#include "game/core/m_level.h"
#include "game/core/store_repair.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr std::string_view kFolderPrefix = "threadline-store-fuzz-";

// One folder for the whole fuzzing process, emptied for each input; in memory where there is a
// memory file system, since every save syncs the disk. libFuzzer ends without exit handlers, so
// each process clears the folders of processes that have ended.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                          : std::filesystem::temp_directory_path();
    for (const auto& entry : std::filesystem::directory_iterator(base)) {
      std::string name = entry.path().filename().string();
      if (!name.starts_with(kFolderPrefix)) continue;
      const long pid = std::strtol(name.c_str() + kFolderPrefix.size(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
      }
    }
    std::filesystem::path own = base / (std::string(kFolderPrefix) + std::to_string(::getpid()));
    std::filesystem::create_directories(own);
    return own;
  }();
  return folder;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saves everything the store holds, whether or not it changed since the load.
void SaveAll(engine::KeyValueStore& store) {
  store.SetInt("~", 0);
  store.DeleteKey("~");
  FUZZ_REQUIRE(store.Save());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = Folder();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
  const std::filesystem::path file = folder / "prefs.json";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  engine::Log log;
  log.SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
  engine::KeyValueStore store(file, log);
  if (!store.Load(game::RepairStore)) {
    // Content that is not a store is kept aside, never read in part.
    FUZZ_REQUIRE(std::filesystem::exists(folder / "prefs.json.bad"));
    FUZZ_REQUIRE(!std::filesystem::exists(file));
    return 0;
  }
  using Type = engine::KeyValueStore::Type;
  const std::string_view coin = game::M_Coin::kCoinKey;
  const std::string_view level = game::M_Level::kLevelKey;
  FUZZ_REQUIRE(!store.HasKey(coin) || (store.TypeOf(coin) == Type::Int && store.GetInt(coin) >= 0));
  FUZZ_REQUIRE(!store.HasKey(level) || (store.TypeOf(level) == Type::Int && store.GetInt(level) >= 1));

  SaveAll(store);
  const std::string written = ReadAll(file);
  engine::KeyValueStore reloaded(file, log);
  const std::size_t lines = log.Lines().size();
  FUZZ_REQUIRE(reloaded.Load());
  FUZZ_REQUIRE(log.Lines().size() == lines);  // nothing dropped or given twice
  const engine::KeyValueStore::Repairs again = game::RepairStore(reloaded);
  FUZZ_REQUIRE(again.unusable.empty() && again.changed.empty());
  SaveAll(reloaded);
  FUZZ_REQUIRE(ReadAll(file) == written);
  return 0;
}

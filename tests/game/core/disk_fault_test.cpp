// A disk that fails under a running game: the data folder turns read-only or fills up, the save
// folder goes missing or a file takes its place. The game plays on, says what failed and where
// (one distinct line), keeps the last good files as they were and saves again once the disk is back.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/store/record_file.h"
#include "engine/ui/text.h"
#include "game/core/m_coin.h"
#include "game/core/process.h"
#include "tests/game/core/shell_fixture.h"

namespace shell_test {
namespace {

using game::NormalData;
using game::Process;

// The save folder (persistent/) missing or a file in its place fails the record's write, and with
// it the store's, which is one commit with it.
enum class Fault { ReadOnly, Full, FolderMissing, FolderIsAFile };

class DiskFault : public ShellTest, public ::testing::WithParamInterface<Fault> {
 protected:
  void SetUp() override {
    // A small memory file system of its own where the machine allows it (it can be made read-only
    // and be filled); elsewhere the fault is made with what an unprivileged process has.
    mounted_ = ::mount("tmpfs", DataDir().c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  void TearDown() override {
    ShellTest::TearDown();
    Lift();
    if (mounted_) ::umount(DataDir().c_str());
  }

  // False when this machine cannot make the fault.
  bool Make() {
    switch (GetParam()) {
      case Fault::ReadOnly:
        if (mounted_) return ::mount("tmpfs", DataDir().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k") == 0;
        if (::geteuid() == 0) return false;  // permissions do not stop root
        std::filesystem::permissions(DataDir(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        std::filesystem::permissions(DataDir() / "persistent", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        return true;
      case Fault::Full:
        if (mounted_) {
          std::ofstream filler(DataDir() / "filler", std::ios::binary);
          const std::string block(4096, 'x');
          while (filler.write(block.data(), block.size())) {
          }
          return true;
        }
        // No file system to fill: a file size limit fails the same writes (EFBIG, not ENOSPC).
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &limit_);
        {
          rlimit low = limit_;
          low.rlim_cur = 16;
          ::setrlimit(RLIMIT_FSIZE, &low);
        }
        limited_ = true;
        return true;
      case Fault::FolderMissing:
      case Fault::FolderIsAFile:
        std::filesystem::rename(DataDir() / "persistent", MovedFolder());
        if (GetParam() == Fault::FolderIsAFile) std::ofstream(DataDir() / "persistent") << "in the way";
        return true;
    }
    return false;
  }

  void Lift() {
    switch (GetParam()) {
      case Fault::ReadOnly:
        if (mounted_) {
          ::mount("tmpfs", DataDir().c_str(), "tmpfs", MS_REMOUNT, "size=256k");
        } else if (::geteuid() != 0) {
          std::filesystem::permissions(DataDir(), std::filesystem::perms::owner_all);
          std::filesystem::permissions(DataDir() / "persistent", std::filesystem::perms::owner_all);
        }
        break;
      case Fault::Full:
        std::filesystem::remove(DataDir() / "filler");
        if (limited_) ::setrlimit(RLIMIT_FSIZE, &limit_);
        limited_ = false;
        break;
      case Fault::FolderMissing:
      case Fault::FolderIsAFile:
        if (!std::filesystem::exists(MovedFolder())) break;
        std::filesystem::remove(DataDir() / "persistent");
        std::filesystem::rename(MovedFolder(), DataDir() / "persistent");
        break;
    }
  }

  std::filesystem::path MovedFolder() const { return DataDir() / "persistent.away"; }
  // Where the record written before the fault is while the fault lasts.
  std::filesystem::path GoodRecord() const {
    return GetParam() == Fault::ReadOnly || GetParam() == Fault::Full ? SaveFile() : MovedFolder() / "normal0.json";
  }

  std::set<std::string> ErrorTexts() {
    std::set<std::string> texts;
    for (const engine::LogLine& line : world().log().Lines()) {
      if (line.level == engine::LogLevel::Error) texts.insert(line.text);
    }
    return texts;
  }

  bool mounted_ = false;
  bool limited_ = false;
  rlimit limit_{};
};

TEST_P(DiskFault, TheGamePlaysOnSaysOnceWhatFailedKeepsTheGoodFilesAndSavesAgain) {
  Start();
  game::M_Coin::GetCoin(world(), 100);
  StepSeconds(Process::kAutosaveSeconds + 0.1f);
  const std::string goodStore = ReadText(PrefsFile());
  const std::string goodRecord = ReadText(SaveFile());
  ASSERT_NE(goodStore.find("\"Coin\": 100"), std::string::npos);

  if (!Make()) GTEST_SKIP() << "this machine cannot make the fault (no tmpfs mount, running as root)";
  game::M_Coin::GetCoin(world(), 50);
  Process::normalData->itemDesk[0] = 0;
  StepSeconds(5 * Process::kAutosaveSeconds + 0.1f);  // five autosaves fail
  std::set<std::string> errors = ErrorTexts();
  ASSERT_EQ(errors.size(), 1u) << *errors.begin();
  const std::string& error = *errors.begin();
  EXPECT_NE(error.find(DataDir().string()), std::string::npos) << error;  // where
  EXPECT_NE(error.find("cannot "), std::string::npos) << error;           // what
  EXPECT_EQ(CoinLabel()->text, "150");                                    // and play went on

  // The store is held with the record it is one commit with.
  EXPECT_EQ(ReadText(PrefsFile()), goodStore);
  EXPECT_EQ(ReadText(GoodRecord()), goodRecord);
  Lift();
  StepSeconds(Process::kAutosaveSeconds + 0.1f);
  EXPECT_NE(ReadText(PrefsFile()).find("\"Coin\": 150"), std::string::npos);
  NormalData expected;
  expected.itemDesk[0] = 0;
  EXPECT_EQ(ReadText(SaveFile()), engine::RecordToJson(expected));
  EXPECT_TRUE(world().log().Contains("Saved again after"));
}

std::string FaultName(const ::testing::TestParamInfo<Fault>& info) {
  switch (info.param) {
    case Fault::ReadOnly:
      return "ReadOnly";
    case Fault::Full:
      return "Full";
    case Fault::FolderMissing:
      return "FolderMissing";
    case Fault::FolderIsAFile:
      return "FolderIsAFile";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFault,
                         ::testing::Values(Fault::ReadOnly, Fault::Full, Fault::FolderMissing, Fault::FolderIsAFile),
                         FaultName);

}  // namespace
}  // namespace shell_test

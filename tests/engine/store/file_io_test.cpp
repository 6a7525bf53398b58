/*
 * Checks the file helpers against a real temporary folder: replacing a file atomically, reading
 * with a size limit and a status, keeping copies of a bad file, and clearing leftover temporaries.
 * Each test compares the folder's list of names as well as file contents where stray or lost files
 * matter. Failures are provoked with real obstacles, such as a folder in a file's place or removed
 * permissions, so the results depend on the operating system's own errors.
 */
#include "engine/store/file_io.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/engine/store/temp_folder.h"

namespace engine {
namespace {

using store_test::ReadBytes;
using store_test::TempFolder;
using store_test::WriteBytes;

TEST(StoreFileIo, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
  TempFolder folder;
  auto file = folder / "prefs.json";
  // The old content is 43 bytes and the new one 10, so writing over it without cutting the file
  // short would leave an old tail behind.
  WriteBytes(file, "old content that is longer than the new one");
  const std::string bytes("new\0bytes\n", 10);  // embedded NUL: the length is what counts
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(file, bytes, &error)) << error;
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"prefs.json"});

  std::string read;
  ASSERT_TRUE(ReadTextFile(file, read));
  EXPECT_EQ(read, bytes);
}

TEST(StoreFileIo, FailedWriteLeavesTargetAndFolderAsTheyWere) {
  TempFolder folder;
  // A non-empty folder in the target's place: the temporary file is written, the rename fails.
  auto target = folder / "prefs.json";
  std::filesystem::create_directory(target);
  WriteBytes(target / "inside", "kept");
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(target, "new", &error));
  EXPECT_NE(error.find("prefs.json"), std::string::npos) << error;
  // The same single name as before: the temporary file was removed after the rename failed.
  EXPECT_EQ(folder.Names(), std::set<std::string>{"prefs.json"});
  EXPECT_EQ(ReadBytes(target / "inside"), "kept");

  // No folder at all: fails before any file exists.
  error.clear();
  EXPECT_FALSE(WriteFileAtomic(folder / "missing" / "prefs.json", "new", &error));
  EXPECT_FALSE(error.empty());
  // The error text is optional, also when the write fails.
  EXPECT_FALSE(WriteFileAtomic(folder / "missing" / "prefs.json", "new", nullptr));
}

TEST(StoreFileIo, ReadFailsForMissingFilesAndFolders) {
  TempFolder folder;
  // Starts with text in it to show that a failed read empties the output instead of leaving old
  // data that could pass for the file's content.
  std::string out = "stale";
  EXPECT_EQ(ReadTextFile(folder / "nothing", out).status, ReadStatus::Missing);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ReadTextFile(folder.Path(), out).status, ReadStatus::Failed);
  EXPECT_EQ(ReadTextFile(folder / "nothing" / "below", out).status, ReadStatus::Missing);
  WriteBytes(folder / "file", "x");
  EXPECT_EQ(ReadTextFile(folder / "file" / "below", out).status, ReadStatus::Failed);  // a file as the folder
  WriteBytes(folder / "limit", std::string(100, 'x'));
  // The limit is inclusive: 100 bytes pass with a limit of 100. With 99 the read is refused and
  // the output is empty, not the first 99 bytes.
  EXPECT_TRUE(ReadTextFile(folder / "limit", out, 100));
  EXPECT_EQ(ReadTextFile(folder / "limit", out, 99).status, ReadStatus::TooLarge);
  EXPECT_TRUE(out.empty());
  WriteBytes(folder / "empty", "");
  EXPECT_TRUE(ReadTextFile(folder / "empty", out));
  EXPECT_TRUE(out.empty());

  // An I/O error in the middle of a read: this regular file answers every read with EIO.
  ReadResult ioError = ReadTextFile("/proc/self/mem", out);
  EXPECT_EQ(ioError.status, ReadStatus::Failed);
  EXPECT_NE(ioError.error.find("Input/output error"), std::string::npos) << ioError.error;
  if (::geteuid() != 0) {  // permissions do not stop root
    WriteBytes(folder / "locked", "{}");
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::none);
    ReadResult denied = ReadTextFile(folder / "locked", out);
    EXPECT_EQ(denied.status, ReadStatus::Failed);
    EXPECT_NE(denied.error.find("Permission denied"), std::string::npos) << denied.error;
  }
}

TEST(StoreFileIo, KeepAsideKeepsEachCopyUpToTheBound) {
  TempFolder folder;
  auto file = folder / "prefs.json";
  // Two rounds more than the bound, so the oldest copies have to drop out. With a bound of 3 there
  // would be five rounds: the plain name holds "bad 5", number 2 "bad 4" and number 3 "bad 3",
  // which is 5 - 3 + 1.
  for (int i = 1; i <= kKeptAsideCopies + 2; ++i) {
    // Written anew each round because KeepAside moves the file away rather than copying it.
    WriteBytes(file, "bad " + std::to_string(i));
    ASSERT_TRUE(KeepAside(file, ".bad"));
  }
  // The newest under the plain name, older ones numbered, the oldest beyond the bound gone.
  std::set<std::string> expected{"prefs.json.bad"};
  for (int copy = 2; copy <= kKeptAsideCopies; ++copy) expected.insert("prefs.json.bad." + std::to_string(copy));
  EXPECT_EQ(folder.Names(), expected);
  const int newest = kKeptAsideCopies + 2;
  EXPECT_EQ(ReadBytes(folder / "prefs.json.bad"), "bad " + std::to_string(newest));
  EXPECT_EQ(ReadBytes(folder / ("prefs.json.bad." + std::to_string(kKeptAsideCopies))),
            "bad " + std::to_string(newest - kKeptAsideCopies + 1));

  std::string error;
  EXPECT_FALSE(KeepAside(file, ".bad", &error));  // nothing left to move
  EXPECT_FALSE(error.empty());
  // The failed call must not have shifted or dropped the copies already kept.
  EXPECT_EQ(folder.Names(), expected);
}

TEST(StoreFileIo, StaleTemporariesOfOurOwnNamingAreRemoved) {
  TempFolder folder;
  auto file = folder / "prefs.json";
  WriteBytes(file, "kept");
  // Only a leading dot, the target's full name, another dot and exactly six letters or digits
  // count as ours. The others each miss in one way: a longer target name, too short an ending, a
  // hyphen in it, another file's name, or no leading dot.
  for (const char* name : {".prefs.json.a1B2c3", ".prefs.json.ZZZZZZ", ".prefs.json.pending.q9W8e7", ".prefs.json.x",
                           ".prefs.json.abc-ef", ".other.json.a1B2c3", "prefs.json.a1B2c3"}) {
    WriteBytes(folder / name, "left by a kill");
  }
  std::vector<std::string> removed = RemoveStaleTemporaries(file);
  EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()),
            (std::set<std::string>{".prefs.json.a1B2c3", ".prefs.json.ZZZZZZ"}));
  // Compares the folder itself too, since the returned list only tells what was reported as
  // removed.
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"prefs.json", ".prefs.json.pending.q9W8e7", ".prefs.json.x",
                                                   ".prefs.json.abc-ef", ".other.json.a1B2c3", "prefs.json.a1B2c3"}));
  EXPECT_EQ(ReadBytes(file), "kept");
}

}  // namespace
}  // namespace engine

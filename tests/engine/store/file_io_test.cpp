#include "engine/store/file_io.h"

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
  EXPECT_EQ(folder.Names(), std::set<std::string>{"prefs.json"});
  EXPECT_EQ(ReadBytes(target / "inside"), "kept");

  // No folder at all: fails before any file exists.
  error.clear();
  EXPECT_FALSE(WriteFileAtomic(folder / "missing" / "prefs.json", "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WriteFileAtomic(folder / "missing" / "prefs.json", "new", nullptr));
}

TEST(StoreFileIo, ReadFailsForMissingFilesAndFolders) {
  TempFolder folder;
  std::string out = "stale";
  EXPECT_FALSE(ReadTextFile(folder / "nothing", out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(ReadTextFile(folder.Path(), out));
  WriteBytes(folder / "empty", "");
  EXPECT_TRUE(ReadTextFile(folder / "empty", out));
  EXPECT_TRUE(out.empty());
}

TEST(StoreFileIo, KeepAsideReplacesAnOlderCopy) {
  TempFolder folder;
  auto file = folder / "prefs.json";
  WriteBytes(file, "second bad");
  WriteBytes(folder / "prefs.json.bad", "first bad");
  EXPECT_TRUE(KeepAside(file, ".bad"));
  EXPECT_EQ(folder.Names(), std::set<std::string>{"prefs.json.bad"});
  EXPECT_EQ(ReadBytes(folder / "prefs.json.bad"), "second bad");

  std::string error;
  EXPECT_FALSE(KeepAside(file, ".bad", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine

#include "engine/store/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Two runs at once get folders of their own, and what a run wrote goes with its folder.
TEST(ScratchFolder, EachRunGetsItsOwnFolderRemovedWithEverythingInIt) {
  std::filesystem::path first;
  {
    engine::ScratchFolder a("threadline-test");
    engine::ScratchFolder b("threadline-test");
    ASSERT_FALSE(a.path().empty());
    ASSERT_FALSE(b.path().empty());
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(std::filesystem::is_directory(a.path()));
    std::filesystem::create_directories(a.path() / "persistent");
    std::ofstream(a.path() / "persistent" / "record.json") << "{}";
    first = a.path();
  }
  EXPECT_FALSE(std::filesystem::exists(first));
}

}  // namespace

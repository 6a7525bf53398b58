/*
 * Checks how the data folder is chosen from an explicit setting and the environment, which paths
 * are derived from it, and how its folders are created. Choosing is tested as a pure function over
 * strings first, then once through the real environment. The tests that touch the disk work inside
 * a temporary folder.
 */
#include "engine/store/data_paths.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "tests/engine/store/temp_folder.h"

namespace engine {
namespace {

// An explicit folder is used exactly as given, even a relative one. The other two sources get the
// application's own folder added, and a relative XDG path is skipped in favour of home.
TEST(StoreDataPaths, ResolutionOrder) {
  struct Case {
    const char* name;
    const char* explicitDir;
    const char* xdg;
    const char* home;
    const char* expected;  // nullptr: no folder can be chosen
  };
  const Case cases[] = {
      {"explicit dir wins", "/games/tl", "/xdg", "/home/ann", "/games/tl"},
      {"relative explicit dir kept", "data", "/xdg", "/home/ann", "data"},
      {"xdg data home", "", "/xdg", "/home/ann", "/xdg/threadline"},
      {"only home", "", "", "/home/ann", "/home/ann/.local/share/threadline"},
      {"relative xdg ignored", "", "xdg", "/home/ann", "/home/ann/.local/share/threadline"},
      {"nothing set", "", "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto paths = ResolveDataPaths(c.explicitDir, c.xdg, c.home);
    if (c.expected == nullptr) {
      EXPECT_FALSE(paths.has_value());
      continue;
    }
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(paths->Root(), std::filesystem::path(c.expected));
  }
}

TEST(StoreDataPaths, StoreFileSitsBesideThePersistentFolder) {
  DataPaths paths("/data");
  EXPECT_EQ(paths.Persistent(), std::filesystem::path("/data/persistent"));
  EXPECT_EQ(paths.PrefsFile(), std::filesystem::path("/data/prefs.json"));
}

TEST(StoreDataPaths, EnvironmentIsRead) {
  store_test::TempFolder folder;
  const char* oldXdg = getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  std::string saved = oldXdg != nullptr ? oldXdg : "";
  setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
  auto paths = DataPathsFromEnvironment("");
  auto explicitPaths = DataPathsFromEnvironment("/chosen");
  // Put back before any assertion, since a failing ASSERT leaves the test at once and later tests
  // would see the changed variable. A variable that was not set is removed, not set to nothing.
  if (oldXdg != nullptr) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  ASSERT_TRUE(paths.has_value());
  EXPECT_EQ(paths->Root(), folder.Path() / "threadline");
  ASSERT_TRUE(explicitPaths.has_value());
  EXPECT_EQ(explicitPaths->Root(), std::filesystem::path("/chosen"));
}

TEST(StoreDataPaths, EnsureExistsCreatesFoldersOrReportsWhyNot) {
  store_test::TempFolder folder;
  // Neither "deep" nor "threadline" exists yet, so missing parents have to be created too.
  DataPaths paths(folder / "deep" / "threadline");
  std::string error;
  ASSERT_TRUE(paths.EnsureExists(&error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(paths.Persistent()));
  EXPECT_TRUE(paths.EnsureExists());  // already there

  store_test::WriteBytes(folder / "file", "x");
  // A regular file stands where a parent folder is needed, and the message must name the path.
  DataPaths blocked(folder / "file" / "threadline");
  EXPECT_FALSE(blocked.EnsureExists(&error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;

  // Here the root is fine but a file occupies the name of the persistent folder. Something being
  // there is not enough; it must be a folder.
  std::filesystem::create_directory(folder / "root");
  store_test::WriteBytes(folder / "root" / "persistent", "not a folder");
  EXPECT_FALSE(DataPaths(folder / "root").EnsureExists());
}

}  // namespace
}  // namespace engine

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The money folder holds piles and payments; the characters (thieves among them) live in
// game/npc and use the piles, never the other way round, so the two folders form no cycle.
TEST(MoneyFolder, IncludesNothingOfTheCharacters) {
  const std::filesystem::path folder = std::filesystem::path(THREADLINE_SOURCE_DIR) / "game" / "money";
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  std::vector<std::string> found;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("#include \"game/npc/", 0) == 0) found.push_back(entry.path().filename().string() + ": " + line);
    }
  }
  EXPECT_GT(files, 0);
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

}  // namespace

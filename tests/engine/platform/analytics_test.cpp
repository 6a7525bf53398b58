#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/services.h"

namespace engine {
namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every launch appends to the journal; it keeps the newest lines, so years of daily launches never
// grow it past its bound. A journal already longer than that (written before there was a bound) is
// cut down at the next line.
TEST(LocalAnalyticsJournal, KeepsOnlyTheNewestLines) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "analytics_journal_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "analytics.jsonl";
  const struct {
    std::size_t before;  // lines already in the file
    std::size_t after;
  } cases[] = {{0, 1}, {5, 6}, {LocalAnalytics::kKeptLines - 1, LocalAnalytics::kKeptLines},
               {LocalAnalytics::kKeptLines, LocalAnalytics::kKeptLines},
               {3 * LocalAnalytics::kKeptLines, LocalAnalytics::kKeptLines}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    {
      std::ofstream out(file, std::ios::trunc);
      for (std::size_t i = 0; i < c.before; ++i) out << "{\"old\":" << i << "}\n";
    }
    LocalAnalytics analytics(file.string());
    analytics.SetCustomDimension01("new_user_tag");
    const std::vector<std::string> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), c.after);
    EXPECT_EQ(lines.back(), R"({"event":"custom_dimension_01","value":"new_user_tag"})");
    if (c.after > 1) {
      EXPECT_EQ(lines[lines.size() - 2], "{\"old\":" + std::to_string(c.before - 1) + "}");
    }
    if (c.before >= c.after) {
      EXPECT_EQ(lines.front(), "{\"old\":" + std::to_string(c.before - c.after + 1) + "}");
    }
  }
  // Launch after launch, it stays at its bound.
  for (int launch = 0; launch < 30; ++launch) LocalAnalytics(file.string()).Start();
  EXPECT_EQ(ReadLines(file).size(), LocalAnalytics::kKeptLines);
  EXPECT_FALSE(std::filesystem::exists(folder / "analytics.jsonl.new"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine

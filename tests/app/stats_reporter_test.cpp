// The counts a long run prints (--stats-every): a tick on the period, a settled line after every
// level load, and figures that are the world's own, whichever loop steps the world.
#include "app/stats_reporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/numbers.h"
#include "app/session.h"
#include "engine/core/world.h"
#include "game/core/m_level.h"
#include "tests/support/temp_dir.h"

namespace {

// Expects one complete JSON value on each line. A broken line throws and fails the test, while a
// file that cannot be opened gives an empty list.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Keeps the order of the file, so an index into the result is also an order in time.
std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& lines, const std::string& event) {
  std::vector<nlohmann::json> out;
  for (const auto& line : lines) {
    if (line["event"] == event) out.push_back(line);
  }
  return out;
}

// Runs after the reporter in every frame and keeps the world's counts as the reporter saw them.
struct CountProbe final : engine::WorldSystem {
  // Overwritten in every frame, so it has to be copied in the frame whose counts are wanted.
  app::StatsSample seen;
  void EndOfFrame(engine::World& world) override {
    seen.frame = world.time().frameCount;
    seen.objects = world.objectCount();
    seen.tweens = world.tweens().activeCount();
    seen.tweenCapacity = world.tweens().capacity();
    seen.sequences = world.sequences().running();
    seen.delayedCalls = world.scheduler().pending();
  }
};

TEST(StatsReporter, TicksOnThePeriodAndSettlesAfterEachLevelLoad) {
  testing_support::TempDir data;
  app::Options options;
  options.headless = true;
  options.dataDir = data.path().string();
  options.statsEvery = 5.0;
  options.statsFile = (data.path() / "stats.jsonl").string();
  // Declared outside the block so that it outlives the session, which is gone before the file is
  // read back.
  app::StatsSample atLastLine;  // the world as it was when the latest line was written
  {
    app::Session session(options);
    ASSERT_TRUE(session.Start());
    engine::World& world = session.world();
    // Added after `Start`, which puts the probe behind the reporter. Both then count the same
    // world at the end of the same frame.
    auto& probe = world.AddSystem<CountProbe>();
    std::uintmax_t written = 0;
    auto play = [&](double seconds) {
      for (long f = app::FramesFor(seconds); f > 0; --f) {
        world.Step(app::kScriptedFrameSeconds);
        // A change in file size is how the test notices a new line. This relies on the reporter's
        // output reaching the file within the frame that writes it; otherwise the copied counts
        // would belong to a later frame.
        const std::uintmax_t size = std::filesystem::file_size(options.statsFile);
        if (size != written) atLastLine = probe.seen;
        written = size;
      }
    };
    play(24.0);
    // The load at 24 seconds falls between the ticks at 20 and 25, and the ticks must keep their
    // rhythm across it.
    game::M_Level::NextLevel(world);  // the level replay: a new level object
    // The extra second leaves room for the settled line. Together with the first 24 seconds the
    // run has to end between 35 and 40 for the eight ticks expected below, so a different settle
    // time can change that count.
    play(app::StatsReporter::kSettleSeconds + 1.0);
  }
  const std::vector<nlohmann::json> lines = Lines(options.statsFile);

  const std::vector<nlohmann::json> ticks = Events(lines, "tick");
  ASSERT_EQ(ticks.size(), 8u);  // 0, 5, ... 35 seconds
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    // The tolerance is the same for every tick, so a small delay that added up from one period to
    // the next would fail here.
    EXPECT_NEAR(ticks[i]["time"].get<double>(), 5.0 * static_cast<double>(i), 0.02) << i;
  }
  const std::vector<nlohmann::json> settled = Events(lines, "settled");
  ASSERT_EQ(settled.size(), 2u);
  EXPECT_EQ(settled[0]["level_loads"], 1);
  EXPECT_EQ(settled[1]["level_loads"], 2);
  EXPECT_NEAR(settled[1]["since_load"].get<double>(), app::StatsReporter::kSettleSeconds, 0.02);

  // The last line may be of either event; the counts must match the probe's in both cases.
  const nlohmann::json& last = lines.back();
  EXPECT_EQ(last["frame"].get<std::int64_t>(), atLastLine.frame);
  EXPECT_EQ(last["objects"].get<std::size_t>(), atLastLine.objects);
  // Guards against a comparison of zeros, which would pass if no counts had ever been copied.
  EXPECT_GT(atLastLine.objects, 10u);
  EXPECT_EQ(last["tweens"].get<std::size_t>(), atLastLine.tweens);
  EXPECT_EQ(last["tween_capacity"].get<std::size_t>(), atLastLine.tweenCapacity);
  EXPECT_EQ(last["sequences"].get<std::size_t>(), atLastLine.sequences);
  EXPECT_EQ(last["delayed_calls"].get<std::size_t>(), atLastLine.delayedCalls);
  // Memory use differs between machines and runs, so it only has to be present and positive.
  EXPECT_GT(last["rss_kb"].get<long>(), 0);
}

TEST(StatsReporter, AStatsFileThatCannotBeWrittenStopsTheStart) {
  testing_support::TempDir data;
  app::Options options;
  options.headless = true;
  options.dataDir = data.path().string();
  options.statsEvery = 5.0;
  // The data folder exists but this folder inside it does not, and opening a file for writing does
  // not create its parent folders.
  options.statsFile = (data.path() / "no such folder" / "stats.jsonl").string();
  app::Session session(options);
  EXPECT_FALSE(session.Start());
}

}  // namespace

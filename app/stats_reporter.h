#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/world_system.h"
#include "game/core/m_level.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app {

// What a long run is watched by for leaks: every object, the tween and sequence pools, the delayed
// calls and the resident memory of the process.
struct StatsSample {
  double time = 0.0;  // seconds of play (unscaled game time)
  std::int64_t frame = 0;
  int levelLoads = 0;      // level objects seen so far; the first load counts
  double sinceLoad = 0.0;  // seconds since the latest level load
  std::size_t objects = 0;
  std::size_t tweens = 0;
  std::size_t tweenCapacity = 0;
  std::size_t sequences = 0;
  std::size_t delayedCalls = 0;
  long rssKb = -1;  // -1 where the system does not say
};

// One JSON object on one line: {"event":"tick","time":60.000,...}.
std::string StatsLine(std::string_view event, const StatsSample& sample);

// Resident memory of this process in KiB, -1 when unknown.
long ResidentKilobytes();

// Writes a "tick" line every `everySeconds` of play and a "settled" line kSettleSeconds after each
// level load, so the states right after each replay can be compared. A system of the world, so
// every loop that steps it (script, autoplayer, window) reports alike; the counts are taken as
// each frame ends, before its destroys.
class StatsReporter final : public engine::WorldSystem {
 public:
  // By then the level that was replaced is gone.
  static constexpr double kSettleSeconds = game::M_Level::kOldLevelLifetime + 2.0;

  // Lines go to `file`, or to standard error when it is empty.
  StatsReporter(double everySeconds, const std::string& file);
  // False when the file could not be opened.
  bool ok() const { return out_.good(); }

  void EndOfFrame(engine::World& world) override;
  StatsSample Sample(engine::World& world) const;

 private:
  double every_;
  std::ofstream file_;
  std::ostream& out_;
  double nextTick_ = 0.0;
  int loads_ = 0;
  double loadedAt_ = 0.0;
  bool settledWritten_ = true;
  engine::Ref<engine::GameObject> level_;
};

}  // namespace app

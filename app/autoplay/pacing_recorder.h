#pragma once

#include <unordered_map>
#include <vector>

#include "app/autoplay/pacing_report.h"
#include "engine/core/object.h"

namespace game {
class AICus;
class AIThief;
class AIWorker;
class ItemControl;
class Trigger;
}  // namespace game

namespace app::autoplay {

struct SceneScan;

// Watches one level of a run and writes down what its pacing report holds. It only reads the
// scene, and keeps nothing of it but handles that read empty once their object is gone.
class PacingRecorder {
 public:
  static constexpr double kCoinSampleSeconds = 1.0;

  PacingRecorder(std::string level, std::uint64_t seed);

  // One look at the scene, `time` game seconds into the run, while the player was busy with `task`.
  void Look(const SceneScan& scan, int wallet, Task task, double time);
  // Whether the next-level pad has been paid.
  bool NextLevelPaid() const { return report_.NextLevel().has_value(); }

  // The report with the level's end written in, `time` seconds after its load.
  PacingReport Finish(double time, std::string stop);
  const PacingReport& report() const { return report_; }

 private:
  struct TrackedPad {
    engine::Ref<game::Trigger> pad;
    std::size_t entry;
  };
  struct TrackedWorker {
    engine::Ref<game::AIWorker> worker;
    std::size_t entry;
  };
  struct TrackedItem {
    engine::Ref<game::ItemControl> item;
    game::ItemType kind;
  };

  void LookAtPads(const SceneScan& scan, double time);
  void LookAtItems(const SceneScan& scan);
  void LookAtPeople(const SceneScan& scan, double dt, double time);

  PacingReport report_;
  double lastLook_ = 0.0;
  double nextCoinSample_ = 0.0;
  std::vector<TrackedPad> pads_;
  std::vector<TrackedWorker> workers_;
  std::vector<engine::Ref<game::AICus>> served_;
  std::vector<engine::Ref<game::AIThief>> caught_, escaped_;
  std::unordered_map<const engine::LifeToken*, TrackedItem> items_;
};

}  // namespace app::autoplay

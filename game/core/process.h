#pragma once

#include <memory>

#include "engine/core/component.h"
#include "game/core/save_records.h"

namespace game {

// The save component. It sits in the level template, so each level it belongs to loads the record
// (or creates and saves the defaults) before any station of that level wakes up.
class Process final : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -99;

  // The loaded record; null until a save component has been created. Users change it in place.
  static std::shared_ptr<NormalData> normalData;
  // Set by the level replay: the record in memory belongs to the level being thrown away. It is
  // no longer saved, and the next save component starts from the defaults whatever file it finds.
  static bool startFromDefaults;

  static void ResetStatics();

  // Writes normalData to normal0.json (unless the replay has disowned it).
  void Save();
  // The same, for a loop that must save outside a pause: a browser page can go without one.
  static void SaveRecord(engine::World& world);

  std::string TypeName() const override { return "Process"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  int ExecutionOrder() const override { return kExecutionOrder; }
  void Awake() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/component.h"
#include "game/core/save_records.h"

namespace engine {
class World;
}

namespace game {

// The save component. It sits in the level template, so each level it belongs to loads the record
// (or creates and saves the defaults) before any station of that level wakes up.
//
// The record is bound to the key-value store (BindToStore): every save of either writes both as one
// commit, so the coins and the prices paid with them reach the disk together (docs/durability.md).
class Process final : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -99;
  // Progress reaches the disk at the latest this long after it changed, paused or not.
  static constexpr float kAutosaveSeconds = 2.0f;

  // The loaded record; null until a save component has been created. Users change it in place.
  static std::shared_ptr<NormalData> normalData;
  // Set by the level replay: the record in memory belongs to the level being thrown away. It is
  // no longer saved, and the next save component starts from the defaults whatever file it finds.
  static bool startFromDefaults;

  static void ResetStatics();

  // Makes every save of the world's store write normal0.json with it, from the same moment. The game
  // binds at start-up, before the store is loaded; a save component binds a store that is not yet.
  static void BindToStore(engine::World& world);
  // Writes the store and the record now, as one commit; for the moments progress must not wait
  // for the next autosave (an unlock). False when it did not reach the disk (the reason is logged).
  static bool SaveProgress(engine::World& world);

  // Writes normalData to normal0.json, with the store (unless the replay has disowned it).
  // False when it did not reach the disk or was not written.
  bool Save();

  std::string TypeName() const override { return "Process"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  int ExecutionOrder() const override { return kExecutionOrder; }
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  // True when an autosave would write nothing: this component's last save reached the disk, no
  // save of the store has run since, and neither the record nor the store changed. Checked
  // without building the record's text, so a shop that stands still saves for free.
  bool SavedCopyIsCurrent() const;

  float sinceSave_ = 0.0f;  // unscaled seconds since the last autosave
  std::filesystem::path recordFile_;
  NormalData savedCopy_;               // the record as this component's last successful save left it on disk
  std::uint64_t savedAtSnapshot_ = 0;  // the store's snapshot count just after that save
  bool savedCopyKnown_ = false;
};

}  // namespace game

#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/owned_callbacks.h"

namespace game {

// The worker levels of a level: how many upgrade pads of each worker group have been unlocked.
// Workers subscribe to refreshAI and apply their level whenever it runs.
class AILevelControl final : public engine::Component {
 public:
  static engine::Ref<AILevelControl> aiLevel;  // set by the level's expansion builder
  static void ResetStatics();

  int workLevel1 = 0;  // shelf workers
  int workLevel3 = 0;  // maker workers
  OwnedCallbacks<> refreshAI;

  // The level of the group a worker of `workerType` belongs to (0: shelf workers, else makers).
  int LevelOf(int workerType) const { return workerType == 0 ? workLevel1 : workLevel3; }

  // One more upgrade pad of the group paid (or restored at load): raise its level and tell the workers.
  void RaiseWorkLevel1();
  void RaiseWorkLevel3();
  void ReFreshAI();
  // Publishes this control; the levels are not taken from the arguments.
  void Init(int l1, int l3);

  std::string TypeName() const override { return "AILevelControl"; }
  void DumpFields(engine::FieldWriter& out) const override;
};

}  // namespace game

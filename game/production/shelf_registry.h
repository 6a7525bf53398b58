#pragma once

#include <vector>

#include "engine/core/component.h"

namespace game {

class PutDown;

// Stand-in for the level's AI registry until the npc subsystem brings its own: it numbers the
// shelves in the order they are created, with the same rules (slots sized by the level, no
// registration past the end or without a registry).
class ShelfRegistry final : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -50;

  static engine::Ref<ShelfRegistry> aipos;
  static int addNum;

  std::vector<engine::Ref<PutDown>> desks;  // sized by the level, one entry per shelf place

  static void ResetStatics();

  // Gives the shelf the next shelf number; false when refused.
  bool AddDesk(PutDown& putDown);

  std::string TypeName() const override { return "ShelfRegistry"; }

 protected:
  int ExecutionOrder() const override { return kExecutionOrder; }
  void Awake() override;
};

}  // namespace game

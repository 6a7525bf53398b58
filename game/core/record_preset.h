#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

// For test levels: opens the shop as far as the unlock pads of a real level would, by raising the
// loaded record's customer count and goods on offer to at least these values. Runs right after
// the save component, before any station of its level wakes.
class RecordPreset final : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -98;

  int cusNum = 0;
  float itemUnlock = 0.0f;

  std::string TypeName() const override { return "RecordPreset"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  int ExecutionOrder() const override { return kExecutionOrder; }
  void Awake() override;
};

}  // namespace game

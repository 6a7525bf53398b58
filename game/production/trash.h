#pragma once

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace game {

// The trash bin: a hand standing in it throws its whole stack in; an indicator shows while it is there.
class Trash final : public engine::Component {
 public:
  static constexpr float kIndicatorTime = 0.3f;

  // The indicator: child 0 of child 0 of the bin.
  engine::Transform* Indicator() const;

  std::string TypeName() const override { return "Trash"; }

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void ScaleIndicator(float to);

  engine::Tween scaleT;
};

}  // namespace game

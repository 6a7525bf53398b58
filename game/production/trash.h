#pragma once

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace game {

// The trash bin: a hand standing in it throws its whole stack in; an indicator shows while it is there.
class Trash final : public engine::Component {
 public:
  static constexpr float kIndicatorTime = 0.3f;

  engine::Ref<engine::Transform> indicator;  // handed over by the bin's template

  // The indicator, or null in a faulty template.
  engine::Transform* Indicator() const { return indicator.get(); }

  std::string TypeName() const override { return "Trash"; }

 protected:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void ScaleIndicator(float to);

  engine::Tween scaleT;
};

}  // namespace game

#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

// A single money object lying loose on the floor (a caught thief drops them). The first body
// tagged "Player" that walks into it draws it up and is paid one coin.
class MoneyAddOne final : public engine::Component {
 public:
  static constexpr float kRiseHeight = 4.0f;  // above the body that takes it
  static constexpr float kFlyTime = 0.3f;
  static constexpr engine::vec3 kBodySize{0.12f, 0.04f, 0.06f};   // the money object's own box
  static constexpr engine::vec3 kPickUpSize{0.25f, 0.2f, 0.25f};  // the volume it is taken through

  bool isGet = false;

  // Turns a money object into a loose pick-up: a falling body, its solid box, a trigger box and
  // this component.
  static MoneyAddOne& MakeLoose(engine::GameObject& money);

  std::string TypeName() const override { return "MoneyAddOne"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game

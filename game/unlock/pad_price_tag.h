#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class Trigger;

// While the player walks onto a pad with a thumb still on the screen, the knob can sit on the
// pad's own price: this HUD tag repeats the price beside the character, on the side away from the
// knob. Pads tell it when the player stands on them and steps off.
class PadPriceTag final : public engine::Component {
 public:
  static constexpr float kOffset = 190.0f;  // canvas units from the character's feet

  // Set per build.
  engine::Ref<engine::GameObject> tag;
  engine::Ref<engine::Text> price;
  engine::Ref<engine::RectTransform> canvas;

  void Stand(Trigger& pad);
  void Leave(const Trigger& pad);
  Trigger* standingOn() const;

  std::string TypeName() const override { return "PadPriceTag"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  bool Place(const Trigger& pad);

  engine::Ref<Trigger> pad_;
};

}  // namespace game

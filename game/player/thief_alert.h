#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

class AIThief;

// While a thief runs off with the shop's money: a warning on the HUD, an arrow at the screen's
// edge toward the thief while it is out of view, and an alarm when the run starts. All of it goes
// once the thief is caught or gets away.
//
// It sits on an object that stays active; the warning and the arrow under it are what show.
class ThiefAlert final : public engine::Component {
 public:
  // Set per build.
  engine::Ref<engine::GameObject> warning;
  engine::Ref<engine::GameObject> arrow;      // moved along the edge
  engine::Ref<engine::RectTransform> pointer; // the arrow image, turned toward the thief
  engine::Ref<engine::RectTransform> canvas;  // the screen canvas both are laid out on

  // The thief the alert is about, or null.
  AIThief* runner() const;

  std::string TypeName() const override { return "ThiefAlert"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  bool PlaceArrow(const AIThief& thief);

  engine::Ref<AIThief> alarmed_;  // the thief whose run the alarm has sounded for
};

}  // namespace game

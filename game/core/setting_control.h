#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

// The settings button: opens and closes its panel; a tap anywhere outside the UI closes it.
//
// Panel layout: child 2 of the panel carries a button, whose child 0 is a mark it toggles.
class SettingControl final : public engine::Component {
 public:
  static constexpr int kToggleChild = 2;  // of the panel
  static constexpr int kMarkChild = 0;    // of that toggle

  engine::Ref<engine::Button> setBtn;    // found on the same object when created
  engine::Ref<engine::GameObject> show;  // the panel; set per build

  void OpenSet();
  void ChangeState();

  std::string TypeName() const override { return "SettingControl"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::Transform> mark_;  // the toggle's mark, found when created
};

}  // namespace game

#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class World;
}  // namespace engine

namespace game {

// The settings panel's tips toggle: switches the guidance arrow on and off and shows the state
// with its mark. The switch lives in the store as "TipsEnable" (1 on, 0 off, missing means on),
// beside the sound and vibration switches.
class TipsBtnUI final : public engine::Component {
 public:
  static constexpr std::string_view kEnableKey = "TipsEnable";

  engine::Ref<engine::Button> btn;         // found on the same object when created
  engine::Ref<engine::GameObject> mark;    // shown while tips are on; set per build

  static bool TipsEnable(engine::World& world);
  // Stores the value (no flush, as the other switches).
  static void SetTipsEnable(engine::World& world, bool on);

  void OnClick();

  std::string TypeName() const override { return "TipsBtnUI"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  void ShowState();
};

}  // namespace game

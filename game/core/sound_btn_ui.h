#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/sprite.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

// The sound toggle beside the vibration toggle: flips the sound switch and shows an on or off icon.
class SoundBtnUI final : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;    // found on the same object when created
  engine::Ref<engine::Image> btnImg;  // found on the same object when created
  engine::Sprite soundOnSprite;       // set per build
  engine::Sprite soundOffSprite;      // set per build

  void OnClick();
  void UpdateInfo(bool isSoundEnable);

  std::string TypeName() const override { return "SoundBtnUI"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool _isFirstLoad = false;  // still has to subscribe to the switch
};

}  // namespace game

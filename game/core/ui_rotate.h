#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

namespace game {

// A label in the world that turns its front to the main camera every frame.
class UIRotate final : public engine::Component {
 public:
  engine::Ref<engine::Camera> mC;  // the main camera, found when the component is created

  std::string TypeName() const override { return "UIRotate"; }

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace game

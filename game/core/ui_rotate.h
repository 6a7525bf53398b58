#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

namespace game {

// A label in the world that turns its front to the main camera every frame. It turns only after
// the camera or the label moved: the same poses would give the same turn, and turning marks the
// label's whole subtree as moved.
class UIRotate final : public engine::Component {
 public:
  engine::Ref<engine::Camera> mC;  // the main camera, found when the component is created

  std::string TypeName() const override { return "UIRotate"; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  // What the last turn was worked out from: the camera and both transforms' pose versions.
  engine::Ref<engine::Camera> turnedTo_;
  std::uint64_t cameraPose_ = 0;
  std::uint64_t ownPose_ = 0;
};

}  // namespace game

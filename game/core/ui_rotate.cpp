#include "game/core/ui_rotate.h"

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "game/core/game_services.h"

namespace game {

void UIRotate::Awake() {
  mC = FindMainCamera(world());
}

void UIRotate::Update() {
  engine::Camera* camera = mC.get();
  if (!camera) return;
  const std::uint64_t cameraPose = camera->transform().poseVersion();
  if (turnedTo_ == mC && cameraPose == cameraPose_ && transform().poseVersion() == ownPose_) return;
  // Forward points away from the camera, so the label's front faces it.
  engine::vec3 away = transform().position() - camera->transform().position();
  transform().SetRotation(engine::math::LookRotation(away, engine::math::kUp));
  turnedTo_ = mC;
  cameraPose_ = camera->transform().poseVersion();  // after the turn, in case the camera rides on the label
  ownPose_ = transform().poseVersion();
}

}  // namespace game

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
  engine::Transform& own = transform();
  const bool sameCamera = turnedTo_ == mC;
  if (sameCamera && cameraPose == cameraPose_ && own.poseVersion() == ownPose_) return;
  // Forward points away from the camera, so the label's front faces it.
  const engine::vec3 away = own.position() - camera->transform().position();
  const engine::Transform* parent = own.parent();
  const engine::quat parentTurn = parent ? parent->rotation() : engine::math::Identity();
  const bool sameTurn = sameCamera && away == away_ && parentTurn == parentTurn_ && own.localRotation() == turn_;
  if (!sameTurn) {
    own.SetRotation(engine::math::LookRotation(away, engine::math::kUp));
    turnedTo_ = mC;
    away_ = away;
    parentTurn_ = parentTurn;
    turn_ = own.localRotation();
  }
  cameraPose_ = camera->transform().poseVersion();  // after the turn, in case the camera rides on the label
  ownPose_ = own.poseVersion();
}

}  // namespace game

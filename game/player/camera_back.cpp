#include "game/player/camera_back.h"

#include <algorithm>

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"

namespace game {

using engine::vec3;

// Starts as "returning" with no duration, so the first frame puts the camera on its follow point
// and under the player.
bool CameraBack::backing = true;
float CameraBack::startTime = 0.0f;
float CameraBack::backNeedTime = 0.0f;
float CameraBack::areadyTime = 0.0f;

const engine::ClassStatics kClassStatics(&CameraBack::ResetStatics);  // on the list every World resets

void CameraBack::ResetStatics() {
  backing = true;
  startTime = 0.0f;
  backNeedTime = 0.0f;
  areadyTime = 0.0f;
}

void CameraBack::BackTrans(engine::World& world, float time) {
  backing = true;
  backNeedTime = time;
  areadyTime = 0.0f;
  startTime = static_cast<float>(world.time().fixedTime);
}

void CameraBack::Awake() {
  oldTrans = transform().parent();
  if (engine::Transform* parent = oldTrans.get()) oldSelfPos = transform().position() - parent->position();
}

void CameraBack::Update() {
  if (!backing) return;
  engine::Transform* home = oldTrans.get();
  if (!home) return;
  areadyTime = static_cast<float>(world().time().fixedTime) - startTime;
  // The elapsed time is the fraction, applied to where the camera is now: it starts slowly, speeds
  // up and lands on the follow point after one second, wherever the player has walked meanwhile.
  const float t = std::clamp(areadyTime, 0.0f, 1.0f);
  const vec3 goal = home->position() + oldSelfPos;
  transform().SetPosition(transform().position() + (goal - transform().position()) * t);
  if (areadyTime >= backNeedTime) {
    transform().SetParent(home, true);
    backing = false;
  }
}

void CameraBack::DumpFields(engine::FieldWriter& out) const {
  out.Bool("backing", backing);
  out.Vec3("oldSelfPos", oldSelfPos);
}

}  // namespace game

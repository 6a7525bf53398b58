#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class World;
}

namespace game {

// On the game camera: flies the camera back onto its follow point above the player after a
// showcase and hands it back to the player.
class CameraBack final : public engine::Component {
 public:
  engine::Ref<engine::Transform> oldTrans;  // the parent at creation: the player's root
  engine::vec3 oldSelfPos{0.0f};            // the follow offset, in world units

  static bool backing;
  static float startTime;
  static float backNeedTime;
  static float areadyTime;
  static void ResetStatics();

  // Starts a return flight of `time` seconds, from the current physics time.
  static void BackTrans(engine::World& world, float time);

  std::string TypeName() const override { return "CameraBack"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace game

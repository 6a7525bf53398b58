#pragma once

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"

namespace game {

// The shearing show of the sheep station: each spawn cuts one wool patch; after three cuts the
// sheep turns back and its wool grows again. It never touches the items.
class SheepAnm final : public engine::Component {
 public:
  static constexpr int kPatches = 3;
  static constexpr float kCutTurn = -30.0f;
  static constexpr float kCutTurnTime = 0.4f;
  static constexpr float kCutDissolve = 0.4f;
  static constexpr float kRestYaw = 60.0f;
  static constexpr float kReturnTime = 1.0f;
  static constexpr float kRegrowTime = 0.5f;
  static constexpr float kResetDelayAfterCut = 0.5f;

  std::vector<engine::Ref<engine::MeshRenderer>> mats;  // the wool patches
  engine::Ref<engine::Transform> sheepTrans;
  engine::Ref<engine::Animator> machineAnm;

  void InsOne(float needTime);
  void ReSetAll();
  void InitInstance();

  int cuts() const { return nowNum; }

  std::string TypeName() const override { return "SheepAnm"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;

 private:
  // Tweens the sheep's local yaw; every update writes (0, yaw, 0).
  engine::Tween TurnTo(float yaw, float time);
  float Yaw() const;
  engine::MeshRenderer* Patch(int index) const;

  engine::Ref<engine::Animator> anm;
  int nowNum = 0;
};

}  // namespace game

/*
 * Animates the shearing through two calls, InsOne for a cut and ReSetAll for the return and
 * regrowth. Each starts a turn of the sheep and hangs its later steps on the turn's completion.
 * nowNum picks the patch to cut; the third cut schedules the reset, which sets it back to 0.
 */
#include "game/production/sheep_anm.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/render/material.h"

namespace game {

namespace {
constexpr std::string_view kDo = "Do";
constexpr std::string_view kCut = "Cut";
constexpr std::string_view kFinish = "Finish";

void SetBool(const engine::Ref<engine::Animator>& animator, std::string_view name, bool value) {
  if (engine::Animator* a = animator.get()) a->SetBool(name, value);
}

// A float tween of a patch's dissolve from `from` to `to`.
engine::Tween Dissolve(engine::World& world, engine::MeshRenderer& patch, float from, float to, float time) {
  std::shared_ptr<engine::Material> material = patch.sharedMaterial();
  return world.tweens().Float(patch, from, to, time,
                              [material](float v) { material->SetFloat(engine::Material::kDissolve, v); });
}
}  // namespace

void SheepAnm::Awake() {
  if (engine::Transform* sheep = sheepTrans.get()) anm = sheep->gameObject().GetComponent<engine::Animator>();
  InitInstance();
}

// The dissolve is written into the material, so a patch sharing one with another renderer would
// make both dissolve.
void SheepAnm::InitInstance() {
  for (auto& patch : mats) {
    if (engine::MeshRenderer* renderer = patch.get()) renderer->MakeMaterialsUnique();
  }
}

engine::MeshRenderer* SheepAnm::Patch(int index) const {
  return index >= 0 && index < static_cast<int>(mats.size()) ? mats[static_cast<std::size_t>(index)].get() : nullptr;
}

float SheepAnm::Yaw() const {
  engine::Transform* sheep = sheepTrans.get();
  return sheep ? sheep->localEulerAngles().y : 0.0f;
}

engine::Tween SheepAnm::TurnTo(float yaw, float time) {
  engine::Transform* sheep = sheepTrans.get();
  // Without a sheep, a tween of the same length is returned, so steps chained on its completion
  // still run on time.
  if (!sheep) return world().tweens().Float(*this, 0.0f, 1.0f, time);
  engine::Ref<engine::Transform> target(sheep);
  return world().tweens().Float(*sheep, Yaw(), yaw, time, [target](float y) {
    if (engine::Transform* t = target.get()) t->SetLocalEulerAngles(engine::vec3(0.0f, y, 0.0f));
  });
}

void SheepAnm::InsOne(float needTime) {
  SetBool(machineAnm, kDo, true);
  // The callback runs after nowNum has moved on, so it keeps this cut's patch index by value.
  const int num = nowNum;
  ++nowNum;
  TurnTo(Yaw() + kCutTurn, kCutTurnTime).OnComplete([this, num, needTime] {
    if (engine::MeshRenderer* patch = Patch(num)) {
      Dissolve(world(), *patch, 0.0f, kCutDissolve, needTime).OnComplete([this] { SetBool(anm, kCut, false); });
    }
    SetBool(anm, kCut, true);
    SetBool(machineAnm, kDo, false);
  });
  // With needTime at 1.0, the turn and the dissolve end at 0.4 + 1.0 = 1.4 seconds, and the reset
  // starts at 1.5.
  if (nowNum == kPatches) Invoke("ReSetAll", needTime + kResetDelayAfterCut, [this] { ReSetAll(); });
}

void SheepAnm::ReSetAll() {
  SetBool(anm, kFinish, true);
  TurnTo(kRestYaw, kReturnTime).OnComplete([this] {
    for (int i = 0; i < kPatches; ++i) {
      if (engine::MeshRenderer* patch = Patch(i)) {
        // A reset can come before all patches are cut, so each one regrows from its current
        // dissolve value.
        Dissolve(world(), *patch, patch->material().GetFloat(engine::Material::kDissolve), 0.0f, kRegrowTime);
      }
    }
    SetBool(anm, kFinish, false);
  });
  nowNum = 0;
}

void SheepAnm::DumpFields(engine::FieldWriter& out) const { out.Int("nowNum", nowNum); }

}  // namespace game

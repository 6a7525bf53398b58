#include "game/player/player_move.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/core/parts.h"
#include "game/core/process.h"
#include "game/core/ui_manager.h"
#include "game/player/camera_back.h"
#include "game/player/desktop_drive.h"
#include "game/player/ui_control.h"

namespace game {

using engine::quat;
using engine::vec3;

engine::Ref<PlayerMove> PlayerMove::playerMove;

const engine::ClassStatics kClassStatics(&PlayerMove::ResetStatics);  // on the list every World resets

void PlayerMove::ResetStatics() { playerMove.Reset(); }

namespace {

// Normalised linear interpolation along the shorter way round.
quat Nlerp(quat from, quat to, float t) {
  t = engine::math::Clamp01(t);
  if (glm::dot(from, to) < 0.0f) to = -to;
  const quat mixed(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                   from.z + (to.z - from.z) * t);
  return glm::normalize(mixed);
}

// A thief or a worker is shown as it is; anything else is new and grows in.
bool GrowsIn(const engine::GameObject& shown) { return !shown.CompareTag("Thief") && !shown.CompareTag("Worker"); }

}  // namespace

vec3 PlayerMove::dir() const {
  if (const auto drive = DesktopDrive::Read(world().input())) return drive->dir;
  const UI_Control* joystick = UI_Control::ui_Control.get();
  return joystick ? joystick->GetDir() : vec3(0.0f);
}

float PlayerMove::speed() const {
  if (const auto drive = DesktopDrive::Read(world().input())) return drive->speed;
  const UI_Control* joystick = UI_Control::ui_Control.get();
  return joystick ? joystick->speed : 0.0f;
}

float PlayerMove::moveSpeed() const {
  const NormalData* data = Process::normalData.get();
  const bool paid = data && static_cast<int>(data->playerLevel.size()) > kSpeedUpgradePad &&
                    data->playerLevel[kSpeedUpgradePad] <= 0;
  return paid ? kUpgradedMoveSpeed : kMoveSpeed;
}

void PlayerMove::Awake() {
  if (engine::Animator* animator = anm.get()) animator->SetBool("Player", true);
  playerMove = this;
  HasPart(*this, body, "turning body");
  HasPart(*this, mainCamera, "game camera");
}

void PlayerMove::Update() {
  const engine::Input& input = world().input();
  // Keys and a stick drive whatever the last press landed on; letting go stops as a lifted thumb does.
  if (const auto drive = DesktopDrive::Read(input)) {
    slowDown.Kill();
    move = true;
    desktopSpeed_ = drive->speed;
    return;
  }
  if (desktopSpeed_ > 0.0f) {
    StopWalking(desktopSpeed_);
    desktopSpeed_ = 0.0f;
    return;
  }
  if (UI_Manager::InUI) return;
  if (input.GetMouseButton(0) && !input.GetMouseButtonDown(0)) {
    // Killed rather than paused: a paused tween is never resumed and would hold its pool slot.
    slowDown.Kill();
    move = true;
  }
  if (input.GetMouseButtonUp(0)) StopWalking(speed());
}

void PlayerMove::StopWalking(float fromSpeed) {
  move = false;
  engine::Animator* animator = anm.get();
  if (animator) animator->SetBool("Walk", false);
  slowDown.Kill();
  slowDown = world().tweens().Float(*this, fromSpeed, 0.0f, kSlowDownTime, [this](float value) {
    if (engine::Animator* a = anm.get()) a->SetFloat("Speed", value);
  });
  if (animator) animator->SetFloat("Speed", 0.0f);
}

void PlayerMove::FixedUpdate() {
  if (!limitMove && !isWaitCamera) {
    DropGoneEntries();
    if (!cTarTrans.empty()) WaitChangeCamera();
  }
  if (move && (desktopSpeed_ > 0.0f || !UI_Manager::InUI)) Move();
}

void PlayerMove::Move() {
  const float deflection = speed();
  if (engine::Animator* animator = anm.get()) {
    animator->SetBool("Walk", true);
    animator->SetFloat("Speed", deflection);
  }
  const vec3 d = dir();
  if (d.x == 0.0f && d.y == 0.0f) return;
  const vec3 heading(d.x, 0.0f, d.y);
  if (engine::Transform* turning = body.get()) {
    const quat facing = engine::math::LookRotation(heading, engine::math::kUp);
    turning->SetRotation(Nlerp(turning->rotation(), facing, kTurnRate * world().time().fixedDeltaTime));
  }
  const vec3 from = transform().position();
  vec3 to = from + heading * moveSpeed();
  // The level's walls stop the character; it slides along them.
  if (const engine::Collider* solid = Body()) to = engine::PhysicsWorld::Of(world()).ResolveMove(*solid, from, to);
  transform().SetPosition(to);
}

const engine::Collider* PlayerMove::Body() {
  // This runs every physics step: the colliders are looked for only after components changed.
  const std::uint64_t tree = transform().treeVersion();
  if (!collidersFound_ || collidersAt_ != tree) {
    colliders_.clear();
    for (const auto& component : gameObject().components()) {
      if (auto* collider = dynamic_cast<engine::Collider*>(component.get())) colliders_.emplace_back(collider);
    }
    collidersFound_ = true;
    collidersAt_ = tree;
  }
  for (const engine::Ref<engine::Collider>& ref : colliders_) {
    const engine::Collider* collider = ref.get();
    if (collider && !collider->isTrigger && collider->isActiveAndEnabled()) return collider;
  }
  return nullptr;
}

void PlayerMove::DropGoneEntries() {
  std::erase_if(cTarTrans, [](const engine::Ref<engine::Transform>& entry) { return !entry; });
}

void PlayerMove::WaitChangeCamera() {
  limitMove = true;
  isWaitCamera = true;
  Invoke("ChangeCamera", kShowcaseDelay, [this] { ChangeCamera(); });
}

void PlayerMove::ChangeCamera() {
  isWaitCamera = false;
  DropGoneEntries();
  engine::Camera* camera = mainCamera.get();
  if (cTarTrans.empty() || !camera) {
    // Nothing left to show, or no camera to show it with: the showcase ends at once.
    EndShowcase();
    return;
  }
  engine::Transform& shown = *cTarTrans.front();
  engine::Transform& view = camera->transform();
  view.SetParent(nullptr, true);

  const vec3 at = shown.position();
  const vec3 target(at.x - kShowLeft, kShowHeight, at.z - kShowBehind);
  const vec3 scale = shown.localScale();
  const bool grow = GrowsIn(shown.gameObject());
  if (grow) {
    shown.gameObject().SetActive(true);
    shown.SetLocalScale(vec3(0.0f));
  }
  world().tweens().Move(view, target, kFlightTime);
  // One timeline for flight, hold and return, so the steps keep their spacing instead of each
  // chained wait starting a frame late. It runs on this component, not on the camera's tween, so
  // the showcase always ends even if the camera or the shown thing disappears on the way.
  shown_ = shown;
  shownScale_ = scale;
  growIn_ = grow;
  stage_ = Stage::Flying;
  constexpr float kTimeline = kFlightTime + kHoldTime + kEndWait;
  world().tweens()
      .Float(*this, 0.0f, kTimeline, kTimeline, [this](float elapsed) { AdvanceShowcase(elapsed); })
      .SetEase(engine::Ease::Linear)
      .OnComplete([this] {
        AdvanceShowcase(kFlightTime + kHoldTime + kEndWait);
        EndShowcase();
      });
}

void PlayerMove::AdvanceShowcase(float elapsed) {
  if (stage_ == Stage::Flying && elapsed >= kFlightTime) {
    stage_ = Stage::Holding;
    if (engine::Transform* arrived = shown_.get(); arrived && growIn_) {
      world().tweens().Scale(*arrived, shownScale_, kGrowTime);
    }
  }
  if (stage_ == Stage::Holding && elapsed >= kFlightTime + kHoldTime) {
    stage_ = Stage::Returning;
    CameraBack::BackTrans(world(), kReturnTime);
  }
}

void PlayerMove::EndShowcase() {
  stage_ = Stage::Idle;
  shown_.Reset();
  limitMove = false;
  if (!cTarTrans.empty()) cTarTrans.erase(cTarTrans.begin());
}

void PlayerMove::OnDestroy() {
  // A camera still out on a showcase is no child of ours and would outlive the player.
  if (engine::Camera* camera = mainCamera.get()) {
    if (!camera->transform().IsChildOf(transform())) world().Destroy(&camera->gameObject());
  }
}

void PlayerMove::DumpFields(engine::FieldWriter& out) const {
  out.Bool("move", move);
  out.Bool("limitMove", limitMove);
  out.Bool("isWaitCamera", isWaitCamera);
  out.Int("cTarTrans", static_cast<long long>(cTarTrans.size()));
  out.Float("moveSpeed", moveSpeed());
}

}  // namespace game

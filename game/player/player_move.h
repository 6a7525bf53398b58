#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class Camera;
class Collider;
}

namespace game {

class AIThief;
class CatchThief;

// The player character's root: walks where the joystick points, turns the body that way and
// drives the walk animation. It also owns the camera showcase: things appended to cTarTrans are
// visited by the game camera one after another.
class PlayerMove final : public engine::Component {
 public:
  static constexpr int kSpeedUpgradePad = 0;          // entry of NormalData::playerLevel
  static constexpr float kMoveSpeed = 0.24f;          // world units per physics step at full deflection
  static constexpr float kUpgradedMoveSpeed = 0.32f;  // once the first player upgrade is paid
  static constexpr float kTurnRate = 10.0f;           // share of the turn per second
  static constexpr float kSlowDownTime = 0.5f;

  // Showcase timing and framing.
  static constexpr float kShowcaseDelay = 0.5f;
  static constexpr float kFlightTime = 1.0f;
  static constexpr float kGrowTime = 0.5f;
  static constexpr float kHoldTime = 1.0f;
  static constexpr float kReturnTime = 1.0f;
  static constexpr float kEndWait = 1.0f;
  static constexpr float kShowLeft = 2.9f;
  static constexpr float kShowHeight = 32.44f;
  static constexpr float kShowBehind = 26.87f;

  // The flight of one coin paid at an unlock pad.
  static constexpr float kPayStartHeight = 3.0f;
  static constexpr float kPayScale = 10.0f;
  static constexpr float kPayTowardCamera = 5.0f;
  static constexpr float kPayEndHeight = -1.0f;  // world height: through the pad into the floor
  static constexpr float kPayFlightTime = 0.5f;

  // The thief chase.
  static constexpr float kSuccessPoseTime = 1.0f;

  static engine::Ref<PlayerMove> playerMove;
  static void ResetStatics();

  // Set per template.
  engine::Ref<engine::Animator> anm;
  engine::Ref<engine::GameObject> wang;  // the catching prop, shown only during a thief chase
  engine::Ref<engine::Transform> body;   // turns toward the walking direction
  engine::Ref<game::CatchThief> catchZone;
  engine::Ref<engine::GameObject> handHolder;  // hidden while the prop is up

  std::vector<engine::Ref<engine::Transform>> cTarTrans;  // showcase queue; entry 0 is on show
  bool limitMove = false;                                 // a showcase runs, from its scheduling to its end
  bool isWaitCamera = false;                              // a showcase is scheduled and waits to fly out
  engine::Ref<engine::Camera> mainCamera;                 // the game camera; set per template
  engine::Tween slowDown;
  bool move = false;

  engine::vec3 dir() const;
  float speed() const;
  float moveSpeed() const;

  // One movement step; physics step only.
  void Move();
  void WaitChangeCamera();
  // Shows one paid coin popping out of the character towards the camera and dropping into the
  // pad underfoot; the wallet is the pad's business.
  void OnLoseMoney();
  void ChangeCamera();

  // A thief ran off with money: the prop goes up, the catch zone follows the thief and the camera
  // shows it.
  void CatchThief(AIThief& thief);
  // Ends the chase when `thief` is the one chased; an earlier thief getting away changes nothing.
  void ThiefEscape(const AIThief& thief);
  // Ends whatever chase runs.
  void ThiefEscape();
  void CatchSuc();
  void CatchOver();
  // The thief running off with money that the player is chasing, or null.
  AIThief* ChasedThief() const;

  std::string TypeName() const override { return "PlayerMove"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  enum class Stage { Idle, Flying, Holding, Returning };

  void StopWalking(float fromSpeed);
  void DropGoneEntries();
  void AdvanceShowcase(float elapsed);
  void EndShowcase();
  game::CatchThief* CatchZone() const;
  // The first solid, active collider on this object, which the walls stop; null when there is none.
  const engine::Collider* Body();
  // Prop up and holder hidden while chasing, the other way round when not.
  void ShowChase(bool chasing);

  Stage stage_ = Stage::Idle;
  engine::Ref<engine::Transform> shown_;  // the entry on show
  engine::vec3 shownScale_{1.0f};         // its own scale, restored by the grow-in
  bool growIn_ = false;
  float desktopSpeed_ = 0.0f;  // above 0 while keys or a stick drive
  // This object's colliders in component order, found again whenever its tree changed.
  std::vector<engine::Ref<engine::Collider>> colliders_;
  bool collidersFound_ = false;
  std::uint64_t collidersAt_ = 0;  // the tree version they were found at
};

}  // namespace game

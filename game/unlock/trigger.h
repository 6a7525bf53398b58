#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/unlock/trigger_type.h"

namespace engine {
class Collider;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class AllTrigger;
class PlayerMove;

// An unlock pad: while the player stands on it with the joystick released, coins leave the wallet
// at a quickening pace and its price in the save record counts down; at 0 it builds, hires or
// upgrades what it stands for and reports to its builder. A pad finds its kind and number from its
// place in the builder's tree: group (named after the kind) / pad root (pad number) / this object.
// Its own parts (floor, price label, icon holder, marker, build container) are handed over by the pad
// template; a missing one is logged at start and its step skipped.
class Trigger final : public engine::Component {
 public:
  // The pad object is child 0 of its pad root: the builder and the pads find each other's pads by it.
  static constexpr int kPadChild = 0;
  // The pad object of pad `typeNum` in `group`; null, with a warning from `owner`, when it is not there.
  static Trigger* PadIn(const engine::Component& owner, const engine::Transform* group, int typeNum);

  static constexpr float kStandScale = 0.6f;
  static constexpr float kRestScale = 0.5f;
  static constexpr float kScaleSeconds = 0.3f;
  static constexpr int kBatch = 3;
  static constexpr int kBatchLimit = 50;
  static constexpr float kGrowSeconds = 0.5f;
  static constexpr float kLevelUpEffectScale = 5.0f;
  static constexpr float kGroupPause = 2.0f;
  static constexpr float kLockSeconds = 0.5f;
  static constexpr float kShowcaseAfter = 1.0f;  // run time before new pads fly in with the camera
  static constexpr float kShowcaseCheck = 0.5f;  // how often a pad waiting for the camera looks again

  bool unlock = false;
  TriggerType type = TriggerType::cashierDesk;
  int typeNum = 0;
  int needNum = 0;
  int getNeedTime = 0;
  int maxNeedTime = 8;
  int minNeedTime = 1;
  int fixMaxNeedTime = 12;
  bool isLocked = false;
  bool isLockedTime = false;
  int payCount = 1;
  engine::Ref<engine::GameObject> next;

  // Handed over by the pad template.
  engine::Ref<engine::Transform> floor;        // sized by the builder, pulsed by ImageScale
  engine::Ref<engine::Text> price;             // shows needNum
  engine::Ref<engine::GameObject> iconHolder;  // shown for the kinds with an icon
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> caption;
  engine::Ref<engine::GameObject> marker;  // shown on desk pads
  engine::Ref<engine::Transform> build;    // the pad root's container for what the pad builds

  void Unlock();
  // One coin paid into this pad; only the paying step calls it.
  void GetCoin();
  // Blocks payments until the player steps onto the pad again, at least kLockSeconds from now.
  void LockTime();
  // A breathing pulse of the floor graphic, forever; nothing in the game starts it.
  void ImageScale(bool b);
  void CheckPlayerLevel(engine::GameObject* last);

  // The pad root, its group and the builder that owns the group.
  engine::Transform* PadRoot() const;
  engine::Transform* Group() const;
  AllTrigger* Builder() const;

  std::string TypeName() const override { return "Trigger"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  bool FindPlace();
  int* PriceEntry() const;
  // Paying touches the wallet and the record only while this pad's level is the game's level.
  bool MayPay() const;
  void Pay(engine::Collider& other);
  void ShowPrice();
  void SetUpIcon();
  void ShowMarker();
  void WaitForShowcase();
  void CheckShowcase();
  void PauseWorkerGroup();
  void BuildStation();
  void HireStaff();
  void RaiseWorkerLevel();

  engine::Ref<AllTrigger> builder_;
  engine::Tween scaleTween_;
  engine::Ref<PlayerMove> showcase_;  // the player whose camera queue this pad waits in
  bool placed_ = false;               // kind, number and price were found
};

}  // namespace game

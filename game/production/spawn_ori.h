#pragma once

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "game/production/item_type.h"
#include "game/production/sheep_anm.h"

namespace game {

// A raw-material spawner: its children are slots that fill one by one with items of one kind,
// each arriving with an animation of that kind. Characters standing in its volume take them.
class SpawnOri final : public engine::Component {
 public:
  // The groups holding each slot's flying object (children of the station, at 1 and 2).
  static constexpr int kRegrowGroup = 1;
  static constexpr int kAppearGroup = 2;
  static constexpr int kFlyingPart = 0;  // of a slot's flying object: the part that flies
  static constexpr std::string_view kWaitName = "wait";

  std::string oriPF;  // the item template
  ItemType spawnType = ItemType::i10;
  engine::Ref<SheepAnm> sheepAnm;
  std::vector<engine::Ref<engine::Animator>> canAnms;  // per slot, the eaters (leaf animation)
  std::vector<engine::Ref<engine::GameObject>> leafs;  // per slot, the leaf (leaf animation)
  engine::Ref<engine::Transform> regrowFlyers;         // handed over by the station's template
  engine::Ref<engine::Transform> appearFlyers;

  int maxNum() const { return transform().childCount(); }
  int nowNum() const;

  bool CanGet() const { return nowNum() > 0; }
  // The item of the first ready slot, still in its slot; restarts the hand-over wait.
  engine::GameObject* GetItem();
  void SpawnOne();
  void StartSpawn();
  void OverAnm();
  void InitLeaf();

  // A slot is ready when it holds one finished item and nothing else.
  bool IsReady(int slot) const;
  // The one finished item of a ready slot, or null.
  engine::GameObject* ReadyItem(int slot) const;
  int interval() const { return interval_; }
  int waitTime() const { return waitTime_; }
  int reSet() const { return reSet_; }

  std::string TypeName() const override { return "SpawnOri"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  engine::Transform* Slot(int index) const { return transform().GetChild(index); }
  // The flying object of `slot`: child `slot` of the station's group.
  engine::Transform* Flyer(int group, int slot) const;
  static engine::Transform* FlyingPart(engine::Transform* flyer);
  engine::GameObject* PlaceItem(int slot);
  void RemovePlaceholder(int slot);
  void Arrive(int slot, int group);
  void LeafAnimation(int slot);
  void AppearAndFly(int slot);
  void FlyAndRegrow(int slot);
  engine::Tween After(float seconds);

  int interval_ = 0;
  int maxInterval = 150;
  int waitTime_ = 0;
  int maxWaitTime = 5;
  int reSet_ = 0;
};

}  // namespace game

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/time/sequence.h"
#include "game/core/owned_callbacks.h"
#include "game/unlock/trigger_type.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class AILevelControl;
class Trigger;
struct NormalData;

// The expansion builder: lays out one pad per entry of the save record's price arrays on the
// level's markers, offers the first cashier-desk pad, and each time a pad unlocks offers the pads
// that follow it in the progression tree and applies the shop settings it brings.
class AllTrigger final : public engine::Component {
 public:
  static constexpr int kExecutionOrder = -90;
  static constexpr float kFloorScale = 0.05f;  // per unit of the marker's local scale
  static constexpr float kFloorDepth = 0.05f;
  static constexpr float kPadRootScale = 10.0f;

  // Tells the cashier desks the number of the desk whose cashier was hired.
  using AICashier = OwnedCallbacks<int>;

  // Set per level.
  std::string triggerPF;                      // the pad template, stored inactive so every new pad starts hidden
  engine::Ref<engine::Transform> triggerPos;  // child i holds the markers of group i
  engine::Ref<game::AILevelControl> AILevelControl;

  static AICashier aiOpen;
  static void ResetStatics();

  // Called by a pad of this builder when it unlocks, paid now or restored at load.
  void CheckNew(TriggerType type, int typeNum);
  // One frame from now, announces desk `num`'s cashier on aiOpen.
  void WaitAICasher(int num);

  // For a cashier desk when it is created: subscribes `workOn` to aiOpen (held by a Ref to the desk)
  // and, when the desk's level has already announced `deskNum`, calls it at once, so a cashier hired
  // before its desk was built still serves it.
  static void AddCashierDesk(engine::Component& desk, int deskNum, std::function<void(int)> workOn);
  // The builder of the level `inLevel` belongs to, or null.
  static AllTrigger* OfLevel(engine::GameObject& inLevel);
  bool WasAnnounced(int deskNum) const;

  // The record this builder's level was laid out from, or null before it woke.
  NormalData* record() const { return record_.get(); }
  // False once another level's record has replaced it (the level is being replayed or replaced):
  // from then on nothing of this level may change the record, the wallet or the store.
  bool IsCurrent() const;

  engine::Transform* Group(TriggerType type) const;
  Trigger* Pad(TriggerType type, int typeNum) const;
  // Shows a pad root; the pad then starts.
  void Offer(TriggerType type, int typeNum);

  std::string TypeName() const override { return "AllTrigger"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  int ExecutionOrder() const override { return kExecutionOrder; }
  void Awake() override;

 private:
  bool LayOutGroup(int groupIndex);
  // The next-level step, with the finished shop's summary shown over the new one.
  void FinishShop(const NormalData& record);
  engine::Sequence AnnounceCashier(int num);

  std::shared_ptr<NormalData> record_;
  std::vector<int> announced_;  // desk numbers whose cashier has been announced in this level
  std::string unlocked_;        // the pads unlocked so far, in order, for the dump
};

}  // namespace game

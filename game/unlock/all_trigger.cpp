/*
 * Builds a level's unlock pads from the save record and applies what each unlocked pad brings.
 * Awake lays out the pads group by group and activates the first one. CheckNew then asks the
 * unlock tree for the step that follows a pad, writes the new counts into the record, offers
 * further pads, and may announce a cashier desk or finish the shop. The shared aiOpen event and
 * this builder's announced_ list work together, so a desk can register before or after its
 * announcement.
 */
#include "game/unlock/all_trigger.h"

#include <algorithm>

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/parts.h"
#include "game/core/process.h"
#include "game/unlock/shop_complete.h"
#include "game/core/ui_manager.h"
#include "game/npc/ai_level_control.h"
#include "game/unlock/trigger.h"
#include "game/unlock/unlock_tree.h"

namespace game {

using engine::Transform;
using engine::vec3;

AllTrigger::AICashier AllTrigger::aiOpen;

const engine::ClassStatics kClassStatics(&AllTrigger::ResetStatics);  // on the list every World resets

void AllTrigger::ResetStatics() {
  aiOpen.Clear();
}

void AllTrigger::Awake() {
  if (game::AILevelControl* control = AILevelControl.get()) game::AILevelControl::aiLevel = control;
  record_ = Process::normalData;
  if (!record_) {
    world().log().Error("AllTrigger: no save record when the builder was created; the level has no unlock pads");
    return;
  }
  for (int i = 0; i < transform().childCount(); ++i) {
    // A failed group ends the whole set-up, so the first pad is not activated either. Too few
    // markers is not such a failure: the group gets fewer pads and the loop goes on.
    if (!LayOutGroup(i)) return;
  }
  // The first group's first pad is the one offered at the start.
  if (transform().childCount() > 0) {
    Transform* firstGroup = ChildPart(*this, &transform(), 0, "first pad group");
    if (Transform* first = ChildPart(*this, firstGroup, 0, "first pad root")) first->gameObject().SetActive(true);
  }
}

bool AllTrigger::LayOutGroup(int groupIndex) {
  Transform* groupPlace = ChildPart(*this, &transform(), groupIndex, "pad group");
  if (!groupPlace) return false;
  Transform& group = *groupPlace;
  const std::string& name = group.gameObject().name();
  const std::optional<TriggerType> kind = TriggerTypeFromName(name);
  if (!kind) {
    world().log().Error("AllTrigger: group '" + name + "' is not a pad kind; the builder stops");
    return false;
  }
  const int count = static_cast<int>(PriceEntries(*record_, *kind).size());
  // Marker sets are matched to groups by child index, not by name, so both must be in the same
  // order.
  Transform* markers =
      triggerPos ? ChildPart(*this, triggerPos.get(), groupIndex, "marker set of '" + name + "'") : nullptr;
  const int markerCount = markers ? markers->childCount() : 0;
  if (markerCount < count) {
    world().log().Error("AllTrigger: group '" + name + "' has " + std::to_string(markerCount) + " markers for " +
                        std::to_string(count) + " pads; the pads without a marker are left out");
  }
  // With 5 prices and 3 markers, pads 0 to 2 are made.
  for (int k = 0; k < std::min(count, markerCount); ++k) {
    engine::GameObject* root = world().Instantiate(triggerPF, &group);
    if (!root) return false;  // the engine has logged the missing template
    const Transform& marker = *ChildPart(*this, markers, k, "pad marker");  // k < markers->childCount()
    const vec3 m = marker.localScale();
    // Looked up by the new root's own sibling index rather than k, which stays right even if the
    // group already had children.
    if (Trigger* pad = Trigger::PadIn(*this, &group, root->transform().GetSiblingIndex())) {
      // The marker's z becomes the floor's x and its x the floor's y: a marker scale of (2, 1, 3)
      // gives 3 and 2, each times kFloorScale.
      if (Transform* floor = pad->floor.get())
        floor->SetLocalScale(vec3(m.z * kFloorScale, m.x * kFloorScale, kFloorDepth));
    }
    root->transform().SetPosition(marker.position());
    root->transform().SetLocalScale(vec3(kPadRootScale));
  }
  return true;
}

Transform* AllTrigger::Group(TriggerType type) const {
  return transform().Find(TriggerTypeName(type));
}

Trigger* AllTrigger::Pad(TriggerType type, int typeNum) const {
  return Trigger::PadIn(*this, Group(type), typeNum);
}

void AllTrigger::Offer(TriggerType type, int typeNum) {
  Transform* root =
      ChildPart(*this, Group(type), typeNum,
                "pad root " + std::string(TriggerTypeName(type)) + " " + std::to_string(typeNum) + " to offer");
  if (root) root->gameObject().SetActive(true);
}

bool AllTrigger::IsCurrent() const {
  // Compares the record taken in Awake with the one Process holds now. Once that has been
  // replaced, CheckNew and waiting announcements of this builder do nothing, so they cannot act on
  // an outdated record.
  return record_ && record_ == Process::normalData;
}

void AllTrigger::CheckNew(TriggerType type, int typeNum) {
  if (!IsCurrent()) return;
  unlocked_ += (unlocked_.empty() ? "" : ", ") + std::string(TriggerTypeName(type)) + " " + std::to_string(typeNum);
  NormalData& record = *record_;
  const UnlockStep step = StepAfter({type, typeNum}, static_cast<int>(PriceEntries(record, type).size()));
  // An unset field in the step leaves the record's present value as it is.
  if (step.itemUnlock) record.itemUnlock = *step.itemUnlock;
  if (step.cusNum) record.cusNum = *step.cusNum;
  if (step.thiefNum) record.thiefNum = *step.thiefNum;
  for (const PadId& pad : step.offers) Offer(pad.type, pad.num);
  if (step.cashierDesk) WaitAICasher(*step.cashierDesk);
  // Comes last, so the record changes and offers above are finished before the level moves on.
  if (step.nextLevel) FinishShop(record);
}

void AllTrigger::FinishShop(const NormalData& record) {
  const UI_Manager* hud = M_Main::ui.get();
  ShopComplete* panel = hud ? hud->shopComplete.get() : nullptr;
  // Taken before the next-level step wipes the wallet and the record it is counted from.
  const ShopSummary summary = ShopSummary::Of(world(), record, panel ? panel->unsavedSeconds() : 0.0f);
  // World and panel are held in locals before the level changes, so nothing after NextLevel reads
  // a member of this builder.
  engine::World& w = world();
  M_Level::NextLevel(w);
  if (panel) panel->Show(summary);
}

void AllTrigger::WaitAICasher(int num) {
  StartSequence(AnnounceCashier(num));
}

engine::Sequence AllTrigger::AnnounceCashier(int num) {
  co_await engine::Wait::Frames{1};
  // Checked again because the record may have been replaced during the frame just waited.
  if (!IsCurrent()) co_return;
  if (!WasAnnounced(num)) announced_.push_back(num);
  aiOpen.Invoke(num);
}

bool AllTrigger::WasAnnounced(int deskNum) const {
  return std::find(announced_.begin(), announced_.end(), deskNum) != announced_.end();
}

AllTrigger* AllTrigger::OfLevel(engine::GameObject& inLevel) {
  return inLevel.transform().root().gameObject().GetComponentInChildren<AllTrigger>(true);
}

void AllTrigger::AddCashierDesk(engine::Component& desk, int deskNum, std::function<void(int)> workOn) {
  if (!workOn) return;
  aiOpen.Add(desk, workOn);
  AllTrigger* builder = OfLevel(desk.gameObject());
  // A desk that registers late has missed the event, so its callback is run here directly. This is
  // also why workOn was not moved into aiOpen above.
  if (builder && builder->WasAnnounced(deskNum)) workOn(deskNum);
}

void AllTrigger::DumpFields(engine::FieldWriter& out) const {
  out.String("triggerPF", triggerPF);
  out.Bool("current", IsCurrent());
  std::string announced;
  for (int num : announced_) announced += (announced.empty() ? "" : ",") + std::to_string(num);
  out.String("announced", announced);
  out.String("unlocked", unlocked_);
}

}  // namespace game

/*
 * Runs a pad from its first frame to the thing it pays for. Start takes the kind and number from
 * the pad's place in the hierarchy and the price from the builder's record. Contact then pays
 * through OnTriggerStay, Pay and GetCoin until the record's entry reaches 0, when Unlock upgrades,
 * hires or builds and reports to the builder. A pad already paid goes from Start straight to
 * Unlock, so anything added there also runs at load. The record's entry decides when a pad
 * unlocks; needNum is the copy used for display and batch limits.
 */
#include "game/unlock/trigger.h"

#include <algorithm>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/m_coin.h"
#include "game/core/m_main.h"
#include "game/core/parts.h"
#include "game/core/prefeb_need.h"
#include "game/core/process.h"
#include "game/core/save_records.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_manager.h"
#include "game/npc/ai_level_control.h"
#include "game/player/player_move.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/pad_price_tag.h"

namespace game {

using engine::Transform;
using engine::vec3;

namespace {

// The player has two colliders that matter here: the one named "PlayerRoot" stands on pads and
// pays, while the tagged "Player" body resets the paying pace when it leaves.
bool IsPlayerRoot(const engine::Collider& body) {
  return body.gameObject().name() == "PlayerRoot";
}
bool IsPlayerBody(const engine::Collider& body) {
  return body.gameObject().CompareTag("Player") && body.gameObject().name() == "Player";
}

std::string PadName(TriggerType type, int typeNum) {
  return std::string(TriggerTypeName(type)) + " " + std::to_string(typeNum);
}

}  // namespace

// The chain upwards is pad, pad root, group, builder; Group, FindPlace and PadIn all rely on this
// nesting.
Transform* Trigger::PadRoot() const {
  return transform().parent();
}

Transform* Trigger::Group() const {
  Transform* root = PadRoot();
  return root ? root->parent() : nullptr;
}

// Walks the same nesting downwards, from the group to child typeNum and then to its child
// kPadChild. The result is null when any step is missing, so callers have to test it.
Trigger* Trigger::PadIn(const engine::Component& owner, const Transform* group, int typeNum) {
  Transform* root = ChildPart(owner, group, typeNum, "pad root " + std::to_string(typeNum));
  Transform* pad = root ? ChildPart(owner, root, kPadChild, "pad object") : nullptr;
  auto* trigger = pad ? pad->gameObject().GetComponent<Trigger>() : nullptr;
  if (pad && !trigger) LogMissingPart(owner, "Trigger", "pad object '" + pad->gameObject().name() + "'");
  return trigger;
}

AllTrigger* Trigger::Builder() const {
  return builder_.get();
}

void Trigger::Awake() {
  // Scales relative to the template's own size, unlike the later tweens, which go to the fixed
  // kRestScale and kStandScale.
  transform().SetLocalScale(transform().localScale() * 0.5f);
}

// --- starting -------------------------------------------------------------------------------

bool Trigger::FindPlace() {
  Transform* root = PadRoot();
  Transform* group = Group();
  if (!group) {
    world().log().Error("Trigger: pad '" + gameObject().name() + "' is not inside a pad root and a group");
    return false;
  }
  const std::optional<TriggerType> kind = TriggerTypeFromName(group->gameObject().name());
  if (!kind) {
    world().log().Error("Trigger: group '" + group->gameObject().name() + "' is not a pad kind; the pad cannot start");
    return false;
  }
  type = *kind;
  // The order of the pad roots in a group is their numbering: moving one changes which price entry
  // its pad pays and what it builds.
  typeNum = root->GetSiblingIndex();
  builder_ = group->parent() ? group->parent()->gameObject().GetComponent<AllTrigger>() : nullptr;
  // PriceEntry reads type, typeNum and builder_, so all three have to be set before this call.
  const int* entry = PriceEntry();
  if (!entry) {
    world().log().Error("Trigger: pad " + PadName(type, typeNum) + " has no builder or no price in its save record");
    return false;
  }
  needNum = *entry;
  return true;
}

int* Trigger::PriceEntry() const {
  const AllTrigger* builder = builder_.get();
  NormalData* record = builder ? builder->record() : nullptr;
  if (!record) return nullptr;
  std::span<int> entries = PriceEntries(*record, type);
  // Points into the record itself, so a write through it changes the saved price. It is looked up
  // for each use and not kept, and a number outside the array gives null.
  return typeNum >= 0 && typeNum < static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(typeNum)]
                                                                    : nullptr;
}

void Trigger::Start() {
  // A pad that finds no place stays inert: MayPay refuses it for as long as placed_ is false.
  placed_ = FindPlace();
  if (!placed_) return;
  if (needNum <= 0) {
    // Paid in the save record: rebuilt at once, which offers the next pads of a saved shop.
    unlock = true;
    Unlock();
  } else if (M_Main::runTime > kShowcaseAfter && type != TriggerType::playerLevel && !IsWorkerUpgrade(type)) {
    // Past kShowcaseAfter a new pad hides and queues for the camera. Player and worker upgrades
    // are excepted and show at once.
    WaitForShowcase();
  }
  SetUpIcon();
  if (HasPart(*this, price, "price label")) ShowPrice();
  if (!unlock && type == TriggerType::playerLevel && typeNum == 1) {
    // The capacity upgrade waits behind the speed upgrade while that one is on offer.
    Trigger* speed = PadIn(*this, Group(), 0);
    if (speed && speed->gameObject().activeInHierarchy()) {
      // Unlock activates next, so paying for pad 0 brings this pad back. If pad 0 is absent or
      // inactive, this one stays on show.
      speed->next = &gameObject();
      gameObject().SetActive(false);
    }
  }
  const bool desk = type == TriggerType::cashierDesk || type == TriggerType::itemDesk || type == TriggerType::makerDesk;
  if (desk) ShowMarker();
}

void Trigger::ShowMarker() {
  ENGINE_CHECK(world().log(), marker, PartOwner(*this) + ": its template handed it no marker");
  marker->SetActive(true);
}

void Trigger::SetUpIcon() {
  ENGINE_CHECK(world().log(), iconHolder, PartOwner(*this) + ": its template handed it no icon holder");
  engine::GameObject* holder = iconHolder.get();
  int spriteNum = -1;
  int captionNum = -1;
  switch (type) {
    case TriggerType::playerLevel:
      // Player upgrades start at index 3 in both lists: pad 0 uses entry 3 and pad 1 uses entry 4.
      spriteNum = captionNum = typeNum + 3;
      break;
    case TriggerType::worker:
      spriteNum = (typeNum == 1 || typeNum == 3) ? 5 : 0;  // the cashiers' own icon
      captionNum = 0;
      break;
    case TriggerType::workerLevel1:
    case TriggerType::workerLevel3:
      // Alternates between two icons by number: pads 0 and 2 use entry 1, pads 1 and 3 use entry
      // 2.
      spriteNum = captionNum = typeNum % 2 + 1;
      break;
    default:
      holder->SetActive(false);
      return;
  }
  // Only the upper bound needs a test, because typeNum is a sibling index and the sums above
  // cannot go negative.
  if (spriteNum >= static_cast<int>(PrefebNeed::sprites.size()) ||
      captionNum >= static_cast<int>(PrefebNeed::strings.size())) {
    world().log().Error("Trigger: pad " + PadName(type, typeNum) + " needs icon " + std::to_string(spriteNum) +
                        " and caption " + std::to_string(captionNum) + ", the asset registry has " +
                        std::to_string(PrefebNeed::sprites.size()) + " and " +
                        std::to_string(PrefebNeed::strings.size()));
    holder->SetActive(false);
    return;
  }
  holder->SetActive(true);
  ENGINE_CHECK(world().log(), icon && caption, PartOwner(*this) + ": its template handed it no icon image or caption");
  icon->sprite = PrefebNeed::sprites[static_cast<std::size_t>(spriteNum)];
  caption->text = PrefebNeed::strings[static_cast<std::size_t>(captionNum)];
}

void Trigger::ShowPrice() {
  // Checked at start; a missing label stays silent while paying.
  if (engine::Text* text = price.get()) text->text = std::to_string(needNum);
}

// --- the camera showcase --------------------------------------------------------------------

void Trigger::WaitForShowcase() {
  PlayerMove* player = PlayerMove::playerMove.get();
  if (!player || !player->mainCamera) return;  // nothing would show it again: it stays in view
  player->cTarTrans.emplace_back(transform());
  showcase_ = player;
  gameObject().SetActive(false);
  // The timer is set on a pad that is already inactive, so this fallback depends on Invoke also
  // running for inactive objects.
  Invoke("CheckShowcase", kShowcaseCheck, [this] { CheckShowcase(); });
}

void Trigger::CheckShowcase() {
  // The repeated check ends here once something has shown the pad or it has been paid.
  if (gameObject().activeSelf() || unlock) return;
  const PlayerMove* player = showcase_.get();
  const bool waiting = player && player->mainCamera &&
                       std::any_of(player->cTarTrans.begin(), player->cTarTrans.end(),
                                   [this](const engine::Ref<Transform>& entry) { return entry == &transform(); });
  if (waiting) {
    Invoke("CheckShowcase", kShowcaseCheck, [this] { CheckShowcase(); });
    return;
  }
  // The showcase went without showing this pad (no camera any more, the player gone): a paid-for
  // offer must not stay invisible.
  gameObject().SetActive(true);
}

// --- contact and paying ---------------------------------------------------------------------

namespace {

// Null until both the HUD and its tag exist; contact then goes on without a tag.
PadPriceTag* HudPriceTag() {
  const UI_Manager* hud = M_Main::ui.get();
  return hud ? hud->padPriceTag.get() : nullptr;
}

}  // namespace

void Trigger::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerRoot(other)) return;
  if (PadPriceTag* tag = HudPriceTag()) tag->Stand(*this);
  // The running tween is stopped first, or a quick step on and off would leave two tweens pulling
  // the scale in opposite directions.
  scaleTween_.Kill();
  scaleTween_ = world().tweens().Scale(transform(), vec3(kStandScale), kScaleSeconds);
  // Once the lock time is over, isLocked still holds until this entry, so a player already
  // standing on the pad has to step off and on again to pay.
  if (!isLockedTime) isLocked = false;
}

void Trigger::OnTriggerExit(engine::Collider& other) {
  if (IsPlayerRoot(other)) {
    scaleTween_.Kill();
    scaleTween_ = world().tweens().Scale(transform(), vec3(kRestScale), kScaleSeconds);
    if (PadPriceTag* tag = HudPriceTag()) tag->Leave(*this);
  }
  if (IsPlayerBody(other)) {
    // Leaving puts the pace back to the start: single coins, with the longest wait between them.
    getNeedTime = 0;
    payCount = 1;
    fixMaxNeedTime = maxNeedTime;
  }
}

bool Trigger::MayPay() const {
  const AllTrigger* builder = builder_.get();
  // IsCurrent keeps a pad of a replaced level from taking coins for a record that no longer
  // counts.
  return placed_ && !unlock && builder && builder->IsCurrent();
}

void Trigger::OnTriggerStay(engine::Collider& other) {
  if (MayPay()) Pay(other);
}

void Trigger::Pay(engine::Collider& other) {
  const engine::Input& input = world().input();
  // Only a player standing still with the joystick released pays.
  if (input.GetMouseButton(0) || input.touchCount() > 0 || isLocked) return;
  engine::World& w = world();
  // Counts contact calls, not seconds, and only while the wallet holds a coin.
  if (M_Coin::Coin(w) >= 1 && IsPlayerRoot(other)) ++getNeedTime;
  if (getNeedTime <= fixMaxNeedTime) return;
  getNeedTime = 0;
  if (fixMaxNeedTime > minNeedTime) {
    // Each payment shortens the next wait by one call. With a limit of 10, the first payment comes
    // on the 11th call and the next one 10 calls later, until minNeedTime is reached and payments
    // turn into batches.
    --fixMaxNeedTime;
    if (fixMaxNeedTime == minNeedTime && payCount < kBatchLimit) payCount = kBatch;
  }
  const int coins = M_Coin::Coin(w);
  // A batch needs both enough coins and enough price left. With payCount 5 and only 3 owed, the
  // branch below pays single coins, so the price is not overshot.
  if (coins >= payCount && needNum >= payCount) {
    // M_Coin::GetCoin with a negative amount charges the wallet, while the pad's own GetCoin
    // lowers the price. The wallet goes first because the last coin saves the progress, and that
    // save has to include the charge.
    M_Coin::GetCoin(w, -payCount);
    // A coin that unlocks the pad ends the batch: nothing more is paid into a paid pad.
    for (int i = 0; i < payCount && !unlock; ++i) {
      GetCoin();
      // Lowered after GetCoin, so during the Unlock set off by the last coin needNum still reads 1
      // while the record's entry is already 0.
      --needNum;
    }
  } else if (coins >= 1) {
    M_Coin::GetCoin(w, -1);
    GetCoin();
    --needNum;
  }
  ShowPrice();
}

void Trigger::GetCoin() {
  if (!MayPay()) return;
  int* entry = PriceEntry();
  if (!entry) return;
  if (PlayerMove* player = PlayerMove::playerMove.get()) player->OnLoseMoney();
  // From here the coin is in the record. unlock is derived from that entry, and it is set before
  // Unlock runs so that no further payment gets past MayPay.
  --*entry;
  unlock = *entry <= 0;
  if (!unlock) return;
  // Heard only when paid in play: a saved shop rebuilds at load in silence.
  SoundManager::Play(world(), Sfx::Unlock);
  if (BuildsStation(type)) SoundManager::Play(world(), Sfx::Grow);
  Unlock();
  // An unlock does not wait for the autosave: the coins paid and the pad's price go as one commit.
  Process::SaveProgress(world());
  // Only an upgrade paid in play pauses its group; one restored by Start goes through Unlock
  // without this step.
  if (IsWorkerUpgrade(type)) PauseWorkerGroup();
  if (type == TriggerType::playerLevel) {
    PlayerMove* player = PlayerMove::playerMove.get();
    if (player && !PrefebNeed::LevelUpEffect.empty()) {
      if (engine::GameObject* effect = world().Instantiate(PrefebNeed::LevelUpEffect, &player->transform())) {
        effect->transform().SetLocalScale(vec3(kLevelUpEffectScale));
      }
    }
  }
}

void Trigger::PauseWorkerGroup() {
  Transform* group = Group();
  group->gameObject().SetActive(false);
  // The callback runs after kGroupPause, when the group may be gone; the Ref then reads null,
  // where a plain pointer would dangle.
  engine::Ref<Transform> groupRef(group);
  const int nextNum = typeNum + 1;
  Invoke("ShowWorkerGroup", kGroupPause, [this, groupRef, nextNum] {
    Transform* g = groupRef.get();
    if (!g) return;
    g->gameObject().SetActive(true);
    // In a group of 4, pad 2 leads on to pad 3, while pad 3 gives nextNum 4 and stops here with
    // the group visible again.
    if (nextNum >= g->childCount()) return;  // the last upgrade of its row
    Trigger* following = PadIn(*this, g, nextNum);
    if (!following) return;
    // The next pad appears where the player may still be standing, so it is locked before it grows
    // from nothing to its resting size.
    following->LockTime();
    following->transform().SetLocalScale(vec3(0.0f));
    g->gameObject().world().tweens().Scale(following->transform(), vec3(kRestScale), kGrowSeconds);
  });
}

// --- unlocking ------------------------------------------------------------------------------

void Trigger::Unlock() {
  // The steps below also run for a saved shop at load, so sounds, saving and the level-up effect
  // are left to GetCoin.
  if (IsWorkerUpgrade(type)) RaiseWorkerLevel();
  if (type == TriggerType::worker) HireStaff();
  gameObject().SetActive(false);
  if (engine::GameObject* shown = next.get()) shown->SetActive(true);
  // Has to come before the container is scaled to 0: BuildStation divides by the container's scale
  // and skips that correction when a component is 0.
  if (BuildsStation(type)) BuildStation();
  if (Transform* container = build.get()) {
    container->gameObject().SetActive(true);
    container->SetLocalScale(vec3(0.0f));
    world().tweens().Scale(*container, vec3(1.0f), kGrowSeconds).SetEase(engine::Ease::OutExpo);
  }
  // Reported last, when the pad is hidden and its station stands, so the builder offers the
  // following pads on a finished step.
  if (AllTrigger* builder = builder_.get()) builder->CheckNew(type, typeNum);
}

void Trigger::RaiseWorkerLevel() {
  game::AILevelControl* control = AILevelControl::aiLevel.get();
  if (!control) {
    world().log().Warning("Trigger: no worker-level control in this level; pad " + PadName(type, typeNum) +
                          " raises no level");
    return;
  }
  // Any kind other than workerLevel1 raises the third level's workers, so callers must test
  // IsWorkerUpgrade first, as Unlock does.
  if (type == TriggerType::workerLevel1) {
    control->RaiseWorkLevel1();
  } else {
    control->RaiseWorkLevel3();
  }
}

void Trigger::HireStaff() {
  const std::size_t index = static_cast<std::size_t>(typeNum);
  // A number past the end of the list gives an empty name and ends in the warning below. The pad
  // still counts as unlocked, because Unlock carries on.
  const std::string name = index < PrefebNeed::workers.size() ? PrefebNeed::workers[index] : std::string();
  if (name.empty() || !world().templates().Has(name)) {
    world().log().Warning("Trigger: no staff template '" + name + "' for pad " + PadName(type, typeNum) +
                          "; nobody is hired");
    return;
  }
  engine::GameObject* staff = world().Instantiate(name);  // at its own position and rotation
  // Kept with the level, so a replay takes the staff along with everything else.
  if (staff) staff->transform().SetParent(&transform().root(), true);
}

void Trigger::BuildStation() {
  const auto kind = static_cast<std::size_t>(type);
  const std::size_t index = static_cast<std::size_t>(typeNum);
  const auto& lists = PrefebNeed::buildPFList;
  // The table is indexed by pad kind and then by pad number, and both are checked, so a kind
  // without a row gives an empty name.
  const std::string name = kind < lists.size() && index < lists[kind].size() ? lists[kind][index] : std::string();
  if (name.empty() || !world().templates().Has(name)) {
    world().log().Warning("Trigger: no build template '" + name + "' for pad " + PadName(type, typeNum) +
                          "; nothing is built");
    return;
  }
  ENGINE_CHECK(world().log(), build, PartOwner(*this) + ": its template handed it no build container");
  Transform* container = build.get();
  // Made inside the hidden container, so the station wakes up in its level when the container shows.
  engine::GameObject* station = world().Instantiate(name, container);
  if (!station) return;
  Transform& placed = station->transform();
  const vec3 own = placed.localScale();
  const vec3 parent = container->lossyScale();
  placed.SetLocalPosition(vec3(0.0f));
  placed.SetLocalRotation(engine::math::Identity());
  // Cancels the container's scale so the station keeps its template size: a station of scale 1 in
  // a container of scale 2 gets 0.5. A zero component skips the division.
  if (parent.x != 0.0f && parent.y != 0.0f && parent.z != 0.0f) placed.SetLocalScale(own / parent);
}

// --- calls nothing in the game makes ----------------------------------------------------------

void Trigger::LockTime() {
  // isLocked blocks paying and isLockedTime blocks clearing it. The timer ends only the second,
  // and the next OnTriggerEnter then ends the first. PauseWorkerGroup relies on this for the pad
  // that follows.
  isLocked = true;
  isLockedTime = true;
  Invoke("LockTime", kLockSeconds, [this] { isLockedTime = false; });
}

void Trigger::ImageScale(bool b) {
  ENGINE_CHECK(world().log(), floor, PartOwner(*this) + ": its template handed it no floor");
  const vec3 to = floor->localScale() + vec3(b ? 0.01f : -0.01f);
  // Each finished tween starts the opposite one, so the floor swings without end between two sizes
  // 0.01 apart, for example 1.00 and 1.01.
  world().tweens().Scale(*floor.get(), to, kScaleSeconds).OnComplete([this, b] { ImageScale(!b); });
}

void Trigger::CheckPlayerLevel(engine::GameObject* last) {
  // Fills the same field that Start uses to chain the capacity upgrade behind the speed upgrade,
  // so a later call replaces that link.
  next = last;
}

void Trigger::DumpFields(engine::FieldWriter& out) const {
  out.Bool("started", placed_);                      // before its start a pad's kind, number and price are not read yet
  out.String("triggerType", TriggerTypeName(type));  // "type" names the component in the dump
  out.Int("typeNum", typeNum);
  out.Int("needNum", needNum);
  out.Bool("unlock", unlock);
  out.Bool("isLocked", isLocked);
  out.Int("payCount", payCount);
  out.Int("fixMaxNeedTime", fixMaxNeedTime);
}

}  // namespace game

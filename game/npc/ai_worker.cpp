/*
 * Carries goods in a loop: find a task, load at a source, unload at a destination, throw away what
 * is left and search again. Arrived steps the state machine, while GetItem and PutItem repeat on
 * timers and report through getOK and putOK, so loading and unloading end only in an arrival step
 * that finds the flag set. A task is the pair nowGetNum_ and forPutNum_, which index the level's
 * registry; stations are looked up again at each use instead of being kept. ChangeSpeed and
 * FixNavBug work beside this loop.
 */
#include "game/npc/ai_worker.h"

#include <algorithm>
#include <vector>

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/core/economy.h"
#include "game/core/level_registry.h"
#include "game/core/parts.h"
#include "game/core/prefeb_need.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_get_item.h"
#include "game/npc/ai_level_control.h"
#include "game/npc/ai_put_item.h"
#include "game/npc/worker_tasks.h"
#include "game/player/player_move.h"
#include "game/production/put_down.h"

namespace game {

namespace {

// An index outside the list and an empty entry both give null, so callers need a single test.
template <class T>
T* Entry(const std::vector<engine::Ref<T>>& list, int slot) {
  return slot >= 0 && slot < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(slot)].get() : nullptr;
}

// The top carried item is the hand's last child.
engine::GameObject* TopItem(const engine::Transform* hand) {
  return TopObjectOf(hand);
}

}  // namespace

bool AIWorker::OffDuty() const {
  // The level it works in is hidden (a replay hides it before removing it): the registry now
  // belongs to the next level, whose stations are not this worker's to touch.
  return !isActiveAndEnabled();
}

engine::Transform* AIWorker::Hand() const {
  return hand.get();
}

int AIWorker::handItemNum() const {
  const engine::Transform* hand = Hand();
  return hand ? hand->childCount() : 0;
}

AIGetItem* AIWorker::PickUp(int slot) const {
  const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos);
  return registry ? Entry(registry->aiGet, slot) : nullptr;
}

void AIWorker::Start() {
  HasPart(*this, body, "body");
  HasPart(*this, hand, "hand");
  transform().SetPosition(kEntryPoint);
  transform().SetLocalEulerAngles(kEntryEuler);
  checkRange = kCheckRange;
  // Must be read before ChangeSpeed runs at the end of Start, which adds the level to it.
  speed = GameEconomy(world()).workerSpeed;
  CheckDesk();
  if (AILevelControl* control = AILevelControl::aiLevel.get()) {
    control->refreshAI.Add(*this, [this] { ChangeSpeed(); });
  } else {
    world().log().Warning("AIWorker: '" + gameObject().name() + "' finds no worker-level control; it keeps its speed");
  }
  // Upgrades made before this worker subscribed were not announced to it, so it fetches the
  // current level once itself.
  ChangeSpeed();
}

void AIWorker::ChangeSpeed() {
  const int old = level_;
  if (const AILevelControl* control = AILevelControl::aiLevel.get()) level_ = control->LevelOf(workerType);
  // Workers made while a level loads are brought up to their level without being shown.
  if (level_ != old && cameraLock >= kCameraLockFrames) ShowLevelUp();
  // Worked out from the base each time and not added to the current speed, so repeated refreshes
  // do not pile up: base 3 at level 2 gives 5 however often this runs.
  if (engine::NavAgent* nav = agent.get()) nav->speed = speed + static_cast<float>(level_);
}

void AIWorker::ShowLevelUp() {
  PlayerMove* player = PlayerMove::playerMove.get();
  if (engine::Transform* shown = body.get(); player && shown) player->cTarTrans.emplace_back(shown);
  world().log().Info("+++");
  // The value running from 0 to 1 is not used; the tween serves as a delay, and its completion
  // creates the effect under the worker.
  world().tweens().Float(*this, 0.0f, 1.0f, kEffectDelay).OnComplete([this] {
    const std::string& effect = PrefebNeed::LevelUpEffect;
    if (effect.empty() || !world().templates().Has(effect)) {
      world().log().Warning("AIWorker: no level-up effect template '" + effect + "'");
      return;
    }
    if (engine::GameObject* shown = world().Instantiate(effect, &transform())) {
      shown->transform().SetLocalScale(engine::vec3(kEffectScale));
    }
  });
}

void AIWorker::Update() {
  // Counts up and stops at kCameraLockFrames, the value from which ChangeSpeed shows a level-up.
  if (cameraLock < kCameraLockFrames)
    cameraLock = std::min(sinceStart_.Tick(world().time().deltaTime), kCameraLockFrames);
  if (engine::Animator* animator = anm.get()) animator->SetBool(kHand, handItemNum() > 0);
  FixNavBug();
}

// Frees a worker whose walk gets nowhere. lastPos is an anchor and not the position of the last
// frame: it moves only once the worker is more than kStuckRadius away, so one that trembles on the
// spot is caught as well as one that stands still.
void AIWorker::FixNavBug() {
  const engine::Animator* animator = anm.get();
  if (!animator || !animator->GetBool(kWalk)) return;
  const engine::vec3 position = transform().position();
  if (glm::distance(lastPos, position) > kStuckRadius) {
    lastPos = position;
    times = 0;
    stuck_.Reset();
    return;
  }
  times = stuck_.Tick(world().time().deltaTime);
  if (times > kStuckFrames) {
    // The anchor is kept, so a nudge that leaves the worker within kStuckRadius of it starts
    // another full count.
    transform().SetPosition(position + glm::normalize(transform().forward()) * kNudge);
    times = 0;
    stuck_.Reset();
  }
}

// --- finding a task -------------------------------------------------------------------------

void AIWorker::CheckDesk() {
  // A retry scheduled before the task was found has nothing left to do.
  if (state_ != kIdle || OffDuty()) return;
  if (isShelfWorker()) {
    ShelfSearch();
  } else {
    MakerSearch();
  }
}

void AIWorker::RetrySearch() {
  // One pending retry at a time, however often the search is started.
  CancelInvoke("CheckDesk");
  Invoke("CheckDesk", kSearchRetry, [this] { CheckDesk(); });
}

// Takes the first slot in the order whose point exists and has something to give, so earlier slots
// are preferred. The task fields change only on success; after false the caller can try another
// destination. Nothing is reserved, which is why GetItem must cope with a source that has run
// empty by the time the worker arrives.
bool AIWorker::TakeTask(const PickUpOrder& order, int destination) {
  for (int slot : order) {
    AIGetItem* point = PickUp(slot);
    if (!point || !point->CanGet()) continue;
    SetTarPos(point->GetPos(), false);
    forPutNum_ = destination;
    nowGetNum_ = slot;
    state_ = kToSource;
    return true;
  }
  return false;
}

void AIWorker::ShelfSearch() {
  const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos);
  const int shelves = registry ? static_cast<int>(registry->desks.size()) : 0;
  if (shelves == 0) {
    RetrySearch();
    return;
  }
  // The index is kept between searches, and the list may have another length by now.
  if (nowServe_ < 0 || nowServe_ >= shelves) nowServe_ = 0;
  for (int looked = 0; looked < shelves; ++looked) {
    const int s = nowServe_;
    // Moved on before the tests, so that a retry begins with the next shelf. With three shelves
    // and nowServe_ at 1: shelf 1 is full and skipped, shelf 2 has room but no goods to fetch, so
    // the loop stops with nowServe_ at 0.
    nowServe_ = (s + 1) % shelves;
    const PutDown* shelf = Entry(registry->desks, s);
    // A shelf without a stand position cannot be walked to.
    if (!shelf || !shelf->CanPut() || s >= static_cast<int>(registry->itemDeskPos.size())) continue;
    if (TakeTask(ShelfPickUps(s), s)) {
      nowServe_ = s;  // keep serving this shelf while it has room and goods
      return;
    }
    break;
  }
  RetrySearch();
}

void AIWorker::MakerSearch() {
  const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos);
  const int slots = registry ? static_cast<int>(registry->aiPut.size()) : 0;
  // Starts at slot 0 each time, so lower slots come first. Unlike in the shelf search, a maker
  // with room but no goods to fetch does not end the search.
  for (int i = 0; i < slots; ++i) {
    const AIPutItem* point = Entry(registry->aiPut, i);
    if (point && point->CanPut() && TakeTask(MakerPickUps(i), i)) return;
  }
  RetrySearch();
}

// --- loading and unloading ------------------------------------------------------------------

void AIWorker::GetItem() {
  if (OffDuty()) return;
  // Still true from the previous load; left that way, the next arrival step would send the worker
  // off after its first item.
  getOK = false;
  AIGetItem* point = PickUp(nowGetNum_);
  engine::GameObject* item = point ? point->TakeItem() : nullptr;
  engine::Transform* hand = Hand();
  if (!item || !hand) {
    // An empty source: wait there until something comes, unless something is carried already.
    if (handItemNum() == 0) {
      Invoke("GetItem", kEmptySourceRetry, [this] { GetItem(); });
    } else {
      getOK = true;
    }
    return;
  }
  engine::Transform& t = item->transform();
  t.SetParent(hand, true);
  // The item is already in the hand and counted, so the first one goes two handInterval steps
  // above kStackBase and the second one three.
  const float height = kStackBase + handInterval * static_cast<float>(handItemNum() + 1);
  world().tweens().LocalMove(t, engine::vec3(0.0f, height, kStackForward), kLoadMoveTime);
  // Tested after the item was taken: with maxNum 3, the third item ends the loading.
  if (handItemNum() < maxNum && point->CanGet()) {
    Invoke("GetItem", kLoadInterval, [this] { GetItem(); });
  } else {
    getOK = true;
  }
}

void AIWorker::PutItem() {
  // Returning without another Invoke ends the chain of timed calls.
  if (OffDuty()) return;
  putOK = false;
  if (isShelfWorker()) {
    PutOnShelf();
  } else {
    PutIntoMaker();
  }
}

// Hands over one item per call and schedules the next call. A full or missing shelf is not waited
// for: putOK is set at once, and Arrived takes what is still carried to the trash.
void AIWorker::PutOnShelf() {
  const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos);
  PutDown* shelf = registry ? Entry(registry->desks, forPutNum_) : nullptr;
  if (handItemNum() > 0 && shelf && shelf->CanPut()) {
    shelf->AIPutDown(TopItem(Hand()));
    Invoke("PutItem", kUnloadInterval, [this] { PutItem(); });
  } else {
    putOK = true;
  }
}

// Unlike a shelf, a maker without room is waited for, and so is a missing one. Each item handed
// over sets the count of waits back to 0.
void AIWorker::PutIntoMaker() {
  const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos);
  AIPutItem* point = registry ? Entry(registry->aiPut, forPutNum_) : nullptr;
  if (handItemNum() > 0 && point && point->CanPut()) {
    point->PutItem(TopItem(Hand()));
    putWaitTimes = 0;
    Invoke("PutItem", kUnloadInterval, [this] { PutItem(); });
  } else if (handItemNum() > 0 && putWaitTimes <= kMaxPutWaits) {
    // The test is <=, so counting from 0 allows kMaxPutWaits + 1 waits in a row before the rest is
    // given up.
    ++putWaitTimes;
    Invoke("PutItem", kUnloadInterval, [this] { PutItem(); });
  } else {
    putOK = true;
    putWaitTimes = 0;
  }
}

void AIWorker::ThrowAway() {
  engine::Transform* hand = Hand();
  if (!hand) return;
  // Off the hand at once, so the next task starts with an empty hand before the destroy lands.
  while (hand->childCount() > 0) {
    engine::Transform* item = TopOf(hand);
    item->SetParent(nullptr, true);
    world().Destroy(&item->gameObject());
  }
}

// --- the work loop --------------------------------------------------------------------------

bool AIWorker::Destination(engine::vec3& where) const {
  // The output is written only when the result is true, so the caller must test the result before
  // using it.
  const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos);
  if (!registry) return false;
  if (isShelfWorker()) {
    if (forPutNum_ < 0 || forPutNum_ >= static_cast<int>(registry->itemDeskPos.size())) return false;
    where = registry->itemDeskPos[static_cast<std::size_t>(forPutNum_)];
    return true;
  }
  const AIPutItem* point = Entry(registry->aiPut, forPutNum_);
  if (!point) return false;
  where = point->GetPos();
  return true;
}

void AIWorker::Arrived() {
  switch (state_) {
    case kIdle:
      // The idle state can last for many arrival steps. The flag lets just the first of them start
      // a search, and RetrySearch keeps it going after that.
      if (!checkOnce) {
        checkOnce = true;
        CheckDesk();
      }
      break;
    case kToSource:
      // Changed before the call, so the next arrival step finds kLoading and does not start a
      // second chain of timed calls.
      state_ = kLoading;
      GetItem();
      break;
    case kLoading:
      if (getOK) {
        engine::vec3 where;
        if (Destination(where)) {
          SetTarPos(where, false);
          state_ = kToDestination;
        } else {
          // The destination is gone: what was loaded goes to the trash.
          SetTarPos(kTrashPoint, false);
          state_ = kToTrash;
        }
      }
      break;
    case kToDestination:
      state_ = kUnloading;
      PutItem();
      break;
    case kUnloading:
      if (putOK) {
        if (handItemNum() == 0) {
          // No new target is set, so the worker stays where it unloaded, and the next arrival step
          // there starts the search.
          state_ = kIdle;
          checkOnce = false;
        } else {
          state_ = kToTrash;
          // The new target also holds back arrival calls until the agent has reported more than
          // checkRange, so the goods are not thrown away at the place of unloading.
          SetTarPos(kTrashPoint, false);
        }
      }
      break;
    case kToTrash:
      ThrowAway();
      state_ = kIdle;
      checkOnce = false;
      break;
    default:
      break;
  }
}

void AIWorker::DumpFields(engine::FieldWriter& out) const {
  AINormal::DumpFields(out);
  out.Int("workerType", workerType);
  out.Int("state", state_);
  out.Int("level", level_);
  out.Int("handItemNum", handItemNum());
  out.Int("forPutNum", forPutNum_);
  out.Int("nowGetNum", nowGetNum_);
  out.Int("nowServe", nowServe_);
}

}  // namespace game

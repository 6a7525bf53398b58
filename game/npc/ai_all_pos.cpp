/*
 * Keeps the slot lists through which characters find shelves, pick-up points and drop-off points.
 * Awake publishes the registry in aipos and restarts the shelf numbering, so it has to run before
 * the first AddDesk. AddDesk numbers shelves in order of registration, while AddGet and AddPut
 * derive the slot from the point's own number and report where it landed.
 */
#include "game/npc/ai_all_pos.h"

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "game/npc/ai_get_item.h"
#include "game/npc/ai_put_item.h"
#include "game/production/put_down.h"

namespace game {

engine::Ref<AIAllPos> AIAllPos::aipos;
int AIAllPos::addNum = 0;

namespace {

template <class T>
bool InRange(const std::vector<T>& list, int slot) {
  return slot >= 0 && slot < static_cast<int>(list.size());
}

template <class T>
bool Present(const std::vector<engine::Ref<T>>& list, int slot) {
  return InRange(list, slot) && list[static_cast<std::size_t>(slot)];
}

}  // namespace

const engine::ClassStatics kClassStatics(&AIAllPos::ResetStatics);  // on the list every World resets

void AIAllPos::ResetStatics() {
  aipos.Reset();
  addNum = 0;
}

void AIAllPos::Awake() {
  aipos = this;
  addNum = 0;
}

bool AIAllPos::AddDesk(PutDown& putDown) {
  if (!InRange(desks, addNum)) return false;
  // The shelf's number is addNum before the increment, so the first shelf lands in entry 0.
  desks[static_cast<std::size_t>(addNum)] = &putDown;
  ++addNum;
  return true;
}

int AIAllPos::FirstEmptyGetSlot(int first) const {
  // The range test also ends the search in a short list: with first at 4 and six entries, only
  // slots 4 and 5 are tried.
  for (int slot = first; slot < first + kGroupSize && InRange(aiGet, slot); ++slot) {
    if (!aiGet[static_cast<std::size_t>(slot)]) return slot;
  }
  return -1;
}

int AIAllPos::AddGet(AIGetItem& point) {
  int slot = point.num;
  if (point.IsSpawnerPoint()) {
    slot = FirstEmptyGetSlot(point.num);
  } else if (point.num == kSecondOutputNum && Present(aiGet, kSecondOutputNum)) {
    slot = kSecondOutputSlot;
  }
  // A full spawner group arrives here as -1 and is refused by the same test; other points replace
  // whatever their slot held.
  if (!InRange(aiGet, slot)) return -1;
  aiGet[static_cast<std::size_t>(slot)] = &point;
  return slot;
}

int AIAllPos::AddPut(AIPutItem& point) {
  // A second desk feeding slot 0 takes slot 1.
  const int slot = point.num == 0 && Present(aiPut, 0) ? 1 : point.num;
  if (!InRange(aiPut, slot)) return -1;
  aiPut[static_cast<std::size_t>(slot)] = &point;
  return slot;
}

void AIAllPos::DumpFields(engine::FieldWriter& out) const {
  out.Int("addNum", addNum);
  int shelves = 0;
  for (const auto& desk : desks) shelves += desk ? 1 : 0;
  out.Int("shelves", shelves);
  int gets = 0;
  for (const auto& point : aiGet) gets += point ? 1 : 0;
  out.Int("pickUpPoints", gets);
  int puts = 0;
  for (const auto& point : aiPut) puts += point ? 1 : 0;
  out.Int("dropOffPoints", puts);
}

}  // namespace game

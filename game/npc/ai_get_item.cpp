/*
 * Answers whether a pick-up point has goods, hands out one item and tells where to stand,
 * forwarding to spawnori for spawner numbers and to take for the rest. On waking, a point adds
 * itself to the registry, through which workers then find it by slot.
 */
#include "game/npc/ai_get_item.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/npc/ai_all_pos.h"
#include "game/production/only_take.h"
#include "game/production/spawn_ori.h"

namespace game {

void AIGetItem::Awake() {
  AIAllPos* registry = AIAllPos::aipos.get();
  if (!registry || registry->AddGet(*this) < 0) {
    world().log().Warning("AIGetItem: pick-up point " + std::to_string(num) + " of '" + gameObject().name() +
                          "' is not registered");
  }
}

bool AIGetItem::CanGet() const {
  // A missing spawner reads as empty, so a worker's search passes over the point.
  if (IsSpawnerPoint()) return spawnori && spawnori->CanGet();
  return take && take->CanTake();
}

engine::GameObject* AIGetItem::TakeItem() {
  if (IsSpawnerPoint()) return spawnori ? spawnori->GetItem() : nullptr;
  return take ? take->GetItem() : nullptr;
}

engine::vec3 AIGetItem::GetPos() const {
  return getTrans ? getTrans->position() : transform().position();
}

void AIGetItem::DumpFields(engine::FieldWriter& out) const {
  out.Int("num", num);
  out.Vec3("getPos", GetPos());
}

}  // namespace game

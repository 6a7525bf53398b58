/*
 * Ties a drop-off point to the maker desk found from its place in the hierarchy and forwards room
 * checks and items to it. Awake looks up the desk first and then adds the point to the registry,
 * from which maker workers choose it by slot.
 */
#include "game/npc/ai_put_item.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/npc/ai_all_pos.h"
#include "game/production/maker_desk.h"

namespace game {

void AIPutItem::Awake() {
  makerDesk = MakerDesk::OfZone(transform());
  if (!makerDesk) world().log().Warning("AIPutItem: '" + gameObject().name() + "' has no maker desk two levels up");
  AIAllPos* registry = AIAllPos::aipos.get();
  if (!registry || registry->AddPut(*this) < 0) {
    world().log().Warning("AIPutItem: drop-off point " + std::to_string(num) + " of '" + gameObject().name() +
                          "' is not registered");
  }
}

bool AIPutItem::CanPut() const {
  // Without a desk the point reports no room, so maker workers skip it.
  return makerDesk && makerDesk->canPut();
}

void AIPutItem::PutItem(engine::GameObject* item) {
  if (makerDesk) makerDesk->PutItem(item);
}

engine::vec3 AIPutItem::GetPos() const {
  return putTrans ? putTrans->position() : transform().position();
}

void AIPutItem::DumpFields(engine::FieldWriter& out) const {
  out.Int("num", num);
  out.Bool("canPut", CanPut());
}

}  // namespace game

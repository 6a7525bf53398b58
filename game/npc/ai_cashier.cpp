/*
 * Puts the cashier at the staff entrance, sends it to its post and, on arrival, turns it to look
 * back towards that entrance.
 */
#include "game/npc/ai_cashier.h"

#include "engine/core/field_writer.h"
#include "engine/nav/nav_agent.h"

namespace game {

void AICashier::Start() {
  if (agent) {
    agent->Warp(kStaffEntry);
  } else {
    transform().SetPosition(kStaffEntry);
  }
  transform().SetLocalEulerAngles(kEntryEuler);
  // Comes after the placing, so the walk starts from the entrance.
  SetTarPos(pos, false);
}

void AICashier::Arrived() {
  // Only about the vertical axis, whatever the floor's height.
  transform().LookAt(engine::vec3(kStaffEntry.x, transform().position().y, kStaffEntry.z));
}

void AICashier::DumpFields(engine::FieldWriter& out) const {
  AINormal::DumpFields(out);
  out.Vec3("pos", pos);
}

}  // namespace game

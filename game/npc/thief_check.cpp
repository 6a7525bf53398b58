/*
 * Runs a repeating time window while the record allows thieves and tosses a coin at the end of
 * each; the developer key calls the same spawn at once, whether or not thieves are allowed.
 */
#include "game/npc/thief_check.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/core/developer_keys.h"
#include "game/core/process.h"

namespace game {

bool ThiefCheck::allow() const {
  const NormalData* record = Process::normalData.get();
  return record && record->thiefNum == 1;
}

void ThiefCheck::Update() {
  if (DeveloperKeys::On(world()) && world().input().GetKeyDown(kForceKey)) InsThief();
  if (!allow()) return;
  const auto now = static_cast<float>(world().time().fixedTime);
  // Zero marks that no window runs, so the first allowed frame only starts one: begun at 10 s, it
  // ends at 130 s.
  if (lastTime == 0.0f) lastTime = now;
  if (now - lastTime >= kWindow) {
    lastTime = 0.0f;  // the next window begins on the next frame
    if (world().random().Range(0, 2) == 0) InsThief();
  }
}

engine::GameObject* ThiefCheck::InsThief() {
  engine::GameObject* thief = world().Instantiate(thiefPF, &transform());
  if (!thief) {
    world().log().Warning("ThiefCheck: no thief template '" + thiefPF + "'");
    return nullptr;
  }
  thief->transform().SetPosition(kPlacement);
  return thief;
}

void ThiefCheck::DumpFields(engine::FieldWriter& out) const {
  out.Bool("allow", allow());
  out.Float("lastTime", lastTime);
}

}  // namespace game

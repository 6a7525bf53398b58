/*
 * Late in each frame this asks the player for the chased thief and sets the warning, arrow and
 * alarm from that one answer. The only state kept is the thief last sounded for, so what shows
 * follows the thief's own flags. Start hides both objects until a run is found.
 */
#include "game/player/thief_alert.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/edge_arrow.h"
#include "game/core/sound_manager.h"
#include "game/npc/ai_thief.h"
#include "game/player/player_move.h"

namespace game {


namespace {

// Null is skipped, and SetActive is called only when the state differs.
void Show(engine::GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

AIThief* ThiefAlert::runner() const {
  const PlayerMove* player = PlayerMove::playerMove.get();
  AIThief* thief = player ? player->ChasedThief() : nullptr;
  return thief && thief->takeOver && !thief->caught() && !thief->runaway ? thief : nullptr;
}

void ThiefAlert::Start() {
  if (!warning || !arrow || !pointer || !canvas) {
    world().log().Warning("ThiefAlert: '" + gameObject().name() + "' lacks its warning, arrow, pointer or canvas");
  }
  Show(warning.get(), false);
  Show(arrow.get(), false);
}

bool ThiefAlert::PlaceArrow(const AIThief& thief) {
  engine::GameObject* shown = arrow.get();
  engine::RectTransform* image = pointer.get();
  const engine::RectTransform* area = canvas.get();
  return shown && image && area && EdgeArrow::Place(world(), *shown, *image, *area, thief.transform().position());
}

void ThiefAlert::LateUpdate() {
  AIThief* thief = runner();
  // The same thief found again on later frames stays silent; a different one sounds the alarm
  // again.
  if (thief && alarmed_.get() != thief) {
    alarmed_ = thief;
    SoundManager::Play(world(), Sfx::ThiefAlarm);
  }
  Show(warning.get(), thief != nullptr);
  // PlaceArrow runs only with a thief, and a false result from it hides the arrow too.
  Show(arrow.get(), thief && PlaceArrow(*thief));
}

void ThiefAlert::DumpFields(engine::FieldWriter& out) const {
  const AIThief* thief = runner();
  out.String("runner", thief ? thief->gameObject().name() : "");
}

}  // namespace game

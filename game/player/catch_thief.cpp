/*
 * Measures the distance to one chased thief every physics step and ends the chase by a catch, or
 * as an escape when that thief no longer exists. PlayerMove starts it through ThiefCome and is
 * told of the outcome; the zone's object is then deactivated, which stops the checks until the
 * next chase.
 */
#include "game/player/catch_thief.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/npc/ai_thief.h"
#include "game/player/player_move.h"

namespace game {

void CatchThief::ThiefCome(AIThief& thief) {
  come = true;
  thiefTrans = &thief;
}

void CatchThief::ThiefEscape() {
  come = false;
}

bool CatchThief::IsChasing(const AIThief& thief) const {
  // thiefTrans is kept after a chase ends, so the flag has to be tested as well.
  return come && thiefTrans.get() == &thief;
}

PlayerMove* CatchThief::Player() const {
  const engine::Transform* body = transform().parent();
  const engine::Transform* root = body ? body->parent() : nullptr;
  return root ? root->gameObject().GetComponent<PlayerMove>() : nullptr;
}

void CatchThief::FixedUpdate() {
  if (!come) return;
  const AIThief* thief = thiefTrans.get();
  if (!thief) {
    // The chased thief was removed without escaping: nothing is left to chase.
    if (PlayerMove* player = Player()) {
      // PlayerMove calls back into its catch zone to clear the flag and hide it; without a player
      // the zone does both itself.
      player->ThiefEscape();
    } else {
      come = false;
      gameObject().SetActive(false);
    }
    return;
  }
  if (glm::distance(thief->transform().position(), transform().position()) < kCatchDistance) Catch();
}

void CatchThief::Catch() {
  // CatchOver later reads a set flag as a new chase and would leave the prop up.
  come = false;
  if (PlayerMove* player = Player()) player->CatchSuc();
  if (AIThief* thief = thiefTrans.get()) thief->OnCatch();
  gameObject().SetActive(false);
}

void CatchThief::DumpFields(engine::FieldWriter& out) const {
  out.Bool("come", come);
  out.String("thiefTrans", thiefTrans ? thiefTrans->gameObject().name() : "");
}

}  // namespace game

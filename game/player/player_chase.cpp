/*
 * Switches the animator, prop and hand holder together for a thief chase and starts or stops the
 * catch zone, which records who is chased. A catch ends in two steps, CatchSuc and then CatchOver
 * after the pose, while an escape restores the normal look at once.
 */
#include "engine/core/world.h"
#include "game/npc/ai_thief.h"
#include "game/player/catch_thief.h"
#include "game/player/player_move.h"

namespace game {

game::CatchThief* PlayerMove::CatchZone() const {
  return catchZone.get();
}

void PlayerMove::ShowChase(bool chasing) {
  if (engine::Animator* animator = anm.get()) animator->SetBool("Catch", chasing);
  if (engine::GameObject* prop = wang.get()) prop->SetActive(chasing);
  if (engine::GameObject* holder = handHolder.get()) holder->SetActive(!chasing);
}

void PlayerMove::CatchThief(AIThief& thief) {
  ShowChase(true);
  if (game::CatchThief* zone = CatchZone()) {
    zone->gameObject().SetActive(true);
    // A thief spotted during a chase replaces the earlier one as the zone's target.
    zone->ThiefCome(thief);
  }
  // FixedUpdate finds the entry in this queue and schedules the camera flight once no other
  // showcase runs.
  cTarTrans.emplace_back(thief.transform());
}

void PlayerMove::ThiefEscape(const AIThief& thief) {
  const game::CatchThief* zone = CatchZone();
  if (zone && zone->IsChasing(thief)) ThiefEscape();
}

void PlayerMove::ThiefEscape() {
  ShowChase(false);
  if (game::CatchThief* zone = CatchZone()) {
    zone->ThiefEscape();
    zone->gameObject().SetActive(false);
  }
}

AIThief* PlayerMove::ChasedThief() const {
  const game::CatchThief* zone = CatchZone();
  return zone && zone->come ? zone->thiefTrans.get() : nullptr;
}

void PlayerMove::CatchSuc() {
  if (engine::Animator* animator = anm.get()) animator->SetBool("Suc", true);
  // The prop stays up through the pose; CatchOver puts it away.
  Invoke("CatchOver", kSuccessPoseTime, [this] { CatchOver(); });
}

void PlayerMove::CatchOver() {
  if (engine::Animator* animator = anm.get()) animator->SetBool("Suc", false);
  // A new thief may have been spotted during the pose: its chase goes on.
  const game::CatchThief* zone = CatchZone();
  if (zone && zone->come) return;
  ShowChase(false);
}

}  // namespace game

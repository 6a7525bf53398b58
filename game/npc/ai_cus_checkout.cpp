// The customer's checkout phase: the way to the nearer cashier desk, the wait there and the way out.
#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/level_registry.h"
#include "game/core/prefeb_need.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_cus.h"
#include "game/npc/all_customer.h"
#include "game/npc/cashier_desk.h"

namespace game {

void AICus::HeadForCheckout() {
  const CashierDesk* desk0 = CashierDesk::InPlay(0);
  const CashierDesk* desk1 = CashierDesk::InPlay(1);
  const engine::vec3 here = transform().position();
  cashierNum = 0;
  // A tie keeps desk 0; with only desk 1 built there is no choice.
  if (desk1 && (!desk0 || glm::distance(here, desk0->transform().position()) >
                              glm::distance(here, desk1->transform().position()))) {
    cashierNum = 1;
  }
  if (const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos)) {
    WalkToSpot(registry->cashierDesk[static_cast<std::size_t>(cashierNum)], true);
  }
  if (engine::Text* text = showText.get()) text->gameObject().SetActive(false);
  if (engine::Image* icon = image.get()) {
    if (!PrefebNeed::cSprites.empty()) icon->sprite = PrefebNeed::cSprites.back();
    engine::Transform& t = icon->transform();
    engine::vec3 p = t.localPosition();
    p.x = 0.0f;
    t.SetLocalPosition(p);
    t.SetLocalScale(t.localScale() * kPayIconScale);
  }
}

void AICus::ArrivedInCheckout() {
  if (leave) {
    // The first arrival step after Leave may still be the desk's; the next one is the way out.
    if (firstJump) {
      firstJump = false;
    } else if (!gameObject().destroyScheduled()) {
      world().Destroy(&gameObject());
    }
    return;
  }
  if (CashierDesk* desk = CashierDesk::InPlay(cashierNum)) desk->GetRequest(*this);
  // Asked from a little farther off; the agent still walks on to its own spot in the queue.
  checkRange = kCheckoutRange;
}

void AICus::Leave() {
  if (engine::Text* text = showText.get()) {
    engine::Transform* group = text->transform().parent();
    engine::Transform* bubble = group ? group->parent() : nullptr;
    if (bubble) bubble->gameObject().SetActive(false);
  }
  if (!PrefebNeed::emjs.empty()) {
    const auto pick = static_cast<std::size_t>(world().random().Range(0, static_cast<int>(PrefebNeed::emjs.size())));
    if (engine::GameObject* emoji = world().Instantiate(PrefebNeed::emjs[pick], &transform())) {
      emoji->transform().SetLocalPosition(kEmojiOffset);
    }
  }
  firstJump = true;
  leave = true;
  if (AIAllPos* registry = AIAllPos::aipos.get()) registry->customerSpots.Release(*this);
  if (agent) agent->stoppingDistance = kCheckoutRange;
  engine::Transform* exit = spawner ? spawner->RandomEntryPoint() : nullptr;
  if (!exit) {
    world().log().Warning("AICus: '" + gameObject().name() + "' has no way out and is removed at once");
    world().Destroy(&gameObject());
    return;
  }
  SetTarPos(exit->position(), false);
  // Out of the container, so the spawner may send a replacement; still inside the level, so a
  // replay of the level takes it away with everything else.
  engine::Transform& level = transform().root();
  if (&level != &transform()) transform().SetParent(&level, true);
}

}  // namespace game

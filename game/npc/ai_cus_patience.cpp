// A customer's patience: one that stands without getting on moves on. Without it a shelf that
// nobody stocks, a knot of customers that cannot walk past one another or a desk that a customer
// never quite reaches holds its customers for good, and a full shop then never trades again.
#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "game/core/level_registry.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_cus.h"
#include "game/npc/cashier_desk.h"

namespace game {

bool AICus::Standing() const {
  const engine::NavAgent* nav = agent.get();
  return !nav || glm::length(nav->velocity()) < kStandingSpeed;
}

void AICus::Update() {
  const Progress now{handNum, needType.size(), leave};
  if (now != progress_) {
    progress_ = now;
    standing_ = 0.0f;
  }
  if (!leave && needType.empty()) {
    // Waiting for the player, or for the customer being served, is no fault: only an open, free
    // desk that this customer does not ask counts.
    CashierDesk* desk = CashierDesk::InPlay(cashierNum);
    if (!desk || !desk->checkingOut() || desk->nowCus || desk->serving()) {
      standing_ = 0.0f;
      return;
    }
  }
  if (!Standing()) return;
  standing_ += world().time().deltaTime;

  if (leave) {
    if (standing_ > kExitPatience && !gameObject().destroyScheduled()) world().Destroy(&gameObject());
  } else if (!needType.empty()) {
    if (standing_ > kShelfPatience) GiveUpShelf();
  } else if (standing_ > kDeskPatience) {
    // The checkout does not need it at the stand: its goods and bags fly wherever it stands.
    if (CashierDesk* desk = CashierDesk::InPlay(cashierNum)) desk->GetRequest(*this);
    standing_ = 0.0f;
  }
}

void AICus::GiveUpShelf() {
  const int shelf = needType.front();
  needItem[static_cast<std::size_t>(shelf)] = 0;
  needType.erase(needType.begin());
  if (!needType.empty()) {
    if (const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos)) {
      SetTarPos(registry->itemDeskPos[static_cast<std::size_t>(needType.front())], false);
    }
    ShowNeed(needType.front());
  } else if (handNum > 0) {
    HeadForCheckout();  // pays for what it has
  } else {
    Leave();  // nothing to pay for: straight out
  }
}

}  // namespace game

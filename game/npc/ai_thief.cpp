/*
 * Runs a thief through walking in, stealing, running back and, when caught, falling. Start picks
 * the pile and the first target; from then on the repeated arrival calls drive it, with takeOver
 * telling the way in from the way back. Steal receives the money through TakeMoney, turns the
 * thief round and reports it to the player only if it carries loot. A catch sets caught_, which
 * keeps Arrived from calling Escape while the delayed WaitDie is pending.
 */
#include "game/npc/ai_thief.h"

#include <vector>

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/money/money_add_one.h"
#include "game/money/money_trigger.h"
#include "game/player/player_move.h"

namespace game {

using engine::vec3;

namespace {

// Walks the tree depth first. An inactive object cuts off its whole subtree, so a pile below a
// hidden parent is not offered even if it is active itself.
void CollectPiles(engine::Transform& node, std::vector<MoneyTrigger*>& out) {
  if (!node.gameObject().activeSelf()) return;
  if (auto* pile = node.gameObject().GetComponent<MoneyTrigger>()) out.push_back(pile);
  for (engine::Transform* child : node.children()) CollectPiles(*child, out);
}

}  // namespace

MoneyTrigger* AIThief::FullestPile() {
  std::vector<MoneyTrigger*> piles;
  CollectPiles(transform().root(), piles);
  MoneyTrigger* best = nullptr;
  for (MoneyTrigger* pile : piles) {
    // More money wins, then the lower num: with 30 on pile 0 and 50 on piles 1 and 2, pile 1 is
    // taken. An empty pile is still chosen when none holds more.
    if (!best || pile->onTable > best->onTable || (pile->onTable == best->onTable && pile->num < best->num)) {
      best = pile;
    }
  }
  return best;
}

void AIThief::Start() {
  if (engine::NavAgent* nav = agent.get()) {
    // The thief is placed before SetTarPos below, so that its way to the pile begins at insPos.
    nav->Warp(insPos);
  } else {
    transform().SetPosition(insPos);
  }
  transform().SetLocalRotation(transform().localRotation() * engine::math::AngleAxis(kStartTurn, engine::math::kUp));
  pile_ = FullestPile();
  // Straight into the pile, where the player stands to collect it.
  SetTarPos(pile_ ? pile_->transform().position() : takePos, false);
  if (engine::Animator* animator = anm.get()) animator->SetBool(kStartParam, true);
}

void AIThief::Arrived() {
  // The first arrival step is only noted and the theft waits for the next one. Nothing here clears
  // the flag again, so on the way back the first arrival step already leads to Escape.
  if (!first) {
    first = true;
    return;
  }
  if (!takeOver) {
    Steal();
    return;
  }
  // A caught thief is about to fall; it no longer gets away.
  if (!runaway && !caught_) Escape();
}

void AIThief::Steal() {
  if (MoneyTrigger* pile = pile_.get()) {
    // The loot is counted further down in this method, so only money handed over before
    // ThiefGetMoney returns leads to a chase.
    pile->ThiefGetMoney([this](engine::GameObject& money) { TakeMoney(money); });
  } else {
    world().log().Warning("AIThief: no money pile to steal from");
  }
  // From here on Arrived no longer calls Steal, so the speed is multiplied just once: 4 becomes 6.
  takeOver = true;
  if (engine::NavAgent* nav = agent.get()) nav->speed *= kRunFactor;
  SetTarPos(insPos, false);
  // Empty-handed it just runs back; nobody chases it.
  if (lootCount() > 0) {
    if (PlayerMove* player = PlayerMove::playerMove.get()) player->CatchThief(*this);
  }
}

void AIThief::Escape() {
  runaway = true;
  ShowDieEffect();
  gameObject().SetActive(false);
  // The object is hidden at once but destroyed a second later, so the reference passed to
  // ThiefEscape below still names an existing thief.
  world().Destroy(&gameObject(), kRemoveAfterEscape);
  if (PlayerMove* player = PlayerMove::playerMove.get()) player->ThiefEscape(*this);
}

// Falls back to the thief's own transform, so that stolen money still travels with it when there
// is no bag. The warning is logged once per thief, not once per money object.
engine::Transform& AIThief::LootHolder() {
  if (engine::Transform* bag = transform().GetChild(kBagChild)) return *bag;
  if (!warnedNoBag_) world().log().Warning("AIThief: '" + gameObject().name() + "' has no loot bag");
  warnedNoBag_ = true;
  return transform();
}

int AIThief::lootCount() const {
  const engine::Transform* bag = transform().GetChild(kBagChild);
  return bag ? bag->childCount() : 0;
}

void AIThief::TakeMoney(engine::GameObject& money) {
  engine::Transform& item = money.transform();
  // A payment flight still under way would pull it back to the pile.
  world().tweens().KillAll(item);
  engine::Transform& holder = LootHolder();
  item.SetParent(&holder, true);
  // Counted after SetParent, so the new item is included: the third one moves to (0, 3.9, -2) in
  // 0.45 s. Without a bag the holder's other children would be counted as loot, so n stays 1.
  const int n = &holder == &transform() ? 1 : holder.childCount();
  const float height = static_cast<float>(n) * kLootStep;
  world().tweens().LocalMove(item, kLootBase + vec3(0.0f, height, 0.0f),
                             kLootTime + static_cast<float>(n) * kLootTimeStep);
}

void AIThief::OnCatch() {
  if (caught_) return;
  caught_ = true;
  Invoke("WaitDie", kFallDelay, [this] { WaitDie(); });
}

void AIThief::WaitDie() {
  if (engine::NavAgent* nav = agent.get()) nav->Stop();
  if (engine::Animator* animator = anm.get()) animator->SetBool(kDieParam, true);

  // The loot stays in the level (so a replay clears it), not with the thief.
  engine::Transform* level = transform().parent() ? &transform().parent()->root() : nullptr;
  if (engine::Transform* bag = transform().GetChild(kBagChild)) {
    const engine::TransformList loot = bag->children();
    for (engine::Transform* item : loot) {
      // The stacking move from TakeMoney may still be running and would pull the item towards a
      // point that was meant relative to the bag.
      world().tweens().KillAll(*item);
      item->SetParent(level, true);
      MoneyAddOne::MakeLoose(item->gameObject(), kDropBody, kDropPickUp);
      const float x = world().random().Range(-kDropSpread, kDropSpread);
      const float z = world().random().Range(-kDropSpread, kDropSpread);
      if (auto* body = item->gameObject().GetComponent<engine::Rigidbody>()) {
        body->AddForce(vec3(x, kDropUp, z), engine::ForceMode::Impulse);
      }
    }
  }
  Invoke("Vanish", kRemoveAfterFall, [this] {
    ShowDieEffect();
    world().Destroy(&gameObject());
  });
}

void AIThief::ShowDieEffect() {
  if (dieEffect.empty()) return;
  engine::GameObject* effect =
      world().Instantiate(dieEffect, transform().position() + vec3(0.0f, kEffectHeight, 0.0f), transform().rotation());
  if (effect) world().Destroy(effect, kEffectLifetime);
}

void AIThief::DumpFields(engine::FieldWriter& out) const {
  AINormal::DumpFields(out);
  out.Vec3("insPos", insPos);
  out.Vec3("takePos", takePos);
  out.Bool("first", first);
  out.Bool("takeOver", takeOver);
  out.Bool("runaway", runaway);
  out.Int("loot", lootCount());
  out.Int("pile", pile_ ? pile_->num : -1);
}

}  // namespace game

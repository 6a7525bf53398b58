/*
 * Copies what the components of a SceneScan say into a ShopView of plain values, so that decisions
 * need no access to the scene. ReadShop goes through the scan list by list, dropping things that
 * are of no use now, such as paid pads or money already picked up. Footprints come from Areas,
 * which keeps them between looks and works one out again when the object or its box has changed.
 * The scan has to be from the current frame, as its pointers are followed here.
 */
#include "app/autoplay/shop_view.h"

#include <algorithm>
#include <cmath>

#include "app/autoplay/scene_scan.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/core/m_coin.h"
#include "game/npc/ai_thief.h"
#include "game/money/money_add_one.h"
#include "game/money/money_trigger.h"
#include "game/money/start_coin.h"
#include "game/npc/ai_cus.h"
#include "game/npc/cashier_desk.h"
#include "game/player/player_move.h"
#include "game/production/item_control.h"
#include "game/production/maker_desk.h"
#include "game/production/only_put.h"
#include "game/production/only_take.h"
#include "game/production/player_hand.h"
#include "game/production/put_down.h"
#include "game/production/spawn_ori.h"
#include "game/production/trash.h"
#include "game/unlock/trigger.h"

namespace app::autoplay {

using engine::vec2;
using engine::vec3;

namespace {
// Gives a square one unit wide.
constexpr float kPointArea = 0.5f;  // half size of a thing with no volume of its own
}  // namespace

bool Area::Contains(vec3 point, float margin) const {
  const vec2 inner = glm::max(halfSize - vec2(margin), halfSize * 0.25f);
  return std::fabs(point.x - centre.x) <= inner.x && std::fabs(point.z - centre.z) <= inner.y;
}

namespace {

// Looks at the object's own components, not at its children, and takes the first trigger box in
// component order. Solid boxes are passed over.
const engine::BoxCollider* TriggerBox(const engine::GameObject& object) {
  for (const auto& component : object.components()) {
    const auto* box = dynamic_cast<const engine::BoxCollider*>(component.get());
    if (box && box->isTrigger) return box;
  }
  return nullptr;
}

Area BoxArea(const engine::Transform& t, const engine::BoxCollider& box) {
  // The box's corners in world space; their spread on the floor is the footprint.
  vec2 low(1e9f), high(-1e9f);
  // The bits of `corner` pick the signs of x, y and z: 5 is binary 101, so +x, -y, +z. All eight
  // are needed because a tilted box can have its outermost floor point at any of them.
  for (int corner = 0; corner < 8; ++corner) {
    const vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
    const vec3 p = t.TransformPoint(box.center + sign * box.size * 0.5f);
    low = glm::min(low, vec2(p.x, p.z));
    high = glm::max(high, vec2(p.x, p.z));
  }
  const vec3 c = t.TransformPoint(box.center);
  // The result is aligned to the world axes, so a turned box gets a larger footprint than its own:
  // a unit square turned by 45 degrees has half sizes of about 0.71.
  return Area{vec3((low.x + high.x) * 0.5f, c.y, (low.y + high.y) * 0.5f), (high - low) * 0.5f};
}

}  // namespace

Area Area::Of(const engine::GameObject& object) {
  const engine::Transform& t = object.transform();
  if (const engine::BoxCollider* box = TriggerBox(object)) return BoxArea(t, *box);
  return Area{t.position(), vec2(kPointArea)};
}

Area Areas::Of(const engine::GameObject& object) {
  // Done before a reference into known_ is taken below, since erasing could invalidate it.
  if (++reads_ % kForgetEvery == 0) std::erase_if(known_, [](const auto& entry) { return !entry.second.object; });
  const engine::Transform& t = object.transform();
  const engine::BoxCollider* box = TriggerBox(object);
  // Without a box there is little to work out, so such areas are not remembered and do not count
  // as worked out.
  if (!box) return Area{t.position(), vec2(kPointArea)};
  const std::uint64_t pose = t.poseVersion();
  Known& known = known_[&object];
  // Any difference forces a fresh area. The box's centre and size are compared as well as the
  // pose, because they belong to the collider. Exact float comparison is right here: unchanged
  // values compare equal.
  if (known.object.get() == &object && known.box.get() == box && known.pose == pose && known.center == box->center &&
      known.size == box->size) {
    return known.area;
  }
  ++workedOut_;
  known = Known{&object, box, pose, box->center, box->size, BoxArea(t, *box)};
  return known.area;
}

namespace {

// Requires scan.player to be set, which ReadShop checks. The hand may be null, and then `carried`
// stays empty.
PlayerView ReadPlayer(engine::World& world, const SceneScan& scan) {
  PlayerView p;
  p.at = scan.player->transform().position();
  p.stepLength = scan.player->moveSpeed();
  p.showcase = scan.player->limitMove;
  p.wallet = game::M_Coin::Coin(world);
  p.capacity = game::PlayerHand::maxItmeNum();
  if (scan.hand) {
    // Child order becomes the order of `carried`; children without an ItemControl are skipped.
    for (engine::Transform* child : scan.hand->transform().children()) {
      if (auto* item = child->gameObject().GetComponent<game::ItemControl>()) p.carried.push_back(item->type);
    }
  }
  return p;
}

// Joins three separate lists into one view per desk: a zone belongs to the desk its Desk()
// returns. If several zones of one sort name the same desk, the last one wins.
void ReadMakers(const SceneScan& scan, Areas& areas, ShopView& view) {
  for (game::MakerDesk* desk : scan.makers) {
    MakerView m;
    m.out = desk->spawnType;
    m.inputCount = desk->putNum();
    m.inputMax = desk->putMax;
    m.outputCount = desk->spawnNum();
    m.working = desk->working();
    bool hasInput = false, hasOutput = false;
    for (game::OnlyPut* zone : scan.makerInputs) {
      if (zone->Desk() != desk) continue;
      m.input = areas.Of(zone->gameObject());
      m.in = zone->putType;
      hasInput = true;
    }
    for (game::OnlyTake* zone : scan.makerOutputs) {
      if (zone->Desk() != desk) continue;
      m.output = areas.Of(zone->gameObject());
      hasOutput = true;
    }
    // The scan holds active objects, so a desk with either zone switched off is left out rather
    // than shown with a default area.
    if (hasInput && hasOutput) view.makers.push_back(m);
  }
}

}  // namespace

ShopView ReadShop(engine::World& world, const SceneScan& scan, Areas& areas) {
  ShopView view;
  // With no player in the scan, the optional stays empty while the rest of the shop is still read.
  if (scan.player) view.player = ReadPlayer(world, scan);

  for (game::Trigger* pad : scan.pads) {
    if (pad->unlock || pad->needNum <= 0) continue;  // paid, or not started yet
    view.pads.push_back(PadView{areas.Of(pad->gameObject()), pad->type, pad->typeNum, pad->needNum, pad->isLocked});
  }
  for (game::MoneyTrigger* pile : scan.piles) {
    view.piles.push_back(PileView{areas.Of(pile->gameObject()), pile->onTable});
  }
  for (game::MoneyAddOne* money : scan.looseMoney) {
    if (!money->isGet) view.looseMoney.push_back(money->transform().position());
  }
  for (game::StartCoin* heap : scan.startMoney) {
    // The heap is represented by the position of its first child, not by its own.
    engine::Transform* first = heap->transform().GetChild(0);
    if (!heap->take && first) view.looseMoney.push_back(first->position());
  }
  for (game::SpawnOri* spawner : scan.spawners) {
    SpawnerView s{areas.Of(spawner->gameObject()), spawner->spawnType, 0};
    // Counts ready places one by one: with places 0 and 2 of four ready, `ready` is 2.
    for (int i = 0; i < spawner->maxNum(); ++i) s.ready += spawner->IsReady(i) ? 1 : 0;
    view.spawners.push_back(s);
  }
  ReadMakers(scan, areas, view);
  for (game::PutDown* shelf : scan.shelves) {
    view.shelves.push_back(ShelfView{areas.Of(shelf->gameObject()), shelf->finType, shelf->count(), shelf->maxCount()});
  }
  for (game::CashierDesk* desk : scan.desks) {
    // A desk already serving does not count as waiting, even with a customer set.
    const bool waiting = desk->nowCus && !desk->serving();
    view.desks.push_back(DeskView{areas.Of(desk->gameObject()), desk->hired(), waiting});
  }
  for (game::AIThief* thief : scan.thieves) {
    // A thief failing any of these tests, for instance one without loot, is still listed with its
    // position but not as fleeing.
    const bool fleeing = thief->takeOver && !thief->runaway && !thief->caught() && thief->lootCount() > 0;
    view.thieves.push_back(ThiefView{thief->transform().position(), fleeing});
  }
  // Just the first trash of the scan is used; with none, the optional stays empty.
  if (!scan.trash.empty()) view.trash = areas.Of(scan.trash.front()->gameObject());
  return view;
}

}  // namespace app::autoplay

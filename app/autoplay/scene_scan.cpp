/*
 * Turns the active scene into typed lists of the components the autoplayer cares about. Scan calls
 * Visit on the root objects; Visit recurses, asks KindOf what a component is and gathers finds per
 * subtree, and File then casts the finds into the lists of a SceneScan. The class table and the
 * subtree table outlive a scan, which is what makes the next one cheap. The player does not come
 * from the walk but from PlayerMove's static reference.
 */
#include "app/autoplay/scene_scan.h"

#include <typeinfo>

#include "engine/core/world.h"
#include "game/npc/ai_thief.h"
#include "game/money/money_add_one.h"
#include "game/money/money_trigger.h"
#include "game/money/start_coin.h"
#include "game/npc/ai_cus.h"
#include "game/npc/ai_worker.h"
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

// The header declares this enum with its underlying type alone, which is enough for its structs to
// hold one. A new kind needs an entry here, a test in Classify, a case in File and a list in
// SceneScan.
enum class SceneScanner::Kind : std::uint8_t {
  Other,
  Item,
  Pad,
  Pile,
  LooseMoney,
  StartMoney,
  Spawner,
  Maker,
  MakerInput,
  MakerOutput,
  Shelf,
  Desk,
  Trash,
  Thief,
  Customer,
  Worker
};

// File casts without a check on the strength of this mapping, so the two must agree on the class
// behind a kind. A class derived from one of these would come out as Other.
SceneScanner::Kind SceneScanner::Classify(const std::type_info& type) {
  // Every class looked for is final, so the exact class tells.
  if (type == typeid(game::ItemControl)) return Kind::Item;
  if (type == typeid(game::Trigger)) return Kind::Pad;
  if (type == typeid(game::MoneyTrigger)) return Kind::Pile;
  if (type == typeid(game::MoneyAddOne)) return Kind::LooseMoney;
  if (type == typeid(game::StartCoin)) return Kind::StartMoney;
  if (type == typeid(game::SpawnOri)) return Kind::Spawner;
  if (type == typeid(game::MakerDesk)) return Kind::Maker;
  if (type == typeid(game::OnlyPut)) return Kind::MakerInput;
  if (type == typeid(game::OnlyTake)) return Kind::MakerOutput;
  if (type == typeid(game::PutDown)) return Kind::Shelf;
  if (type == typeid(game::CashierDesk)) return Kind::Desk;
  if (type == typeid(game::Trash)) return Kind::Trash;
  if (type == typeid(game::AIThief)) return Kind::Thief;
  if (type == typeid(game::AICus)) return Kind::Customer;
  if (type == typeid(game::AIWorker)) return Kind::Worker;
  return Kind::Other;
}

SceneScanner::Kind SceneScanner::KindOf(const engine::Component& component) {
  // typeid on a reference to a polymorphic object gives the object's own class, not Component.
  const std::type_info& type = typeid(component);
  // type_info objects lie 16 bytes or more apart: the low four bits say little.
  std::size_t slot = (reinterpret_cast<std::uintptr_t>(&type) >> 4) & (kClassSlots - 1);
  // Linear probing: a taken slot sends the search to the next one, wrapping from 255 to 0. Entries
  // are never removed, so a free slot proves that the class has not been met yet.
  for (std::size_t probes = 0; probes < kClassSlots; ++probes, slot = (slot + 1) & (kClassSlots - 1)) {
    KnownClass& known = classes_[slot];
    // Comparing addresses is cheaper than comparing types. Should one class have two type_info
    // objects, it merely takes two slots, since Classify compares by value.
    if (known.type == &type) return known.kind;
    if (!known.type) {
      known = {&type, Classify(type)};
      return known.kind;
    }
  }
  return Classify(type);  // a full table still answers, only slower
}

// Appends what is found at and below `object` to `into`, which is the parent's own list during
// recursion and finds_ for a root. A find three levels down is therefore stored in three subtree
// lists, so that an unchanged ancestor can answer alone.
void SceneScanner::Visit(engine::GameObject& object, std::vector<Find>& into) {
  ++visits_;
  Subtree& known = subtrees_[&object];  // stays put while the table grows below
  const std::uint64_t version = object.transform().treeVersion();
  // Both tests are needed: the reference rules out a new object at an old address, the version
  // rules out a change below. The stored component pointers are good just as long as this holds.
  if (known.object.get() == &object && known.treeVersion == version) {
    into.insert(into.end(), known.finds.begin(), known.finds.end());
    return;
  }
  known.object = &object;
  known.treeVersion = version;
  known.finds.clear();
  // Its parent is active, or it would not be walked: whether it is active is its own business,
  // so what is found below it depends on the subtree alone.
  if (object.activeInHierarchy()) {
    bool leaf = false;
    for (const auto& owned : object.components()) {
      engine::Component* c = owned.get();
      // A disabled component is no find and does not make a leaf either, so the children of a
      // disabled item are still walked.
      if (!c->enabled()) continue;
      const Kind kind = KindOf(*c);
      if (kind == Kind::Other) continue;
      known.finds.push_back({kind, c});
      // Below an item there are only its nine looks, below a pile only its stacked coins.
      leaf = leaf || kind == Kind::Item || kind == Kind::Pile;
    }
    if (!leaf) {
      // Children come after the object's own components, which gives the scene order that the
      // lists keep.
      for (engine::Transform* child : object.transform().children()) Visit(child->gameObject(), known.finds);
    }
  }
  into.insert(into.end(), known.finds.begin(), known.finds.end());
}

// The order of finds carries over into each list, so the front of a list is the first one in the
// scene.
void SceneScanner::File(const Find& find, SceneScan& scan) {
  engine::Component* c = find.component;
  switch (find.kind) {
    case Kind::Other:
      break;
    case Kind::Item:
      scan.items.push_back(static_cast<game::ItemControl*>(c));
      break;
    case Kind::Pad:
      scan.pads.push_back(static_cast<game::Trigger*>(c));
      break;
    case Kind::Pile:
      scan.piles.push_back(static_cast<game::MoneyTrigger*>(c));
      break;
    case Kind::LooseMoney:
      scan.looseMoney.push_back(static_cast<game::MoneyAddOne*>(c));
      break;
    case Kind::StartMoney:
      scan.startMoney.push_back(static_cast<game::StartCoin*>(c));
      break;
    case Kind::Spawner:
      scan.spawners.push_back(static_cast<game::SpawnOri*>(c));
      break;
    case Kind::Maker:
      scan.makers.push_back(static_cast<game::MakerDesk*>(c));
      break;
    case Kind::MakerInput:
      scan.makerInputs.push_back(static_cast<game::OnlyPut*>(c));
      break;
    case Kind::MakerOutput:
      scan.makerOutputs.push_back(static_cast<game::OnlyTake*>(c));
      break;
    case Kind::Shelf:
      scan.shelves.push_back(static_cast<game::PutDown*>(c));
      break;
    case Kind::Desk:
      scan.desks.push_back(static_cast<game::CashierDesk*>(c));
      break;
    case Kind::Trash:
      scan.trash.push_back(static_cast<game::Trash*>(c));
      break;
    case Kind::Thief:
      scan.thieves.push_back(static_cast<game::AIThief*>(c));
      break;
    case Kind::Customer:
      scan.customers.push_back(static_cast<game::AICus*>(c));
      break;
    case Kind::Worker:
      scan.workers.push_back(static_cast<game::AIWorker*>(c));
      break;
  }
}

SceneScan SceneScanner::Scan(engine::World& world) {
  // Runs on scans 64, 128 and so on. It has to come before the walk, because Visit holds
  // references into this table while it recurses; insertions leave those valid, erasing their
  // entries would not.
  if (++scans_ % kForgetEvery == 0) std::erase_if(subtrees_, [](const auto& entry) { return !entry.second.object; });
  visits_ = 0;
  // Clearing keeps the vector's capacity for the next scan.
  finds_.clear();
  for (engine::Transform* root : world.roots()) Visit(root->gameObject(), finds_);
  SceneScan scan;
  for (const Find& find : finds_) File(find, scan);
  scan.player = game::PlayerMove::playerMove.get();
  // An inactive player counts as none, and the hand then stays null as well.
  if (scan.player && !scan.player->gameObject().activeInHierarchy()) scan.player = nullptr;
  if (scan.player) scan.hand = scan.player->gameObject().GetComponentInChildren<game::PlayerHand>();
  return scan;
}

}  // namespace app::autoplay

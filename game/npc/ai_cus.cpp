/*
 * Runs a customer's shopping: Start places it at an entry point and draws a random order, then
 * arrival steps count towards attempts to take a good from the current shelf. needType is the
 * queue of shelves still to visit, with the current one in front, and needItem holds the units
 * left per shelf; AfterTake keeps both in step and chooses the next walk. Once the queue is empty,
 * control passes to HeadForCheckout, and later arrivals go to ArrivedInCheckout. Shelves and
 * destinations come from the AIAllPos registry, and AllCustomer::specilCus is shared between
 * customers.
 */
#include "game/npc/ai_cus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/level_registry.h"
#include "game/core/parts.h"
#include "game/core/prefeb_need.h"
#include "game/core/process.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/all_customer.h"
#include "game/production/item_control.h"
#include "game/production/put_down.h"

namespace game {

namespace {

// Which outfit a first made good puts on, and whether the body takes the clothes material.
struct OutfitChange {
  int outfit;
  bool clothesMaterial;
};

OutfitChange OutfitFor(ItemType kind) {
  switch (kind) {
    case ItemType::i11:
      return {3, false};
    case ItemType::i12:
      return {0, true};
    case ItemType::i21:
      return {4, true};
    case ItemType::i22:
      return {1, true};
    default:
      return {AICus::kEverydayOutfit, false};  // the cotton line keeps the everyday clothes
  }
}

}  // namespace

engine::Transform* AICus::Hand() const {
  return hand.get();
}

engine::Transform* AICus::HandSlot(int i) const {
  const engine::Transform* holder = hand.get();
  return holder ? holder->GetChild(i) : nullptr;
}

engine::Transform* AICus::GoodInSlot(int i) const {
  return TopOf(HandSlot(i));  // a filled slot holds only its good
}

engine::Transform* AICus::NeedBubble() const {
  const engine::Text* text = showText.get();
  engine::Transform* group = text ? text->transform().parent() : nullptr;
  return group ? group->parent() : nullptr;
}

// Zero without a hand, which makes DrawOrder cut the order to nothing.
int AICus::handSlotCount() const {
  const engine::Transform* holder = Hand();
  return holder ? holder->childCount() : 0;
}

int AICus::goodsWanted() const {
  int total = 0;
  for (int count : needItem) total += count;
  return total;
}

engine::GameObject* AICus::Outfit(int index) const {
  engine::Transform* outfit = ChildPart(*this, outfits.get(), index, "outfit " + std::to_string(index));
  return outfit ? &outfit->gameObject() : nullptr;
}

// The order of steps matters: PlaceAtEntry needs the spawner, and DrawOrder sends the customer
// walking, so it must already stand at its entry.
void AICus::Start() {
  HasPart(*this, hand, "hand");
  HasPart(*this, outfits, "outfits");
  engine::Transform* parent = transform().parent();
  engine::Transform* grandparent = parent ? parent->parent() : nullptr;
  spawner = grandparent ? grandparent->gameObject().GetComponent<AllCustomer>() : nullptr;
  PlaceAtEntry();
  DrawOrder();
}

void AICus::PlaceAtEntry() {
  engine::Transform* entry = spawner ? spawner->RandomEntryPoint() : nullptr;
  if (!entry) {
    world().log().Warning("AICus: '" + gameObject().name() + "' has no entry point; it starts where it stands");
    return;
  }
  if (agent) {
    agent->Warp(entry->position());
  } else {
    transform().SetPosition(entry->position());
  }
}

void AICus::DrawOrder() {
  const AIAllPos* registry = AIAllPos::aipos.get();
  if (!registry) {
    world().log().Warning("AICus: the level has no AI registry; '" + gameObject().name() + "' stays where it is");
    return;
  }
  float u = Process::normalData ? Process::normalData->itemUnlock : 0.0f;
  float whole = 0.0f;
  // A half step lets one customer at a time shop a shelf further: at 2.5 the one that claims
  // specilCus counts 3 and the others count 2. The exact comparison works because 0.5 has an exact
  // float value; another fraction is simply cut off by the integer cast below.
  if (std::modf(u, &whole) == 0.5f) {
    if (AllCustomer::specilCus) {
      u -= 0.5f;
    } else {
      AllCustomer::specilCus = true;
      specil = true;
      u += 0.5f;
    }
  }
  // Only shelves the level has places for: a shelf number past either list would be read past its end.
  const int offered =
      std::min({kShelfKinds, static_cast<int>(registry->desks.size()), static_cast<int>(registry->itemDeskPos.size())});
  if (offered == 0) {
    world().log().Warning("AICus: the level offers no shelf; '" + gameObject().name() + "' goes to pay at once");
    HeadForCheckout();
    return;
  }
  const int n = std::clamp(static_cast<int>(u), 0, offered);
  // The upper bound is exclusive: with n at 3 this draws 2 to 6 goods.
  int goods = world().random().Range(kMinGoods, n + kExtraGoods + 1);
  if (goods > handSlotCount()) {
    world().log().Warning("AICus: '" + gameObject().name() + "' can carry only " + std::to_string(handSlotCount()) +
                          " of " + std::to_string(goods) + " goods");
    // Keeps handNum, which grows by one per good, within the slots that exist.
    goods = handSlotCount();
  }
  for (int i = 0; i < goods; ++i) {
    // With nothing unlocked, every draw falls on shelf 0.
    const int k = n > 0 ? world().random().Range(0, n) : 0;
    ++needItem[static_cast<std::size_t>(k)];
    // Lists a shelf once, at its first draw: draws 2, 0, 2 give needType {2, 0}, with two units
    // for shelf 2 and one for shelf 0.
    if (std::find(needType.begin(), needType.end(), k) == needType.end()) needType.push_back(k);
  }
  // Reached only when the hand has no slots and the order was cut to 0.
  if (needType.empty()) {
    HeadForCheckout();
    return;
  }
  ShowNeed(needType.front());
  WalkToSpot(registry->itemDeskPos[static_cast<std::size_t>(needType.front())], false);
}

void AICus::WalkToSpot(engine::vec3 point, bool reverse) {
  AIAllPos* registry = AIAllPos::aipos.get();
  // Claim gives the customer its own spot around the shared stand position; without a registry it
  // heads for the point itself.
  const engine::vec3 spot = registry ? registry->customerSpots.Claim(point, reverse, *this) : point;
  if (agent) agent->stoppingDistance = kSpotStop;
  SetTarPos(spot, reverse);
}

void AICus::ShowNeed(int shelf) {
  if (engine::Text* text = showText.get()) text->text = std::to_string(needItem[static_cast<std::size_t>(shelf)]);
  engine::Image* icon = image.get();
  if (!icon) return;
  // The wish shows what the shelf sells. In the shop shelf k sells kind k, so this is the shelf's
  // own entry; test levels number their shelves freely.
  int wish = shelf;
  const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos);
  if (registry && shelf < static_cast<int>(registry->desks.size())) {
    if (const PutDown* sells = registry->desks[static_cast<std::size_t>(shelf)].get()) wish = ToIndex(sells->finType);
  }
  if (wish < static_cast<int>(PrefebNeed::cSprites.size()))
    icon->sprite = PrefebNeed::cSprites[static_cast<std::size_t>(wish)];
}

void AICus::Arrived() {
  ++interval;
  if (leave || needType.empty()) {
    ArrivedInCheckout();
    return;
  }
  // With maxInterval at 10, ten calls only count and the eleventh tries. An attempt that gets no
  // good leaves the order as it was, so the next one is again eleven calls away.
  if (interval > maxInterval) {
    interval = 0;
    TakeAttempt();
  }
}

void AICus::TakeAttempt() {
  const int k = needType.front();
  const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos);
  PutDown* shelf = registry ? registry->desks[static_cast<std::size_t>(k)].get() : nullptr;
  if (!shelf) return;  // not built yet: try again later
  engine::Transform* slot = HandSlot(handNum);
  if (!slot) {
    // The order is cut to the slots at birth, so only a template that lost slots gets here.
    world().log().Warning("AICus: '" + gameObject().name() + "' has no hand slot " + std::to_string(handNum));
    // With the queue empty, Arrived sends later steps to the checkout branch instead of trying
    // again here.
    needType.clear();
    HeadForCheckout();
    return;
  }
  engine::GameObject* good = shelf->CusTake();
  if (!good) return;
  // The order is updated first and this may already start the next walk; handNum stays unchanged
  // until the end because the stacking height below is computed from it.
  AfterTake(k);
  ItemControl* control = good->GetComponent<ItemControl>();
  if (control) {
    control->ChengeShow();
    // i10 and i20 leave waitClothes set, so the change waits for a later good of another kind.
    if (waitClothes && control->type != ItemType::i10 && control->type != ItemType::i20) ChangeClothes(*control);
  }
  good->transform().SetParent(slot, true);
  // The shelf's own placing move may still run; the customer's move replaces it.
  world().tweens().KillAll(good->transform());
  // Each further good is placed higher: handNum 0 gives a height of 6.5, handNum 2 gives 8.0.
  const engine::vec3 place(0.0f, kStackBase + kStackStep * static_cast<float>(handNum + 1), kStackForward);
  if (control) {
    control->ChangePos(place, kTakeMoveTime, true);
  } else {
    world().tweens().LocalMove(good->transform(), place, kTakeMoveTime);
  }
  good->transform().SetLocalRotation(engine::math::Identity());
  ++handNum;
}

void AICus::AfterTake(int shelf) {
  if (anm) anm->SetBool(kHand, true);
  int& left = needItem[static_cast<std::size_t>(shelf)];
  --left;
  if (left > 0) {
    ShowNeed(shelf);
    return;
  }
  // TakeAttempt passes the front of needType, so the search finds it, and erasing it moves the
  // next drawn shelf to the front.
  needType.erase(std::find(needType.begin(), needType.end(), shelf));
  if (needType.empty()) {
    HeadForCheckout();
    return;
  }
  if (const AIAllPos* registry = InPlayFor(*this, AIAllPos::aipos)) {
    WalkToSpot(registry->itemDeskPos[static_cast<std::size_t>(needType.front())], false);
  }
  ShowNeed(needType.front());
}

void AICus::ChangeClothes(const ItemControl& good) {
  waitClothes = false;
  // Switched off before the new outfit goes on, because OutfitFor's default is kEverydayOutfit
  // again and that must end up active.
  if (engine::GameObject* everyday = Outfit(kEverydayOutfit)) everyday->SetActive(false);
  const OutfitChange change = OutfitFor(good.type);
  if (engine::GameObject* outfit = Outfit(change.outfit)) outfit->SetActive(true);
  if (!change.clothesMaterial || !PrefebNeed::yfmat) return;
  engine::MeshRenderer* renderer = body.get();
  if (renderer) renderer->SetMaterials({renderer->sharedMaterial(), PrefebNeed::yfmat});
}

// Only the customer that claimed specilCus releases it; clearing it for others would let two
// special customers exist together.
void AICus::OnDestroy() {
  // The next customer to start may be the special one.
  if (specil) AllCustomer::specilCus = false;
}

void AICus::DumpFields(engine::FieldWriter& out) const {
  AINormal::DumpFields(out);
  out.Int("handNum", handNum);
  out.Bool("specil", specil);
  std::string shelves;
  for (int k : needType) shelves += (shelves.empty() ? "" : ",") + std::to_string(k);
  out.String("needType", shelves);
  out.Int("goodsWanted", goodsWanted());
  out.Int("cashierNum", cashierNum);
  out.Bool("leave", leave);
  out.Bool("waitClothes", waitClothes);
  out.Float("standing", standing_);
}

}  // namespace game

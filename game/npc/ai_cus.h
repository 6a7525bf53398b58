#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/npc/ai_normal.h"

namespace engine {
class GameObject;
class Image;
class MeshRenderer;
class Text;
class Transform;
}  // namespace engine

namespace game {

class AllCustomer;
class ItemControl;

// A customer: born at an entry point with an order drawn from the record's itemUnlock, walks from
// shelf to shelf taking one good every 11 arrival steps, may change clothes on its first made
// good, then queues at the nearer cashier desk, is served there and walks out.
class AICus final : public AINormal {
 public:
  static constexpr int kShelfKinds = 9;  // the length of needItem
  static constexpr int kMinGoods = 2;
  static constexpr int kExtraGoods = 3;  // at most n + 3 goods for n shelves on offer
  static constexpr float kCheckoutRange = 3.0f;
  // At its own spot a customer walks right onto it: stopping short would put it wherever its path
  // came in from, maybe inside a neighbour.
  static constexpr float kSpotStop = 0.1f;
  static constexpr float kStackBase = 5.75f;  // a good's height in its hand slot, before its place
  static constexpr float kStackStep = 0.75f;
  static constexpr float kStackForward = 1.5f;
  static constexpr float kTakeMoveTime = 0.5f;
  static constexpr float kPayIconScale = 1.5f;
  static constexpr engine::vec3 kEmojiOffset{0.0f, 9.5f, 0.0f};
  static constexpr std::string_view kHand = "Hand";
  static constexpr std::string_view kBag = "Bag";

  static constexpr int kEverydayOutfit = 2;

  // Seconds a customer may stand without getting on before it moves on, so that a shelf nobody
  // stocks, a crowd it cannot get through or a desk it cannot reach never holds up the shop.
  static constexpr float kShelfPatience = 30.0f;  // then it gives up the rest of that shelf
  static constexpr float kDeskPatience = 5.0f;    // beside an open, free desk: then it asks from there
  static constexpr float kExitPatience = 20.0f;   // on the way out: then it is gone
  static constexpr float kStandingSpeed = 0.5f;   // slower than this counts as standing

  engine::Ref<engine::Text> showText;  // the count in the need bubble (the bubble is its grandparent)
  engine::Ref<engine::Image> image;    // the icon in the need bubble
  engine::Ref<engine::Transform> leftBag;
  engine::Ref<engine::Transform> rightBag;
  // Handed over by the customer template.
  engine::Ref<engine::MeshRenderer> body;  // skin as its first material
  engine::Ref<engine::Transform> outfits;  // outfit i is child i
  engine::Ref<engine::Transform> hand;     // one slot per good

  // The way out, called by the cashier desk once the customer is served.
  void Leave();
  // No part of the game calls it: the next made good changes the clothes.
  void TryOnClothes() { waitClothes = true; }

  // The need bubble (the count text's grandparent), or null.
  engine::Transform* NeedBubble() const;
  // The hand with its slots, or null in a faulty template.
  engine::Transform* Hand() const;
  int handSlotCount() const;
  // Hand slot `i` (the slots are the hand's children), and the good it holds; null when there is none.
  engine::Transform* HandSlot(int i) const;
  engine::Transform* GoodInSlot(int i) const;
  int goodsWanted() const;  // still to take, over every shelf
  const std::vector<int>& shelvesToVisit() const { return needType; }
  int chosenDesk() const { return cashierNum; }
  bool leaving() const { return leave; }
  bool special() const { return specil; }
  bool waitingForClothes() const { return waitClothes; }
  float secondsStanding() const { return standing_; }

  std::string TypeName() const override { return "AICus"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Arrived() override;

 private:
  friend class AllCustomer;  // sets waitClothes before the customer starts

  // Shopping.
  void PlaceAtEntry();
  void DrawOrder();
  void TakeAttempt();
  void AfterTake(int shelf);
  void ChangeClothes(const ItemControl& good);
  void ShowNeed(int shelf);
  engine::GameObject* Outfit(int index) const;
  // Sends it to its own spot at a shelf's or desk's stand position.
  void WalkToSpot(engine::vec3 point, bool reverse);
  // Checkout phase.
  void HeadForCheckout();
  void ArrivedInCheckout();
  // Patience.
  bool Standing() const;
  void GiveUpShelf();

  int handNum = 0;
  bool specil = false;
  std::array<int, kShelfKinds> needItem{};
  std::vector<int> needType;
  int cashierNum = 0;
  bool leave = false;
  int interval = 0;
  int maxInterval = 10;
  bool firstJump = false;
  bool waitClothes = false;
  engine::Ref<AllCustomer> spawner;  // the grandparent that brought it, for the entry points
  // What it has got so far (goods, shelves left, leaving): standing_ counts from its last change.
  struct Progress {
    int goods = 0;
    std::size_t shelves = 0;
    bool leaving = false;
    bool operator==(const Progress&) const = default;
  };
  Progress progress_;
  float standing_ = 0.0f;
};

}  // namespace game

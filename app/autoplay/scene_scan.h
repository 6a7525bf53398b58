#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Component;
class GameObject;
class World;
}  // namespace engine

namespace game {
class AICus;
class AIThief;
class AIWorker;
class CashierDesk;
class ItemControl;
class MakerDesk;
class MoneyAddOne;
class MoneyTrigger;
class OnlyPut;
class OnlyTake;
class PlayerHand;
class PlayerMove;
class PutDown;
class SpawnOri;
class StartCoin;
class Trash;
class Trigger;
}  // namespace game

namespace app::autoplay {

// The game's components in play, found in one walk over the active scene. The pointers are good
// for the frame they were taken in only.
struct SceneScan {
  game::PlayerMove* player = nullptr;
  game::PlayerHand* hand = nullptr;  // the player's carried stack
  std::vector<game::Trigger*> pads;
  std::vector<game::MoneyTrigger*> piles;
  std::vector<game::MoneyAddOne*> looseMoney;
  std::vector<game::StartCoin*> startMoney;
  std::vector<game::SpawnOri*> spawners;
  std::vector<game::MakerDesk*> makers;
  std::vector<game::OnlyPut*> makerInputs;
  std::vector<game::OnlyTake*> makerOutputs;
  std::vector<game::PutDown*> shelves;
  std::vector<game::CashierDesk*> desks;
  std::vector<game::Trash*> trash;
  std::vector<game::AIThief*> thieves;
  std::vector<game::AICus*> customers;
  std::vector<game::AIWorker*> workers;
  std::vector<game::ItemControl*> items;
};

// Walks the scene for a SceneScan. It remembers what each component class it met is, in a small
// table hashed by the class's type_info, so a walk over thousands of components costs one probe
// each. It also remembers what it found below each object, with the object's tree version: a
// subtree in which nothing was added, removed or switched since is not walked again, its finds
// are taken as they were. Most of the shop stands still between two looks.
class SceneScanner {
 public:
  SceneScan Scan(engine::World& world);

  // Objects walked in the last scan, remembered ones taken whole included.
  std::size_t lastVisits() const { return visits_; }

 private:
  enum class Kind : std::uint8_t;
  struct KnownClass {
    const std::type_info* type = nullptr;  // null: a free slot
    Kind kind{};
  };
  struct Find {
    Kind kind;
    engine::Component* component;
  };
  // What a walk below one object found, in scene order.
  struct Subtree {
    engine::Ref<engine::GameObject> object;  // a recycled address is another object: reads null
    std::uint64_t treeVersion = 0;
    std::vector<Find> finds;
  };
  // A power of two, a few times the hundred or so component classes of engine and game.
  static constexpr std::size_t kClassSlots = 256;
  // Every so many scans, subtrees of destroyed objects are forgotten.
  static constexpr std::size_t kForgetEvery = 64;

  Kind KindOf(const engine::Component& component);
  static Kind Classify(const std::type_info& type);
  void Visit(engine::GameObject& object, std::vector<Find>& into);
  static void File(const Find& find, SceneScan& scan);

  std::array<KnownClass, kClassSlots> classes_{};
  std::unordered_map<const engine::GameObject*, Subtree> subtrees_;
  std::vector<Find> finds_;
  std::size_t scans_ = 0;
  std::size_t visits_ = 0;
};

}  // namespace app::autoplay

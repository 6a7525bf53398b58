#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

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
// each.
class SceneScanner {
 public:
  SceneScan Scan(engine::World& world);

 private:
  enum class Kind : std::uint8_t;
  struct KnownClass {
    const std::type_info* type = nullptr;  // null: a free slot
    Kind kind{};
  };
  // A power of two, a few times the hundred or so component classes of engine and game.
  static constexpr std::size_t kClassSlots = 256;

  Kind KindOf(const engine::Component& component);
  static Kind Classify(const std::type_info& type);
  void Visit(engine::GameObject& object, SceneScan& scan);

  std::array<KnownClass, kClassSlots> classes_{};
};

}  // namespace app::autoplay

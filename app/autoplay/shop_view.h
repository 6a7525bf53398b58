#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/production/item_type.h"
#include "game/unlock/trigger_type.h"

namespace engine {
class BoxCollider;
class GameObject;
class World;
}  // namespace engine

namespace app::autoplay {

struct SceneScan;

// Where a character stands to use something: the floor footprint of its trigger volume.
struct Area {
  engine::vec3 centre{0.0f};
  engine::vec2 halfSize{0.5f};  // along world x and z

  // `margin` inside the edge (clamped so a small area still has its centre inside).
  bool Contains(engine::vec3 point, float margin = 0.0f) const;
  // The footprint of the first trigger box on `object`, or a small square at its position.
  static Area Of(const engine::GameObject& object);
};

struct PlayerView {
  engine::vec3 at{0.0f};
  std::vector<game::ItemType> carried;  // bottom first
  int capacity = 4;
  int wallet = 0;
  float stepLength = 0.24f;  // world units per physics step at full deflection
  bool showcase = false;     // the camera is away showing something
};

struct PadView {
  Area area;
  game::TriggerType type = game::TriggerType::cashierDesk;
  int num = 0;
  int price = 0;        // still to pay
  bool locked = false;  // takes nothing until the player steps off and on again
};

struct PileView {
  Area area;
  int count = 0;
};

struct SpawnerView {
  Area area;
  game::ItemType kind = game::ItemType::i10;
  int ready = 0;
};

struct MakerView {
  Area input;
  Area output;
  game::ItemType in = game::ItemType::i10;
  game::ItemType out = game::ItemType::i11;
  int inputCount = 0;
  int inputMax = 4;
  int outputCount = 0;
  bool working = false;
};

struct ShelfView {
  Area area;
  game::ItemType kind = game::ItemType::i11;
  int count = 0;
  int max = 6;
};

struct DeskView {
  Area area;
  bool hired = false;            // serves on its own
  bool customerWaiting = false;  // someone asked and is not being served yet
};

struct ThiefView {
  engine::vec3 at{0.0f};
  bool fleeing = false;  // running off with money, not caught yet
};

// What a player looking at the screen knows about the shop, as plain data: the autoplayer
// decides from this alone, so its choices can be tried on hand-made shops.
struct ShopView {
  std::optional<PlayerView> player;
  std::vector<PadView> pads;  // offered: shown, started and not paid yet
  std::vector<PileView> piles;
  std::vector<engine::vec3> looseMoney;  // single pick-ups and the start money heap
  std::vector<SpawnerView> spawners;
  std::vector<MakerView> makers;
  std::vector<ShelfView> shelves;
  std::vector<DeskView> desks;
  std::vector<ThiefView> thieves;
  std::optional<Area> trash;
};

// Area::Of for the things a look reads, remembered with what they were worked out from: the object's
// pose version and its trigger box's centre and size. Pads, shelves and desks stand still, so most
// looks take their areas as they were.
class Areas {
 public:
  Area Of(const engine::GameObject& object);
  // Areas worked out afresh so far, remembered ones not counted.
  std::size_t workedOut() const { return workedOut_; }

 private:
  struct Known {
    engine::Ref<const engine::GameObject> object;  // a recycled address is another object: reads null
    engine::Ref<const engine::BoxCollider> box;
    std::uint64_t pose = 0;
    engine::vec3 center{0.0f}, size{0.0f};
    Area area;
  };
  static constexpr std::size_t kForgetEvery = 4096;  // reads between forgetting destroyed objects

  std::unordered_map<const engine::GameObject*, Known> known_;
  std::size_t reads_ = 0;
  std::size_t workedOut_ = 0;
};

ShopView ReadShop(engine::World& world, const SceneScan& scan, Areas& areas);

}  // namespace app::autoplay

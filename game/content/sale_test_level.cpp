/*
 * Builds a level in which one sale can be played from raw material to checkout, and registers it
 * as a template. A table of three production lines drives the layout: each row gives a shelf, a
 * maker desk and a spawner at one x position, and the row's index also picks the shelf's position.
 * The save component, its preset, the registry and the ground come before the stations, and the
 * player comes last. Stations, start money and player are instantiated by template name, so those
 * templates must be registered before the level is built.
 */
#include "game/content/sale_test_level.h"

#include <string>

#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/cashier_desk_templates.h"
#include "game/content/customer_templates.h"
#include "game/content/maker_desk_templates.h"
#include "game/content/money_templates.h"
#include "game/content/player_template.h"
#include "game/content/production_test_level.h"
#include "game/content/shelf_template.h"
#include "game/content/spawner_templates.h"
#include "game/content/template_parts.h"
#include "game/core/process.h"
#include "game/core/record_preset.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/all_customer.h"
#include "game/npc/bubble_layout.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

constexpr vec4 kFloor{0.8f, 0.77f, 0.7f, 1.0f};
constexpr vec4 kWall{0.62f, 0.56f, 0.5f, 1.0f};
constexpr float kFloorThickness = 0.2f;
constexpr float kWallHeight = 1.2f;
constexpr float kWallThickness = 0.6f;

// One production line: raw material, the desk that makes the good, the shelf that shows it.
struct Line {
  ItemType raw;
  std::string_view spawner;
  ItemType good;
  float x;
};
// Row i goes with kShelfAt[i], so both tables must keep the same order and length. The x values
// repeat the shelves' 12, 22 and 32, which puts each desk and spawner in line with its shelf.
constexpr Line kLines[] = {
    {ItemType::i10, kSheepSpawnerTemplate, ItemType::i11, 12.0f},
    {ItemType::i20, kSilkSpawnerTemplate, ItemType::i21, 22.0f},
    {ItemType::i30, kCottonSpawnerTemplate, ItemType::i31, 32.0f},
};
constexpr float kMakerDeskZ = 15.0f;
constexpr float kSpawnerZ = 27.0f;
void BuildGround(World& world, Transform& level) {
  using namespace sale_level;
  engine::GameObject* floor = world.CreateObject("Floor", &level);
  floor->transform().SetLocalPosition(kFloorCentre);
  // The collider and the walkable surface below have unit sizes and take their 48 by 64 extent
  // from this scale. The y scale stays 1 so that the collider's thickness remains in world units.
  floor->transform().SetLocalScale(vec3(kFloorSize.x, 1.0f, kFloorSize.y));
  floor->AddComponent<engine::MeshRenderer>(MeshKind::Plane, kFloor);
  auto* ground = floor->AddComponent<engine::BoxCollider>();
  ground->size = vec3(1.0f, kFloorThickness, 1.0f);
  // Lowered by half its thickness, the slab spans y -0.2 to 0 and its top is level with the plane.
  // Centred on 0 it would stand 0.1 above it.
  ground->center = vec3(0.0f, -kFloorThickness * 0.5f, 0.0f);
  floor->AddComponent<engine::NavSurface>()->size = vec3(1.0f, 0.0f, 1.0f);

  // Half a wall thickness outwards puts each inner face on the floor's edge: 48 / 2 + 0.3 = 24.3
  // from the centre, so the west wall is centred on x -2.3 and its inner face is at -2.
  const float halfX = kFloorSize.x * 0.5f + kWallThickness * 0.5f;
  const float halfZ = kFloorSize.y * 0.5f + kWallThickness * 0.5f;
  // The walls along x run one thickness past the floor at each end, 49.2 in all, and so close the
  // corners. The walls along z keep the floor's 64 and fit between them.
  const float longX = kFloorSize.x + 2.0f * kWallThickness;
  const std::pair<vec3, vec3> walls[] = {
      {vec3(0.0f, 0.0f, halfZ), vec3(longX, kWallHeight, kWallThickness)},
      {vec3(0.0f, 0.0f, -halfZ), vec3(longX, kWallHeight, kWallThickness)},
      {vec3(halfX, 0.0f, 0.0f), vec3(kWallThickness, kWallHeight, kFloorSize.y)},
      {vec3(-halfX, 0.0f, 0.0f), vec3(kWallThickness, kWallHeight, kFloorSize.y)},
  };
  for (const auto& [offset, size] : walls) {
    engine::GameObject* wall = world.CreateObject("Wall", &level);
    // Raised by half its height, the wall stands on the floor from y 0 to 1.2. Its transform stays
    // unscaled, so the mesh and the collider must both be given the size.
    wall->transform().SetLocalPosition(kFloorCentre + offset + vec3(0.0f, kWallHeight * 0.5f, 0.0f));
    wall->AddComponent<engine::MeshRenderer>(MeshKind::Box, kWall)->size = size;
    wall->AddComponent<engine::BoxCollider>()->size = size;
  }
}

engine::GameObject* Place(World& world, std::string_view templateName, Transform& level, vec3 at) {
  engine::GameObject* object = world.Instantiate(templateName, &level);
  if (object) object->transform().SetLocalPosition(at);
  return object;
}

void BuildRegistry(World& world, Transform& level) {
  using namespace sale_level;
  auto* registry = world.CreateObject("AIAllPos", &level)->AddComponent<AIAllPos>();
  registry->desks.resize(test_level::kShelfPlaces);
  // Pushed in kShelfAt order, entry i is the stand of shelf i; the first is (12, 0, 3) + (0, 0,
  // -2) = (12, 0, 1). The desks list is larger, with nine places for three shelves.
  for (vec3 shelf : kShelfAt) registry->itemDeskPos.push_back(shelf + kShelfStand);
  registry->aiGet.resize(test_level::kPickUpSlots);
  registry->aiPut.resize(test_level::kDropOffSlots);
}

// Child 1 holds the customers, child 2 the doors they come in and go out by.
void BuildCustomerSpawner(World& world, Transform& level) {
  engine::GameObject* spawner = world.CreateObject("AllCustomer", &level);
  // Takes index 0. Without it Customers and Entries would move down to 0 and 1.
  AddChild(world, spawner->transform(), "Unused");
  Transform& inside = AddChild(world, spawner->transform(), "Customers");
  Transform& entries = AddChild(world, spawner->transform(), "Entries");
  for (vec3 at : sale_level::kEntries) AddChild(world, entries, "Entry", at);
  auto* customers = spawner->AddComponent<AllCustomer>();
  customers->container = &inside;
  customers->entryPoints = &entries;
  for (std::string_view name : kCustomerTemplates) customers->cusPFs.emplace_back(name);
  spawner->AddComponent<BubbleLayout>();
}

engine::GameObject* BuildSaleTestLevel(World& world) {
  using namespace sale_level;
  engine::GameObject* level = world.CreateObject(std::string(kSaleTestLevel));
  level->AddComponent<Process>();
  // Filled in before the registry, the stations and the customer spawner are made, so the preset's
  // values are set by the time those exist.
  auto* preset = level->AddComponent<RecordPreset>();
  preset->cusNum = kCustomers;
  preset->itemUnlock = kGoodsOnOffer;
  Transform& root = level->transform();
  BuildRegistry(world, root);
  BuildGround(world, root);
  engine::GameObject* sun = world.CreateObject("Sun", &root);
  sun->transform().SetLocalEulerAngles(vec3(50.0f, -30.0f, 0.0f));
  sun->AddComponent<engine::DirectionalLight>();

  // The shelves first, so they take shelf numbers 0, 1, 2 in the order of the lines.
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    const Line& line = kLines[i];
    Place(world, ShelfTemplateName(line.good), root, kShelfAt[i]);
  }
  // Each line runs north from its shelf: shelf at z 3, desk at 15, spawner at 27, with 12 between
  // neighbours. Desks and spawners are placed by template name, so no worker slot numbers are
  // passed here.
  for (const Line& line : kLines) {
    const vec3 deskAt(line.x, 0.0f, kMakerDeskZ);
    Place(world, MakerDeskTemplateName(line.good), root, deskAt);
    const vec3 spawnerAt(line.x, 0.0f, kSpawnerZ);
    Place(world, line.spawner, root, spawnerAt);
  }
  Place(world, kCashierDeskTemplates[0], root, kDeskAt);
  BuildCustomerSpawner(world, root);

  Place(world, kStartMoneyTemplate, root, kStartMoneyAt);
  // The player brings the game camera.
  Place(world, kPlayerTemplateName, root, kPlayerAt);
  return level;
}

}  // namespace

void RegisterSaleTestLevel(engine::Templates& templates) {
  // The builder already takes a World and returns the root object, and its name is fixed, so it
  // needs no wrapper.
  templates.Register(std::string(kSaleTestLevel), BuildSaleTestLevel);
}

}  // namespace game

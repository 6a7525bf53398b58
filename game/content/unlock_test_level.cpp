#include "game/content/unlock_test_level.h"

#include <string>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/level_parts.h"
#include "game/content/pad_template.h"
#include "game/content/player_template.h"
#include "game/content/template_parts.h"
#include "game/content/unlock_build_templates.h"
#include "game/core/process.h"
#include "game/npc/ai_all_pos.h"
#include "game/npc/ai_level_control.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/trigger_type.h"

namespace game {

using engine::Transform;
using engine::vec3;

namespace {

// One row of markers: the first at `from`, the next `step` further along x.
struct Row {
  TriggerType type;
  vec3 from;
  float step;
  float padSize;  // the floor graphic's width in world units
};

// In the kinds' order, as the builder's groups. Stations face -z, so each row's zones lie toward
// the player's start. Maker desks are the widest (their input and output zones reach 4.4 either
// side), hence their wider spacing.
constexpr Row kRows[] = {
    {TriggerType::cashierDesk, vec3(-32.0f, 0.0f, -24.0f), 8.0f, 4.0f},
    {TriggerType::itemDesk, vec3(-32.0f, 0.0f, -14.0f), 8.0f, 4.0f},
    {TriggerType::spawner, vec3(-32.0f, 0.0f, -3.0f), 8.0f, 4.0f},  // 6 here, the other 6 one row on
    {TriggerType::makerDesk, vec3(-28.5f, 0.0f, 19.0f), 9.5f, 4.0f},
    {TriggerType::playerLevel, vec3(-8.0f, 0.0f, -24.0f), 8.0f, 3.0f},
    {TriggerType::worker, vec3(8.0f, 0.0f, -24.0f), 8.0f, 3.0f},
    {TriggerType::workerLevel1, vec3(-32.0f, 0.0f, 29.0f), 8.0f, 3.0f},
    {TriggerType::workerLevel3, vec3(-32.0f, 0.0f, 37.0f), 8.0f, 3.0f},
    {TriggerType::nextLevel, vec3(32.0f, 0.0f, 29.0f), 8.0f, 4.0f},
};
constexpr int kSpawnersPerRow = 6;
constexpr float kSpawnerRowStep = 11.0f;

vec3 MarkerAt(const Row& row, int k) {
  if (row.type == TriggerType::spawner) {
    return row.from + vec3(row.step * static_cast<float>(k % kSpawnersPerRow), 0.0f,
                           kSpawnerRowStep * static_cast<float>(k / kSpawnersPerRow));
  }
  return row.from + vec3(row.step * static_cast<float>(k), 0.0f, 0.0f);
}

void BuildMarkers(engine::World& world, Transform& holder) {
  NormalData defaults;
  for (const Row& row : kRows) {
    Transform& group = AddChild(world, holder, std::string(TriggerTypeName(row.type)));
    const int count = static_cast<int>(PriceEntries(defaults, row.type).size());
    for (int k = 0; k < count; ++k) {
      Transform& marker = AddChild(world, group, "Marker" + std::to_string(k), MarkerAt(row, k));
      marker.SetLocalScale(vec3(row.padSize, 1.0f, row.padSize));
    }
  }
}

// Shelves take their numbers in the order they are built, and the tree builds item desks in pad
// order, so shelf k stands on itemDesk marker k: its users stand just in front of it.
void BuildRegistry(engine::World& world, Transform& level) {
  using namespace unlock_level;
  auto* registry = world.CreateObject("AIAllPos", &level)->AddComponent<AIAllPos>();
  registry->desks.resize(kShelfPlaces);
  const Row& shelves = kRows[static_cast<int>(TriggerType::itemDesk)];
  for (int k = 0; k < kShelfPlaces; ++k) registry->itemDeskPos.push_back(MarkerAt(shelves, k) + kShelfStand);
  registry->aiGet.resize(kPickUpSlots);
  registry->aiPut.resize(kDropOffSlots);
}

}  // namespace

engine::GameObject* BuildUnlockTestLevel(engine::World& world) {
  using namespace unlock_level;
  engine::GameObject* level = world.CreateObject(std::string(kUnlockTestLevel));
  // The save component first: the builder reads the record when it wakes.
  level->AddComponent<Process>();
  Transform& root = level->transform();
  BuildRegistry(world, root);
  engine::GameObject* control = world.CreateObject("AILevelControl", &root);
  auto* levels = control->AddComponent<AILevelControl>();

  BuildGround(world, root, kFloorCentre, kFloorSize);
  engine::GameObject* sun = world.CreateObject("Sun", &root);
  sun->transform().SetLocalEulerAngles(vec3(50.0f, -30.0f, 0.0f));
  sun->AddComponent<engine::DirectionalLight>();

  // The markers must be in place before the builder wakes; its groups follow the kinds' order.
  engine::GameObject* markers = world.CreateObject("TriggerPos", &root);
  engine::GameObject* builderObject = world.CreateObject("AllTrigger", &root);
  for (int i = 0; i < kTriggerTypeCount; ++i) {
    AddChild(world, builderObject->transform(), std::string(TriggerTypeName(static_cast<TriggerType>(i))));
  }
  BuildMarkers(world, markers->transform());
  auto* builder = builderObject->AddComponent<AllTrigger>();
  builder->triggerPF = std::string(kPadTemplate);
  builder->triggerPos = &markers->transform();
  builder->AILevelControl = levels;

  engine::GameObject* player =
      world.templates().Has(kPlayerTemplateName) ? world.Instantiate(kPlayerTemplateName, &root) : nullptr;
  if (player) {
    player->transform().SetLocalPosition(kPlayerAt);
  } else {
    world.log().Warning("UnlockTestLevel: no player template; the level has no player");
  }
  return level;
}

void RegisterUnlockTemplates(engine::Templates& templates) {
  RegisterPadTemplate(templates);
  RegisterUnlockBuildTemplates(templates);
  templates.Register(std::string(kUnlockTestLevel), BuildUnlockTestLevel);
}

}  // namespace game

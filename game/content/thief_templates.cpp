/*
 * Builds the thief, the puff of smoke named as its death effect, and a small walled level to try
 * it in. BuildThief is shared: the test level's template and the shop's own thief template both
 * call it, each with its own entry and stealing positions. Templates refer to one another by name
 * only, so RegisterThiefTemplates must have run before a thief or its smoke can be made from those
 * names.
 */
#include "game/content/thief_templates.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/money_templates.h"
#include "game/content/player_template.h"
#include "game/content/template_parts.h"
#include "game/core/process.h"
#include "game/npc/ai_thief.h"
#include "game/npc/thief_check.h"
#include "game/npc/thief_pose.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

// Black and white stripes, a black mask and a bulging sack: a thief at a glance.
constexpr vec4 kBlack{0.08f, 0.08f, 0.1f, 1.0f};
constexpr vec4 kWhite{0.95f, 0.95f, 0.95f, 1.0f};
constexpr vec4 kSkin{0.9f, 0.72f, 0.58f, 1.0f};
constexpr vec4 kSack{0.62f, 0.45f, 0.25f, 1.0f};
constexpr vec4 kPoof{0.85f, 0.85f, 0.88f, 1.0f};
constexpr vec4 kFloor{0.74f, 0.76f, 0.7f, 1.0f};
constexpr vec4 kWall{0.55f, 0.52f, 0.5f, 1.0f};
constexpr vec4 kCounter{0.55f, 0.4f, 0.3f, 1.0f};
constexpr int kStripes = 4;
// Scales the bag object and everything put inside it; the sack's mesh size is divided by it again
// so that the sack itself keeps its intended size.
constexpr float kBagScale = 0.5f;
constexpr float kWallHeight = 1.2f;
constexpr float kWallThickness = 0.6f;

Transform& AddLeg(World& world, Transform& model, std::string name, float x) {
  // The hip is the pivot the pose turns. The leg is 0.7 long below a joint at 0.75, so the foot
  // ends 0.05 above the ground.
  Transform& hip = AddChild(world, model, std::move(name), vec3(x, 0.75f, 0.0f));
  AddPart(world, hip, "Leg", MeshKind::Capsule, vec3(0.0f, -0.35f, 0.0f), vec3(0.24f, 0.35f, 0.24f), kBlack);
  return hip;
}

engine::GameObject* BuildPoof(World& world) {
  engine::GameObject* poof = world.CreateObject(std::string(kThiefPoofTemplate));
  const vec3 puffs[] = {{0.0f, 0.0f, 0.0f}, {0.6f, 0.3f, 0.2f}, {-0.5f, 0.2f, -0.3f}, {0.1f, 0.6f, -0.5f}};
  for (const vec3& at : puffs) AddPart(world, poof->transform(), "Puff", MeshKind::Sphere, at, vec3(0.9f), kPoof);
  return poof;
}

// A counter standing in for a cashier desk: its model at child 0, the money pile at child 1 and the
// pile's slot markers at child 2, as the pile expects.
void BuildDeskStandIn(World& world, Transform& level) {
  engine::GameObject* desk = world.CreateObject("CashierDeskStandIn", &level);
  desk->transform().SetLocalPosition(thief_level::kDeskAt);
  // An empty group holds the counter so that the model takes up exactly one child index, and it
  // must be made before AddMoneyPile adds the children after it.
  engine::GameObject* model = world.CreateObject("Model", &desk->transform());
  AddPart(world, model->transform(), "Counter", MeshKind::Box, vec3(0.0f, 0.5f, 0.0f), vec3(4.0f, 1.0f, 1.2f),
          kCounter);
  AddMoneyPile(world, desk->transform(), thief_level::kPileOnDesk);
}

void BuildGround(World& world, Transform& level) {
  const engine::vec2 size = thief_level::kFloorSize;
  engine::GameObject* floor = world.CreateObject("Floor", &level);
  // The floor is scaled to its full size, so the collider below is given in units of one. The y of
  // the 2D size is the depth along z.
  floor->transform().SetLocalScale(vec3(size.x, 1.0f, size.y));
  floor->AddComponent<engine::MeshRenderer>(MeshKind::Plane, kFloor);
  auto* ground = floor->AddComponent<engine::BoxCollider>();
  ground->size = vec3(1.0f, 0.2f, 1.0f);
  // Half the 0.2 thickness downward, which puts the top of the collider at height 0, level with
  // the visible floor.
  ground->center = vec3(0.0f, -0.1f, 0.0f);
  floor->AddComponent<engine::NavSurface>()->size = vec3(1.0f, 0.0f, 1.0f);

  // Wall centres lie half a thickness beyond the floor's edge, so the inner faces meet the edge
  // exactly. For a floor 20 wide, the centre is at 10.3 and the inner face at 10.
  const float halfX = (size.x + kWallThickness) * 0.5f;
  const float halfZ = (size.y + kWallThickness) * 0.5f;
  // The north and south walls run one thickness past the floor at both ends and close the corners;
  // the east and west walls are only as long as the floor, so the boxes do not overlap.
  const vec3 alongX{size.x + 2.0f * kWallThickness, kWallHeight, kWallThickness};
  const vec3 alongZ{kWallThickness, kWallHeight, size.y};
  const struct {
    const char* name;
    vec3 at;
    vec3 size;
  } walls[] = {{"WallNorth", {0.0f, 0.0f, halfZ}, alongX},
               {"WallSouth", {0.0f, 0.0f, -halfZ}, alongX},
               {"WallEast", {halfX, 0.0f, 0.0f}, alongZ},
               {"WallWest", {-halfX, 0.0f, 0.0f}, alongZ}};
  for (const auto& w : walls) {
    engine::GameObject* wall = world.CreateObject(w.name, &level);
    // The table above gives positions at floor level; the boxes are centred, so half the height is
    // added here.
    wall->transform().SetLocalPosition(w.at + vec3(0.0f, kWallHeight * 0.5f, 0.0f));
    wall->AddComponent<engine::MeshRenderer>(MeshKind::Box, kWall)->size = w.size;
    wall->AddComponent<engine::BoxCollider>()->size = w.size;
  }
}

engine::GameObject* BuildThiefTestLevel(World& world) {
  engine::GameObject* level = world.CreateObject(std::string(kThiefTestLevel));
  // The save component first: the pile reads its saved count when it starts.
  level->AddComponent<Process>();
  Transform& root = level->transform();
  BuildGround(world, root);
  engine::GameObject* sun = world.CreateObject("Sun", &root);
  sun->transform().SetLocalEulerAngles(vec3(50.0f, -30.0f, 0.0f));
  sun->AddComponent<engine::DirectionalLight>();
  BuildDeskStandIn(world, root);
  world.CreateObject("ThiefCheck", &root)->AddComponent<ThiefCheck>()->thiefPF = std::string(kThiefTemplate);
  // Without a registered player template the level is still built, just with no player in it.
  if (engine::GameObject* player = world.Instantiate(kPlayerTemplateName, &root)) {
    player->transform().SetLocalPosition(thief_level::kPlayerAt);
  }
  return level;
}

}  // namespace

// Positions are handed to AIThief as given. The object is named after kThiefTemplate whichever
// template built it, so the name does not tell a shop thief from a test one; the tag is the same
// for both as well.
engine::GameObject* BuildThief(World& world, vec3 insPos, vec3 takePos) {
  engine::GameObject* thief = world.CreateObject(std::string(kThiefTemplate));
  thief->SetTag("Thief");
  auto* anm = thief->AddComponent<engine::Animator>();
  thief->AddComponent<engine::NavAgent>();
  thief->AddComponent<engine::BlobShadow>()->radius = 0.55f;

  // Child 0: the model, about two units tall, facing +z.
  Transform& model = AddChild(world, thief->transform(), "Model");
  auto* pose = thief->AddComponent<ThiefPose>();
  pose->anm = anm;
  pose->model = model;
  // The pose keeps the two hip pivots, not the leg meshes, so that legs swing from the hip.
  pose->legL = AddLeg(world, model, "LegL", -0.17f);
  pose->legR = AddLeg(world, model, "LegR", 0.17f);
  for (int i = 0; i < kStripes; ++i) {
    // Stripes are 0.15 apart and 0.075 is half their height, so they stack without gaps at heights
    // 0.85, 1.0, 1.15 and 1.3, white first and then alternating.
    AddPart(world, model, "Stripe", MeshKind::Cylinder, vec3(0.0f, 0.85f + 0.15f * static_cast<float>(i), 0.0f),
            vec3(0.62f, 0.075f, 0.42f), i % 2 == 0 ? kWhite : kBlack);
  }
  AddPart(world, model, "Head", MeshKind::Sphere, vec3(0.0f, 1.75f, 0.0f), vec3(0.5f), kSkin);
  AddPart(world, model, "Mask", MeshKind::Box, vec3(0.0f, 1.8f, 0.1f), vec3(0.54f, 0.13f, 0.38f), kBlack);
  AddPart(world, model, "Beanie", MeshKind::Sphere, vec3(0.0f, 1.92f, -0.02f), vec3(0.53f, 0.3f, 0.52f), kBlack);

  // Child 1: the loot bag on its back; it holds the stolen money and nothing else. Its half scale
  // keeps the loot column (local heights 3.3 to 6) close above the thief's shoulders.
  engine::GameObject* bag = world.CreateObject("Bag", &thief->transform());
  bag->transform().SetLocalPosition(vec3(0.0f, 1.2f, -0.45f));
  // The column's local heights 3.3 to 6 become 1.65 to 3 under this scale; with the bag at 1.2
  // that is 2.85 to 4.2 above the thief's feet.
  bag->transform().SetLocalScale(vec3(kBagScale));
  // Dividing by the scale cancels it for the sack alone: a mesh of 1.4 by 1.6 by 1.0 shows as 0.7
  // by 0.8 by 0.5.
  bag->AddComponent<engine::MeshRenderer>(MeshKind::Sphere, kSack)->size = vec3(0.7f, 0.8f, 0.5f) / kBagScale;

  auto* ai = thief->AddComponent<AIThief>();
  ai->anm = anm;
  ai->insPos = insPos;
  ai->takePos = takePos;
  // Holds just the template's name; the smoke itself is registered in RegisterThiefTemplates,
  // which the shop's thief therefore relies on too.
  ai->dieEffect = std::string(kThiefPoofTemplate);
  return thief;
}

void RegisterThiefTemplates(engine::Templates& templates) {
  templates.Register(std::string(kThiefTemplate),
                     [](World& world) { return BuildThief(world, thief_level::kThiefIn, thief_level::kThiefTake); });
  templates.Register(std::string(kThiefPoofTemplate), BuildPoof);
  templates.Register(std::string(kThiefTestLevel), BuildThiefTestLevel);
}

}  // namespace game

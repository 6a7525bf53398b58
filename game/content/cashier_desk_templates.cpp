/*
 * Builds the objects of a checkout in code: the desk with its counter, money pile, packing points
 * and mat, the paper bag, and the hired cashier. RegisterCashierDeskTemplates stores one builder
 * under each template name; a desk and its cashier share a number that picks their names and the
 * cashier's post. A desk is put together child by child in a fixed order, and its CashierDesk
 * component comes last, with pointers to the finished parts. The packing points and the separate
 * bag template share one bag shape.
 */
#include "game/content/cashier_desk_templates.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/money_templates.h"
#include "game/content/shop_layout.h"
#include "game/content/template_parts.h"
#include "game/money/money_trigger.h"
#include "game/npc/ai_cashier.h"
#include "game/npc/cashier_desk.h"
#include "game/player/player_pose.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

constexpr vec4 kWood{0.62f, 0.42f, 0.26f, 1.0f};
constexpr vec4 kTop{0.95f, 0.93f, 0.88f, 1.0f};
constexpr vec4 kTill{0.28f, 0.3f, 0.36f, 1.0f};
constexpr vec4 kScreen{0.45f, 0.85f, 0.6f, 1.0f};
constexpr vec4 kMat{0.95f, 0.75f, 0.25f, 1.0f};
constexpr vec4 kPaper{0.86f, 0.72f, 0.5f, 1.0f};
constexpr vec4 kHandle{0.55f, 0.4f, 0.25f, 1.0f};
constexpr vec3 kCounterSize{3.2f, 1.1f, 1.3f};
// Height of the middle of the top slab, not of its surface: the slab is 0.05 thick, so it spans
// 1.095 to 1.145 and overlaps the 1.1 high counter slightly, leaving no gap.
constexpr float kCounterTop = 1.12f;
constexpr float kCounterScale = 0.3f;  // goods stack 0.75 apart on it, in its own units
// Two rows of three. A seventh point would start a row at z = 0.7, past the counter's half depth
// of 0.65.
constexpr int kPackingPoints = 6;

void BuildCounter(World& world, Transform& desk) {
  engine::GameObject* model = world.CreateObject("Model", &desk);
  AddPart(world, model->transform(), "Counter", MeshKind::Box, vec3(0.0f, kCounterSize.y * 0.5f, 0.0f), kCounterSize,
          kWood);
  AddPart(world, model->transform(), "Top", MeshKind::Box, vec3(0.0f, kCounterTop, 0.0f), vec3(3.3f, 0.05f, 1.4f),
          kTop);
  AddPart(world, model->transform(), "Till", MeshKind::RoundedBox, vec3(-1.0f, 1.35f, -0.2f), vec3(0.7f, 0.4f, 0.5f),
          kTill);
  AddPart(world, model->transform(), "Screen", MeshKind::Box, vec3(-1.0f, 1.62f, -0.2f), vec3(0.5f, 0.22f, 0.05f),
          kScreen);
  // The player walks round it and so do the customers.
  AddFootprint(world, model->transform(), vec3(0.0f), kCounterSize);
}

// A paper bag with its handle, `size` tall, hanging from its origin.
void AddBagLook(World& world, Transform& parent, float size) {
  // Offsets and dimensions both scale with `size`, so the proportions hold. The paper reaches from
  // the origin down to -1.1 * size, which is 0.55 at size 0.5.
  AddPart(world, parent, "Paper", MeshKind::RoundedBox, vec3(0.0f, -0.55f, 0.0f) * size, vec3(1.0f, 1.1f, 0.5f) * size,
          kPaper);
  AddPart(world, parent, "Handle", MeshKind::Cylinder, vec3(0.0f, 0.05f, 0.0f) * size, vec3(0.5f, 0.05f, 0.1f) * size,
          kHandle);
}

engine::GameObject* BuildDesk(World& world, int number) {
  engine::GameObject* desk = world.CreateObject(std::string(kCashierDeskTemplates[number]));
  Transform& root = desk->transform();
  // Has to run before the other parts are added: it creates the model as child 0, and the child
  // numbers below count on from there.
  BuildCounter(world, root);

  // Child 1: the money pile, child 2 its slot markers; the desk gives the pile its number.
  MoneyTrigger& pile = AddMoneyPile(world, root, desk_layout::kPileAt);

  // Child 3: where the bags are packed, on the counter top; each shows only for the moment its bag appears.
  Transform& packing = AddChild(world, root, "PackingPoints", vec3(0.0f, kCounterTop, 0.0f));
  for (int i = 0; i < kPackingPoints; ++i) {
    // The remainder picks the column and the integer division the row: point 4 gets x = 0.2 + 0.4
    // * 1 = 0.6 and z = -0.3 + 0.5 * 1 = 0.2. The height of 0.6 leaves a 0.55 deep bag hanging
    // just clear of the top slab.
    Transform& point =
        AddChild(world, packing, "Point" + std::to_string(i),
                 vec3(0.2f + 0.4f * static_cast<float>(i % 3), 0.6f, -0.3f + 0.5f * static_cast<float>(i / 3)));
    AddBagLook(world, point, 0.5f);
    point.gameObject().SetActive(false);
  }

  // Child 4: the counter top the goods are priced on.
  Transform& counter = AddChild(world, root, "CounterTop", vec3(0.6f, kCounterTop, 0.2f));
  // Shrinks what is stacked under it: a step of 0.75 here is 0.75 * 0.3 = 0.225 in the desk's
  // units.
  counter.SetLocalScale(vec3(kCounterScale));

  engine::GameObject* mat = world.CreateObject("Mat", &root);
  mat->transform().SetLocalPosition(desk_layout::kMatAt);
  // The 2.6 by 2.0 matches the trigger volume below, so the visible mat marks the serving area;
  // change both together.
  AddPart(world, mat->transform(), "Carpet", MeshKind::Plane, vec3(0.0f, 0.02f, 0.0f), vec3(2.6f, 1.0f, 2.0f), kMat);

  // Where the player stands to serve: over the mat.
  AddTriggerVolume(*desk, vec3(2.6f, 3.0f, 2.0f), desk_layout::kMatAt + vec3(0.0f, 1.0f, 0.0f));
  auto* component = desk->AddComponent<CashierDesk>();
  component->num = number;
  component->bagPF = std::string(kBagTemplate);
  component->floor = mat;
  component->pile = &pile;
  component->packing = &packing;
  component->counter = &counter;
  return desk;
}

engine::GameObject* BuildBag(World& world) {
  engine::GameObject* bag = world.CreateObject(std::string(kBagTemplate));
  // Instantiated at five times its size by the desk.
  AddBagLook(world, bag->transform(), 0.1f);
  // At five times its size the bag's 0.1 becomes 0.5, the size used at the packing points, so the
  // two look alike.
  return bag;
}

constexpr vec4 kCashierSkin{0.8f, 0.6f, 0.45f, 1.0f};
constexpr vec4 kApron{0.2f, 0.6f, 0.35f, 1.0f};
constexpr vec4 kUniform{0.95f, 0.95f, 0.95f, 1.0f};
constexpr vec4 kCap{0.2f, 0.6f, 0.35f, 1.0f};
constexpr vec4 kTrousers{0.15f, 0.15f, 0.18f, 1.0f};

// A shop assistant in a white shirt, green apron and cap.
engine::GameObject* BuildCashier(World& world, int number) {
  engine::GameObject* root = world.CreateObject(std::string(kCashierTemplates[number]));
  auto* agent = root->AddComponent<engine::NavAgent>();
  agent->speed = 4.5f;
  // One animator serves both the pose and the AICashier below.
  auto* anm = root->AddComponent<engine::Animator>();
  anm->SetFloat("Speed", 1.0f);
  root->AddComponent<engine::BlobShadow>()->radius = 0.5f;
  Transform& model = AddChild(world, root->transform(), "Model");
  AddPart(world, model, "Shirt", MeshKind::Capsule, vec3(0.0f, 1.1f, 0.0f), vec3(0.62f, 0.42f, 0.42f), kUniform);
  AddPart(world, model, "Apron", MeshKind::RoundedBox, vec3(0.0f, 0.95f, 0.2f), vec3(0.56f, 0.7f, 0.1f), kApron);
  AddPart(world, model, "Head", MeshKind::Sphere, vec3(0.0f, 1.78f, 0.0f), vec3(0.5f), kCashierSkin);
  AddPart(world, model, "Cap", MeshKind::Cylinder, vec3(0.0f, 2.0f, 0.0f), vec3(0.52f, 0.08f, 0.52f), kCap);
  AddPart(world, model, "Peak", MeshKind::Box, vec3(0.0f, 1.96f, 0.3f), vec3(0.4f, 0.04f, 0.25f), kCap);
  auto* pose = root->AddComponent<PlayerPose>();
  pose->anm = anm;
  pose->legL = AddLimb(world, model, "LegL", vec3(-0.16f, 0.75f, 0.0f), 0.7f, 0.22f, kTrousers);
  pose->legR = AddLimb(world, model, "LegR", vec3(0.16f, 0.75f, 0.0f), 0.7f, 0.22f, kTrousers);
  pose->armL = AddLimb(world, model, "ArmL", vec3(-0.38f, 1.4f, 0.0f), 0.58f, 0.16f, kUniform);
  pose->armR = AddLimb(world, model, "ArmR", vec3(0.38f, 1.4f, 0.0f), 0.58f, 0.16f, kUniform);
  auto* cashier = root->AddComponent<AICashier>();
  cashier->anm = anm;
  cashier->pos = shop_level::kCashierPosts[number];
  return root;
}

}  // namespace

void RegisterCashierDeskTemplates(engine::Templates& templates) {
  for (int i = 0; i < CashierDesk::kDeskCount; ++i) {
    // The number is captured by value because the builder outlives the loop. It indexes the name
    // and post tables unchecked, so each needs an entry for every desk up to kDeskCount.
    templates.Register(std::string(kCashierDeskTemplates[i]), [i](World& world) { return BuildDesk(world, i); });
    templates.Register(std::string(kCashierTemplates[i]), [i](World& world) { return BuildCashier(world, i); });
  }
  templates.Register(std::string(kBagTemplate), BuildBag);
}

}  // namespace game

#include "game/content/production_test_level.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/item_template.h"
#include "game/content/level_parts.h"
#include "game/content/maker_desk_templates.h"
#include "game/content/player_template.h"
#include "game/content/shelf_template.h"
#include "game/content/spawner_templates.h"
#include "game/content/template_parts.h"
#include "game/core/process.h"
#include "game/npc/ai_all_pos.h"
#include "game/production/player_hand.h"
#include "game/production/trash.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

constexpr vec4 kBinGrey{0.4f, 0.42f, 0.45f, 1.0f};
constexpr vec4 kBinLid{0.3f, 0.32f, 0.35f, 1.0f};
constexpr vec4 kWarning{0.95f, 0.3f, 0.25f, 1.0f};
constexpr vec4 kShirt{0.3f, 0.55f, 0.95f, 1.0f};
constexpr vec4 kSkin{0.96f, 0.8f, 0.66f, 1.0f};

// The trigger volume and the Trash component sit on the root, while the drawn parts hang under
// Model. The volume is 4 high about y 1, so it reaches from -1 to 3, well above the footprint's
// 1.3.
engine::GameObject* BuildTrashBin(World& world) {
  engine::GameObject* bin = world.CreateObject(std::string(kTrashBinTemplate));
  AddTriggerVolume(*bin, vec3(2.0f, 4.0f, 2.0f), vec3(0.0f, 1.0f, 0.0f));
  engine::GameObject* model = world.CreateObject("Model", &bin->transform());
  // Child 0 of the model is the indicator: a red ring that grows while a hand is in the bin.
  engine::GameObject* indicator = world.CreateObject("Indicator", &model->transform());
  // At zero scale the ring below it cannot be seen until the indicator is scaled up. Keep it
  // created before Can and Lid, or it stops being child 0.
  indicator->transform().SetLocalScale(vec3(0.0f));
  AddPart(world, indicator->transform(), "Ring", MeshKind::Cylinder, vec3(0.0f, 0.03f, 0.0f), vec3(2.2f, 0.02f, 2.2f),
          kWarning);
  AddPart(world, model->transform(), "Can", MeshKind::Cylinder, vec3(0.0f, 0.6f, 0.0f), vec3(1.0f, 0.6f, 1.0f),
          kBinGrey);
  AddPart(world, model->transform(), "Lid", MeshKind::Cylinder, vec3(0.0f, 1.25f, 0.0f), vec3(1.1f, 0.05f, 1.1f),
          kBinLid);
  AddFootprint(world, bin->transform(), vec3(0.0f), vec3(1.2f, 1.3f, 1.2f));
  // Trash gets the indicator's transform and not the ring's, so the ring keeps its own
  // proportions: at an indicator scale of 0.5 its 2.2 comes to 1.1.
  bin->AddComponent<Trash>()->indicator = &indicator->transform();
  return bin;
}

// Until the build has a player template: the layout the stations rely on, and nothing more.
engine::GameObject* BuildStandInPlayer(World& world, Transform& parent) {
  engine::GameObject* root = world.CreateObject("PlayerRoot", &parent);
  root->SetTag("Player");
  // Body and hand take their object names from PlayerHand's constants, so a rename there carries
  // over to this layout.
  engine::GameObject* body = world.CreateObject(std::string(PlayerHand::kRotateBodyName), &root->transform());
  auto* anm = body->AddComponent<engine::Animator>();
  AddPart(world, body->transform(), "Torso", MeshKind::Capsule, vec3(0.0f, 1.0f, 0.0f), vec3(0.8f, 0.5f, 0.8f), kShirt);
  AddPart(world, body->transform(), "Head", MeshKind::Sphere, vec3(0.0f, 2.2f, 0.0f), vec3(0.6f), kSkin);
  engine::GameObject* arm = world.CreateObject("Arms", &body->transform());
  engine::GameObject* handObject = world.CreateObject(std::string(PlayerHand::kObjectName), &arm->transform());
  handObject->SetTag("Player");
  handObject->transform().SetLocalScale(vec3(0.3f));
  AddTriggerVolume(*handObject, vec3(2.0f, 6.0f, 2.0f));
  auto* hand = handObject->AddComponent<PlayerHand>();
  // The hand sits two levels below the body, so the animator and the label are handed to it as
  // pointers. The label hangs from the body, outside the hand's 0.3 scale.
  hand->anm = anm;
  hand->maxCvs = AddMaxLabel(world, body->transform(), vec3(0.0f, 3.6f, 0.0f));
  return root;
}

// The position is local and so counts from the level's origin. A null instance is returned as it
// is, and the level goes on without that object.
engine::GameObject* Place(World& world, std::string_view templateName, Transform& level, vec3 at) {
  engine::GameObject* object = world.Instantiate(templateName, &level);
  if (object) object->transform().SetLocalPosition(at);
  return object;
}

// A station built here rather than by template name, for the numbers of its worker points.
void PlaceBuilt(engine::GameObject* station, Transform& level, vec3 at) {
  if (!station) return;
  // The two station builders are given no parent, so the station is attached here. Written after
  // that, the position is relative to the level whatever the station's position was before.
  station->transform().SetParent(&level, false);
  station->transform().SetLocalPosition(at);
}

// The registry sized for this level: its one shelf place, every pick-up slot the workers read,
// and the drop-off slots of the desk templates.
void BuildRegistry(World& world, Transform& level) {
  using namespace test_level;
  auto* registry = world.CreateObject("AIAllPos", &level)->AddComponent<AIAllPos>();
  // Slot numbers must stay below these sizes: pick-ups 0, 7 and 13 and the desk's output 4 fit in
  // 19 slots, its input 0 in 6.
  registry->desks.resize(kShelfPlaces);
  // The stand (4, 0, 2) is the shelf's (4, 0, 4) moved 2 towards -z. It is a constant of its own,
  // so moving the shelf means changing both.
  registry->itemDeskPos = {kYarnShelfStand};
  registry->aiGet.resize(kPickUpSlots);
  registry->aiPut.resize(kDropOffSlots);
}

}  // namespace

// Run it after RegisterProductionTemplates, because the shelf and the bin are looked up by name.
// The returned object is the root that everything else is parented to.
engine::GameObject* BuildProductionTestLevel(World& world, const std::string& name) {
  using namespace test_level;
  engine::GameObject* level = world.CreateObject(name);
  // The save component first: the record is loaded before any station below wakes up.
  level->AddComponent<Process>();
  Transform& root = level->transform();
  BuildRegistry(world, root);
  BuildGround(world, root, kFloorCentre, kFloorSize);
  engine::GameObject* sun = world.CreateObject("Sun", &root);
  sun->transform().SetLocalEulerAngles(vec3(50.0f, -30.0f, 0.0f));
  sun->AddComponent<engine::DirectionalLight>();

  PlaceBuilt(BuildSpawnerStation(world, ItemType::i10, kSheepPickUp), root, kSheepAt);
  PlaceBuilt(BuildSpawnerStation(world, ItemType::i20, kSilkPickUp), root, kSilkAt);
  PlaceBuilt(BuildSpawnerStation(world, ItemType::i30, kCottonPickUp), root, kCottonAt);
  PlaceBuilt(BuildMakerDesk(world, ItemType::i11, kYarnDeskPoints), root, kYarnDeskAt);
  Place(world, ShelfTemplateName(ItemType::i11), root, kYarnShelfAt);
  Place(world, kTrashBinTemplate, root, kTrashBinAt);

  // The player brings the game camera; the level has none of its own.
  engine::GameObject* player = world.templates().Has(kPlayerTemplateName)
                                   ? world.Instantiate(kPlayerTemplateName, &root)
                                   : BuildStandInPlayer(world, root);
  // Both kinds of player end up at the same spot; the check covers a template that yields no
  // object.
  if (player) player->transform().SetLocalPosition(kPlayerAt);
  return level;
}

void RegisterProductionTemplates(engine::Templates& templates) {
  RegisterItemTemplate(templates);
  RegisterSpawnerTemplates(templates);
  RegisterMakerDeskTemplates(templates);
  RegisterShelfTemplates(templates);
  templates.Register(std::string(kTrashBinTemplate), BuildTrashBin);
  // A template builder receives only the World, so the lambda supplies the level's name.
  templates.Register(std::string(kProductionTestLevel),
                     [](World& world) { return BuildProductionTestLevel(world, std::string(kProductionTestLevel)); });
}

}  // namespace game

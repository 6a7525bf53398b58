/*
 * Builds the three raw-material stations from coloured shapes and wires them to the components
 * that run them. BuildFrame lays down what they share: the root, the spawner with its slots and
 * trigger volume, two groups for flying models, and the table. One builder per kind then adds its
 * own models, fills in the spawner's animation fields where that kind has any, and ends with
 * AddPickUpPoint, which refers back to the same spawner. Child order under the root matters, so
 * the frame comes first and the pick-up point last.
 */
#include "game/content/spawner_templates.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/item_template.h"
#include "game/content/template_parts.h"
#include "game/npc/ai_get_item.h"
#include "game/production/ai_farming.h"
#include "game/production/sheep_anm.h"
#include "game/production/silkworm.h"
#include "game/production/spawn_ori.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

// The loops follow this count, but the volume width, the table width and the 1.5 that centres the
// cotton bolls are set by hand for four slots and must change with it.
constexpr int kSlots = 4;
constexpr float kSlotSpacing = 1.2f;
constexpr float kSlotRowZ = -2.2f;  // the slots line the station's front edge, toward the camera
constexpr vec3 kVolumeSize{6.5f, 4.0f, 3.0f};
constexpr vec3 kVolumeCentre{0.0f, 1.0f, -2.6f};
constexpr vec3 kPenCentre{0.0f, 0.0f, 0.6f};  // behind the slots, clear of the volume
constexpr vec3 kPenSize{5.0f, 2.0f, 2.6f};

constexpr vec4 kFleece{0.97f, 0.96f, 0.92f, 1.0f};
constexpr vec4 kSheepFace{0.25f, 0.22f, 0.22f, 1.0f};
constexpr vec4 kMachineRed{0.85f, 0.25f, 0.2f, 1.0f};
constexpr vec4 kSteel{0.7f, 0.72f, 0.75f, 1.0f};
constexpr vec4 kLeafGreen{0.35f, 0.75f, 0.3f, 1.0f};
constexpr vec4 kWormCream{0.98f, 0.95f, 0.85f, 1.0f};
constexpr vec4 kStem{0.35f, 0.5f, 0.2f, 1.0f};
constexpr vec4 kBollWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr vec4 kSoil{0.45f, 0.32f, 0.22f, 1.0f};
constexpr vec4 kTable{0.62f, 0.45f, 0.3f, 1.0f};

// Centres the row on x = 0: half of (kSlots - 1) is the middle index, so slots 0 to 3 land at x
// -1.8, -0.6, 0.6 and 1.8. The result is valid under the root and under the spawner object alike,
// because the spawner sits at the root's origin.
vec3 SlotPosition(int i) {
  return {(static_cast<float>(i) - 0.5f * (kSlots - 1)) * kSlotSpacing, 0.6f, kSlotRowZ};
}

// The common frame: the spawner with its slots and volume, and the two flyer groups.
struct Station {
  engine::GameObject* root;
  SpawnOri* spawner;
  // Both groups stay at the root's origin, so a flyer's local position is also its position in the
  // station. The sheep station fills only appear, the cotton station only regrow, and the silk
  // station leaves both empty.
  Transform* regrow;
  Transform* appear;
};

Station BuildFrame(World& world, std::string_view name, ItemType kind) {
  engine::GameObject* root = world.CreateObject(std::string(name));
  engine::GameObject* spawnerObject = world.CreateObject("Spawner", &root->transform());
  AddTriggerVolume(*spawnerObject, kVolumeSize, kVolumeCentre);
  auto* spawner = spawnerObject->AddComponent<SpawnOri>();
  // One item template serves all three kinds; spawnType is what tells the stations' spawners
  // apart.
  spawner->oriPF = std::string(kItemTemplate);
  spawner->spawnType = kind;
  for (int i = 0; i < kSlots; ++i) {
    // Slots hold nothing but their item: anything else would count as one.
    AddChild(world, spawnerObject->transform(), "Slot" + std::to_string(i), SlotPosition(i));
  }
  // Made straight after the spawner so that the two groups take child indices 1 and 2; a part
  // added to the root before them would shift both.
  Transform& regrow = AddChild(world, root->transform(), "RegrowFlyers");
  Transform& appear = AddChild(world, root->transform(), "AppearFlyers");
  spawner->regrowFlyers = &regrow;
  spawner->appearFlyers = &appear;
  // The mats get a loop of their own because they belong to the root, not to the slots, and must
  // come after the flyer groups. Each lies at height 0.6 - 0.55 = 0.05, just above the floor.
  for (int i = 0; i < kSlots; ++i) {
    // A small mat under each slot so empty places read as places.
    AddPart(world, root->transform(), "SlotMat", MeshKind::Cylinder, SlotPosition(i) + vec3(0.0f, -0.55f, 0.0f),
            vec3(0.9f, 0.05f, 0.9f), kTable);
  }
  AddPart(world, root->transform(), "Table", MeshKind::Box, vec3(0.0f, 0.0f, kSlotRowZ), vec3(5.2f, 0.1f, 1.2f),
          kTable);
  return {root, spawner, &regrow, &appear};
}

// The last two children: the solid pen (the animal or plant and its machine, carved out of the
// navmesh) and where a worker stands to load, in the middle of the volume in front of it.
void AddPickUpPoint(World& world, const Station& s, int getNum) {
  // The footprint ends at z -0.7 and the stand point lies at z -2.6, so the point stays on floor
  // that the navmesh keeps. Moving the point into the pen would put it where no path can lead.
  AddFootprint(world, s.root->transform(), kPenCentre, kPenSize);
  Transform& at = AddChild(world, s.root->transform(), "PickUpPoint", vec3(0.0f, 0.0f, kVolumeCentre.z));
  auto* point = at.gameObject().AddComponent<AIGetItem>();
  point->num = getNum;
  // The point serves as its own target: the worker is sent to the transform that carries the
  // component.
  point->getTrans = &at;
  point->spawnori = s.spawner;
}

// The sheep station: tufts appear beside the sheep and fly to their slot while a patch is cut.
engine::GameObject* BuildSheepStation(World& world, int getNum) {
  Station s = BuildFrame(world, kSheepSpawnerTemplate, ItemType::i10);
  for (int i = 0; i < kSlots; ++i) {
    // One tuft per slot, all starting from the same spot beside the sheep.
    Transform& m = AddChild(world, *s.appear, "Tuft" + std::to_string(i), vec3(-1.2f, 1.6f, -0.6f));
    // The zero scale sits on the outer object, so the Fly child and its puff vanish with it while
    // keeping their own sizes.
    m.SetLocalScale(vec3(0.0f));  // hidden at rest
    Transform& part = AddChild(world, m, "Fly");
    AddPart(world, part, "Puff", MeshKind::Sphere, vec3(0.0f), vec3(0.5f, 0.4f, 0.5f), kFleece);
  }
  Transform& sheep = AddChild(world, s.root->transform(), "Sheep", vec3(0.0f, 0.0f, 0.8f));
  // The angle comes from SheepAnm so that the model is built in the same pose the component counts
  // as rest.
  sheep.SetLocalEulerAngles(vec3(0.0f, SheepAnm::kRestYaw, 0.0f));
  sheep.gameObject().AddComponent<engine::Animator>();
  AddPart(world, sheep, "Body", MeshKind::Sphere, vec3(0.0f, 1.1f, 0.0f), vec3(1.3f, 1.0f, 1.8f), kFleece);
  AddPart(world, sheep, "Head", MeshKind::Sphere, vec3(0.0f, 1.5f, 1.0f), vec3(0.5f, 0.55f, 0.6f), kSheepFace);
  for (float x : {-0.35f, 0.35f}) {
    for (float z : {-0.55f, 0.55f}) {
      AddPart(world, sheep, "Leg", MeshKind::Cylinder, vec3(x, 0.3f, z), vec3(0.18f, 0.3f, 0.18f), kSheepFace);
    }
  }
  auto* shearing = s.root->AddComponent<SheepAnm>();
  shearing->sheepTrans = &sheep;
  // The array length is SheepAnm's constant while the positions are listed by hand. If kPatches
  // shrinks this stops compiling; if it grows, the added entries get no position of their own
  // until one is written here.
  const vec3 patchAt[SheepAnm::kPatches] = {vec3(0.55f, 1.2f, -0.3f), vec3(-0.55f, 1.2f, 0.2f),
                                            vec3(0.0f, 1.6f, -0.4f)};
  for (const vec3& at : patchAt) {
    // Patches are children of the sheep, so they turn with it, and their positions are in its
    // local space.
    engine::GameObject* patch =
        AddPart(world, sheep, "WoolPatch", MeshKind::Sphere, at, vec3(0.7f, 0.6f, 0.8f), kFleece);
    auto* renderer = patch->GetComponent<engine::MeshRenderer>();
    // Dissolve starts at zero, so the wool is whole when the station appears. The renderers go
    // into mats in the order of patchAt.
    renderer->material().SetFloat(engine::Material::kDissolve, 0.0f);
    shearing->mats.emplace_back(renderer);
  }
  Transform& machine = AddChild(world, s.root->transform(), "Shearer", vec3(1.6f, 0.0f, 0.8f));
  shearing->machineAnm = machine.gameObject().AddComponent<engine::Animator>();
  AddPart(world, machine, "Base", MeshKind::RoundedBox, vec3(0.0f, 0.5f, 0.0f), vec3(0.7f, 1.0f, 0.7f), kMachineRed);
  // The 60 degree roll leans the arm toward -x, the side where the sheep stands. The blade ends up
  // at x 1.6 - 0.75 = 0.85 in the station.
  AddPart(world, machine, "Arm", MeshKind::Cylinder, vec3(-0.45f, 1.1f, 0.0f), vec3(0.12f, 0.35f, 0.12f), kSteel)
      ->transform()
      .SetLocalEulerAngles(vec3(0.0f, 0.0f, 60.0f));
  AddPart(world, machine, "Blade", MeshKind::Box, vec3(-0.75f, 1.3f, 0.0f), vec3(0.3f, 0.08f, 0.25f), kSteel);
  // Only this station sets sheepAnm; the silk station fills leafs and canAnms instead, and the
  // cotton station sets none of the three.
  s.spawner->sheepAnm = shearing;
  AddPickUpPoint(world, s, getNum);
  return s.root;
}

// The silk station: one leaf and one silkworm behind each slot; the worm eats, the leaf dissolves.
engine::GameObject* BuildSilkStation(World& world, int getNum) {
  Station s = BuildFrame(world, kSilkSpawnerTemplate, ItemType::i20);
  for (int i = 0; i < kSlots; ++i) {
    // From a slot at (x, 0.6, -2.2) this gives (x, 0.1, -0.9): near the floor, and still just in
    // front of the pen's face at z -0.7.
    const vec3 behind = SlotPosition(i) + vec3(0.0f, -0.5f, 1.3f);
    engine::GameObject* leaf = AddPart(world, s.root->transform(), "Leaf" + std::to_string(i), MeshKind::Sphere, behind,
                                       vec3(1.0f, 0.08f, 0.7f), kLeafGreen);
    leaf->GetComponent<engine::MeshRenderer>()->material().SetFloat(engine::Material::kDissolve, 0.0f);
    // Leaves and worm animators are added once per pass, so entry i of leafs and of canAnms both
    // belong to slot i. Skipping one for some slot would shift the later pairs.
    s.spawner->leafs.emplace_back(leaf);
    Transform& worm =
        AddChild(world, s.root->transform(), "Silkworm" + std::to_string(i), behind + vec3(0.0f, 0.15f, 0.0f));
    worm.gameObject().AddComponent<Silkworm>();
    s.spawner->canAnms.emplace_back(worm.gameObject().AddComponent<engine::Animator>());
    for (int seg = 0; seg < 3; ++seg) {
      // Three segments at z -0.15, 0 and 0.15; at size 0.18 they overlap into one body.
      AddPart(world, worm, "Segment", MeshKind::Sphere, vec3(0.0f, 0.0f, -0.15f + 0.15f * static_cast<float>(seg)),
              vec3(0.18f), kWormCream);
    }
  }
  s.root->AddComponent<AIFarming>();
  AddPickUpPoint(world, s, getNum);
  return s.root;
}

// The cotton station: bolls grow on the plant, fly to their slot and grow back.
engine::GameObject* BuildCottonStation(World& world, int getNum) {
  Station s = BuildFrame(world, kCottonSpawnerTemplate, ItemType::i30);
  Transform& plant = AddChild(world, s.root->transform(), "CottonPlant", vec3(0.0f, 0.0f, 0.8f));
  AddPart(world, plant, "Soil", MeshKind::Cylinder, vec3(0.0f, 0.15f, 0.0f), vec3(2.4f, 0.15f, 1.4f), kSoil);
  AddPart(world, plant, "Stem", MeshKind::Cylinder, vec3(0.0f, 1.0f, 0.0f), vec3(0.15f, 0.9f, 0.15f), kStem);
  for (int i = 0; i < kSlots; ++i) {
    // Spreads the bolls evenly about the stem: x is -0.75, -0.25, 0.25 and 0.75 for the four
    // slots.
    const float x = (static_cast<float>(i) - 1.5f) * 0.5f;
    const vec3 branchTip(x, 1.3f + 0.2f * static_cast<float>(i % 2), 0.8f);
    AddPart(world, plant, "Branch", MeshKind::Cylinder, vec3(x * 0.5f, branchTip.y - 0.15f, 0.8f),
            vec3(0.06f, 0.25f, 0.06f), kStem)
        ->transform()
        .SetLocalEulerAngles(vec3(0.0f, 0.0f, x > 0.0f ? -40.0f : 40.0f));
    // Bolls hang under the regrow group, not under the plant, so their positions count from the
    // station's origin. Unlike the sheep's tufts they keep full scale and are visible from the
    // start.
    Transform& m = AddChild(world, *s.regrow, "Boll" + std::to_string(i), branchTip);
    Transform& part = AddChild(world, m, "Fly");
    AddPart(world, part, "Boll", MeshKind::Sphere, vec3(0.0f), vec3(0.4f), kBollWhite);
  }
  s.root->AddComponent<AIFarming>();
  AddPickUpPoint(world, s, getNum);
  return s.root;
}

}  // namespace

int DefaultSpawnerPoint(ItemType raw) {
  switch (raw) {
    case ItemType::i20:
      return AIGetItem::kSilkSpawners;
    case ItemType::i30:
      return AIGetItem::kCottonSpawners;
    default:
      // Catches i10 and also every kind that has no station, so a result from here does not prove
      // that BuildSpawnerStation can build the kind.
      return AIGetItem::kWoolSpawners;
  }
}

// The single entry point for pads and templates that need a station by kind. An unsupported kind
// logs a warning and yields null, so a caller with an unchecked kind must test the result.
engine::GameObject* BuildSpawnerStation(World& world, ItemType raw, int getNum) {
  switch (raw) {
    case ItemType::i10:
      return BuildSheepStation(world, getNum);
    case ItemType::i20:
      return BuildSilkStation(world, getNum);
    case ItemType::i30:
      return BuildCottonStation(world, getNum);
    default:
      world.log().Warning("No spawner station yields " + std::string(ItemTypeName(raw)));
      return nullptr;
  }
}

void RegisterSpawnerTemplates(engine::Templates& templates) {
  const std::pair<ItemType, std::string_view> stations[] = {{ItemType::i10, kSheepSpawnerTemplate},
                                                            {ItemType::i20, kSilkSpawnerTemplate},
                                                            {ItemType::i30, kCottonSpawnerTemplate}};
  for (const auto& station : stations) {
    // The lambda runs when the template is instantiated, long after this local array is gone, so
    // it captures its own copy of the kind and no reference to the pair.
    const ItemType raw = station.first;
    templates.Register(std::string(station.second),
                       [raw](World& world) { return BuildSpawnerStation(world, raw, DefaultSpawnerPoint(raw)); });
  }
}

}  // namespace game

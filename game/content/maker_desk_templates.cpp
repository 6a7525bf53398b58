#include "game/content/maker_desk_templates.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "game/content/template_parts.h"
#include "game/npc/ai_get_item.h"
#include "game/npc/ai_put_item.h"
#include "game/production/maker_desk.h"
#include "game/production/only_put.h"
#include "game/production/only_take.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

constexpr int kMarkerCount = 4;
constexpr float kPileStep = 0.75f;  // items pile as high as they stack in a hand
constexpr vec3 kInputZone{-3.2f, 0.0f, -0.5f};
constexpr vec3 kOutputZone{3.2f, 0.0f, -0.5f};
constexpr vec3 kZoneVolume{2.4f, 3.0f, 2.4f};
constexpr vec3 kInputPileAt{-1.6f, 1.1f, 0.0f};
constexpr vec3 kOutputPileAt{1.6f, 1.1f, 0.0f};
constexpr float kBenchZ = 0.35f;
constexpr float kBenchDepth = 1.1f;
constexpr vec4 kBench{0.55f, 0.4f, 0.28f, 1.0f};
constexpr vec4 kInCarpet{0.95f, 0.75f, 0.3f, 1.0f};
constexpr vec4 kOutCarpet{0.35f, 0.8f, 0.45f, 1.0f};

constexpr int kNoDropOff = MakerDeskPoints::kNone;

struct Conversion {
  ItemType input;
  ItemType output;
  vec4 machineColor;
  MakerDeskPoints points;
};

constexpr Conversion kConversions[] = {
    {ItemType::i10, ItemType::i11, {0.86f, 0.4f, 0.4f, 1.0f}, {4, 0}},             // spinning wheel: wool to yarn
    {ItemType::i11, ItemType::i12, {0.7f, 0.25f, 0.3f, 1.0f}, {5, kNoDropOff}},    // knitting machine: yarn to sweater
    {ItemType::i20, ItemType::i21, {0.95f, 0.8f, 0.35f, 1.0f}, {11, 3}},           // reeling machine: cocoon to thread
    {ItemType::i21, ItemType::i22, {0.6f, 0.4f, 0.8f, 1.0f}, {12, kNoDropOff}},    // sewing machine: thread to dress
    {ItemType::i30, ItemType::i31, {0.45f, 0.65f, 0.95f, 1.0f}, {17, 5}},          // loom: cotton to fabric
    {ItemType::i31, ItemType::i32, {0.55f, 0.8f, 0.95f, 1.0f}, {18, kNoDropOff}},  // tailoring table: fabric to shirt
};

const Conversion* FindConversion(ItemType output) {
  for (const Conversion& c : kConversions) {
    if (c.output == output) return &c;
  }
  return nullptr;
}

void AddMarkers(World& world, Transform& group, vec3 base) {
  for (int k = 0; k < kMarkerCount; ++k) {
    AddChild(world, group, "Marker" + std::to_string(k), base + vec3(0.0f, kPileStep * static_cast<float>(k), 0.0f));
  }
}

engine::GameObject* BuildDesk(World& world, const Conversion& c, MakerDeskPoints points) {
  engine::GameObject* root = world.CreateObject(MakerDeskTemplateName(c.output));
  auto* desk = root->AddComponent<MakerDesk>();
  desk->spawnType = c.output;

  // Child 0: the machine, whose "Do" drives its work pose.
  Transform& machine = AddChild(world, root->transform(), "Machine");
  desk->spawnAnm = machine.gameObject().AddComponent<engine::Animator>();
  AddPart(world, machine, "Bench", MeshKind::Box, vec3(0.0f, 0.45f, kBenchZ), vec3(4.6f, 0.9f, kBenchDepth), kBench);
  AddPart(world, machine, "Body", MeshKind::RoundedBox, vec3(0.0f, 1.4f, 0.2f), vec3(1.4f, 1.0f, 1.0f), c.machineColor);
  AddPart(world, machine, "Wheel", MeshKind::Cylinder, vec3(0.0f, 2.2f, 0.2f), vec3(0.9f, 0.08f, 0.9f), c.machineColor)
      ->transform()
      .SetLocalEulerAngles(vec3(90.0f, 0.0f, 0.0f));

  // Child 1: the containers. The output pile carries the output zone's volume.
  Transform& containers = AddChild(world, root->transform(), "Containers");
  Transform& input = AddChild(world, containers, "InputPile");
  Transform& working = AddChild(world, containers, "WorkingSlot", vec3(0.0f, 2.0f, -0.4f));
  Transform& output = AddChild(world, containers, "OutputPile");
  desk->containers = {&input, &working, &output};
  AddTriggerVolume(output.gameObject(), kZoneVolume, kOutputZone);
  auto* take = output.gameObject().AddComponent<OnlyTake>();

  // Child 2: the markers, input at 0 and output at 2.
  Transform& markers = AddChild(world, root->transform(), "Markers");
  Transform& inputMarkers = AddChild(world, markers, "InputMarkers");
  AddMarkers(world, inputMarkers, kInputPileAt);
  Transform& workMarker = AddChild(world, markers, "WorkMarker", vec3(0.0f, 2.0f, -0.4f));
  Transform& outputMarkers = AddChild(world, markers, "OutputMarkers");
  AddMarkers(world, outputMarkers, kOutputPileAt);
  desk->markerSets = {&inputMarkers, &workMarker, &outputMarkers};

  // Child 3: the zones; the input zone sits two levels below the desk.
  Transform& zones = AddChild(world, root->transform(), "Zones");
  Transform& inputZone = AddChild(world, zones, "InputZone", kInputZone);
  AddTriggerVolume(inputZone.gameObject(), kZoneVolume);
  auto* put = inputZone.gameObject().AddComponent<OnlyPut>();
  put->putType = c.input;
  Transform& inCarpet = AddChild(world, inputZone, "Carpet");
  AddPart(world, inCarpet, "Mat", MeshKind::Plane, vec3(0.0f, 0.02f, 0.0f), vec3(2.2f, 1.0f, 2.2f), kInCarpet);
  put->carpet = &inCarpet;
  Transform& outCarpet = AddChild(world, zones, "OutputCarpet", kOutputZone);
  AddPart(world, outCarpet, "Mat", MeshKind::Plane, vec3(0.0f, 0.02f, 0.0f), vec3(2.2f, 1.0f, 2.2f), kOutCarpet);
  take->carpet = &outCarpet;
  // Where workers stand: at the output zone to load, at the input zone to feed.
  auto* pickUp = AddChild(world, zones, "PickUpPoint", kOutputZone).gameObject().AddComponent<AIGetItem>();
  pickUp->num = points.getNum;
  pickUp->getTrans = &pickUp->transform();
  pickUp->take = take;
  if (points.putNum != kNoDropOff) {
    auto* dropOff = AddChild(world, zones, "DropOffPoint", kInputZone).gameObject().AddComponent<AIPutItem>();
    dropOff->num = points.putNum;
    dropOff->putTrans = &dropOff->transform();
  }

  // Child 4: the fill label, low over the middle of the bench, so it reads as this desk's.
  desk->text = AddWorldLabel(world, root->transform(), "FillLabel", "0/" + std::to_string(desk->putMax),
                             vec3(0.0f, 2.3f, kBenchZ));
  // Child 5: the bench is solid and carved out of the navmesh. It stands back from the zones'
  // middles, so a character can walk along the front from the input to the output.
  AddFootprint(world, root->transform(), vec3(0.0f, 0.0f, kBenchZ), vec3(4.6f, 2.5f, kBenchDepth));
  return root;
}

}  // namespace

std::string MakerDeskTemplateName(ItemType output) {
  return "MakerDesk_" + std::string(ItemTypeName(output));
}

MakerDeskPoints DefaultMakerDeskPoints(ItemType output) {
  const Conversion* c = FindConversion(output);
  return c ? c->points : MakerDeskPoints{MakerDeskPoints::kNone, MakerDeskPoints::kNone};
}

engine::GameObject* BuildMakerDesk(World& world, ItemType output, MakerDeskPoints points) {
  const Conversion* c = FindConversion(output);
  if (!c) {
    world.log().Warning("No maker desk makes " + std::string(ItemTypeName(output)));
    return nullptr;
  }
  return BuildDesk(world, *c, points);
}

void RegisterMakerDeskTemplates(engine::Templates& templates) {
  for (const Conversion& c : kConversions) {
    templates.Register(MakerDeskTemplateName(c.output), [c](World& world) { return BuildDesk(world, c, c.points); });
  }
}

}  // namespace game

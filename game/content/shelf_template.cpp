/*
 * Builds one shelf station for each item kind and registers it under a name derived from that
 * kind. A station is put together from a trigger volume with six slots, a carpet, a cabinet and a
 * solid footprint, in that child order, and PutDown is attached last, once the slots and carpet it
 * works with exist.
 */
#include "game/content/shelf_template.h"

#include "engine/core/world.h"
#include "game/content/template_parts.h"
#include "game/production/put_down.h"

namespace game {

using engine::MeshKind;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

constexpr int kShelfSlots = 6;
constexpr int kColumns = 3;
constexpr vec4 kCabinet{0.92f, 0.88f, 0.8f, 1.0f};
constexpr vec4 kBoard{0.7f, 0.55f, 0.38f, 1.0f};
constexpr vec4 kCarpet{0.3f, 0.6f, 0.95f, 1.0f};
// In z the volume runs from -3.3 to -0.7 and the solid footprint ends at -0.55, so the two stay
// 0.15 apart and a shopper can stand fully inside the volume.
constexpr vec3 kVolumeCentre{0.0f, 1.0f, -2.0f};  // the shopper stands in front of the cabinet
constexpr vec3 kVolumeSize{3.6f, 3.0f, 2.6f};

engine::GameObject* BuildShelf(World& world, ItemType kind) {
  engine::GameObject* station = world.CreateObject(ShelfTemplateName(kind));

  engine::GameObject* shelf = world.CreateObject("Shelf", &station->transform());
  AddTriggerVolume(*shelf, kVolumeSize, kVolumeCentre);
  for (int i = 0; i < kShelfSlots; ++i) {
    engine::GameObject* slot = world.CreateObject("Slot" + std::to_string(i), &shelf->transform());
    // The remainder picks the column and the integer division the row: slot 4 is column 1, row 1,
    // at x 0 and y 1.6. That is 0.05 above the centre of the upper board at 1.55.
    const float x = (static_cast<float>(i % kColumns) - 1.0f) * 1.05f;
    const float y = 0.55f + 1.05f * static_cast<float>(i / kColumns);
    slot->transform().SetLocalPosition(vec3(x, y, -0.1f));
  }

  engine::GameObject* carpet = world.CreateObject("Carpet", &station->transform());
  carpet->transform().SetLocalPosition(vec3(0.0f, 0.0f, kVolumeCentre.z));
  AddPart(world, carpet->transform(), "Mat", MeshKind::Plane, vec3(0.0f, 0.02f, 0.0f), vec3(3.2f, 1.0f, 2.2f), kCarpet);

  engine::GameObject* cabinet = world.CreateObject("Cabinet", &station->transform());
  AddPart(world, cabinet->transform(), "Back", MeshKind::Box, vec3(0.0f, 1.2f, 0.45f), vec3(3.4f, 2.4f, 0.1f),
          kCabinet);
  // Two boards match 6 slots over 3 columns; another slot or column count needs this row count
  // changed as well.
  for (int row = 0; row < 2; ++row) {
    AddPart(world, cabinet->transform(), "Board", MeshKind::Box,
            vec3(0.0f, 0.5f + 1.05f * static_cast<float>(row), 0.0f), vec3(3.4f, 0.08f, 1.0f), kBoard);
  }
  for (float x : {-1.7f, 1.7f}) {
    AddPart(world, cabinet->transform(), "Side", MeshKind::Box, vec3(x, 1.2f, 0.0f), vec3(0.1f, 2.4f, 1.0f), kCabinet);
  }

  // Last child: the cabinet is solid and carved out of the navmesh; its users stand in front of it.
  AddFootprint(world, station->transform(), vec3(0.0f), vec3(3.5f, 2.4f, 1.1f));

  auto* putDown = shelf->AddComponent<PutDown>();
  putDown->finType = kind;
  putDown->carpet = &carpet->transform();
  return station;
}

}  // namespace

std::string ShelfTemplateName(ItemType kind) {
  // Registration, lookup and the station's object name all go through this function, so they
  // cannot drift apart.
  return "Shelf_" + std::string(ItemTypeName(kind));
}

void RegisterShelfTemplates(engine::Templates& templates) {
  for (int i = 0; i < kItemTypeCount; ++i) {
    const auto kind = static_cast<ItemType>(i);
    // The kind is captured by value because the builder runs after the loop has ended. The loop
    // counts on ItemType values running from 0 without gaps.
    templates.Register(ShelfTemplateName(kind), [kind](World& world) { return BuildShelf(world, kind); });
  }
}

}  // namespace game

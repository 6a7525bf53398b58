#include "game/content/unlock_build_templates.h"

#include <string>

#include "engine/core/world.h"
#include "game/content/maker_desk_templates.h"
#include "game/content/shelf_template.h"
#include "game/content/spawner_templates.h"
#include "game/content/template_parts.h"
#include "game/core/prefeb_need.h"

namespace game {

using engine::MeshKind;
using engine::vec3;
using engine::vec4;

namespace {

constexpr vec4 kCounter{0.85f, 0.6f, 0.35f, 1.0f};
constexpr vec4 kCounterTop{0.95f, 0.92f, 0.85f, 1.0f};
constexpr vec4 kTill{0.3f, 0.32f, 0.38f, 1.0f};
constexpr vec4 kCashierShirt{0.45f, 0.75f, 0.35f, 1.0f};
constexpr vec4 kSkin{0.96f, 0.8f, 0.66f, 1.0f};

engine::GameObject* BuildStandInDesk(engine::World& world, int number) {
  engine::GameObject* desk = world.CreateObject(std::string(kStandInDeskTemplates[number]));
  AddPart(world, desk->transform(), "Counter", MeshKind::Box, vec3(0.0f, 0.5f, 0.0f), vec3(3.0f, 1.0f, 1.2f), kCounter);
  AddPart(world, desk->transform(), "Top", MeshKind::Box, vec3(0.0f, 1.03f, 0.0f), vec3(3.1f, 0.06f, 1.3f),
          kCounterTop);
  AddPart(world, desk->transform(), "Till", MeshKind::RoundedBox, vec3(0.8f, 1.3f, 0.1f), vec3(0.6f, 0.45f, 0.5f),
          kTill);
  AddWorldLabel(world, desk->transform(), "Sign", "Desk " + std::to_string(number), vec3(0.0f, 2.0f, 0.0f), 0.005f);
  return desk;
}

// Pads 1 and 3 hire the cashiers of desks 0 and 1: until the cashiers exist, a figure that stands
// behind its desk.
engine::GameObject* BuildStandInCashier(engine::World& world, int padNum) {
  engine::GameObject* staff = world.CreateObject(std::string(kStaffTemplates[padNum]));
  staff->transform().SetPosition(kStandInCashierAt[padNum / 2]);
  AddPart(world, staff->transform(), "Torso", MeshKind::Capsule, vec3(0.0f, 1.0f, 0.0f), vec3(0.8f, 0.5f, 0.8f),
          kCashierShirt);
  AddPart(world, staff->transform(), "Head", MeshKind::Sphere, vec3(0.0f, 2.2f, 0.0f), vec3(0.6f), kSkin);
  AddWorldLabel(world, staff->transform(), "Sign", "Cashier", vec3(0.0f, 3.0f, 0.0f), 0.004f);
  return staff;
}

}  // namespace

void RegisterUnlockBuildTemplates(engine::Templates& templates) {
  for (int i = 0; i < 2; ++i) {
    templates.Register(std::string(kStandInDeskTemplates[i]), [i](engine::World& w) { return BuildStandInDesk(w, i); });
  }
  RegisterWorkerTemplates(templates);  // pads 0 and 2
  for (int i : {1, 3}) {
    templates.Register(std::string(kStaffTemplates[i]), [i](engine::World& w) { return BuildStandInCashier(w, i); });
  }
}

void FillBuildLists(PrefebNeed& registry) {
  using enum ItemType;
  registry.build0PFs = {std::string(kStandInDeskTemplates[0]), std::string(kStandInDeskTemplates[1])};
  // Shelf k shows kind k, the kind the workers' tables bring to it; raw goods sell too.
  for (ItemType kind : {i10, i11, i12, i20, i21, i22, i30, i31, i32})
    registry.build1PFs.push_back(ShelfTemplateName(kind));
  // Four stations a line: sheep, then silkworms, then cotton.
  const std::string_view lines[] = {kSheepSpawnerTemplate, kSilkSpawnerTemplate, kCottonSpawnerTemplate};
  for (int i = 0; i < 12; ++i) registry.build2PFs.emplace_back(lines[i / 4]);
  // By what each desk makes; the wool line gets a second spinning desk.
  for (ItemType kind : {i11, i12, i11, i21, i22, i31, i32}) registry.build3PFs.push_back(MakerDeskTemplateName(kind));
  for (std::string_view staff : kStaffTemplates) registry.worker.emplace_back(staff);
}

}  // namespace game

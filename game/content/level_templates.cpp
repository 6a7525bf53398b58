#include "game/content/level_templates.h"

#include <string>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/content_templates.h"
#include "game/core/process.h"

namespace game {
namespace {

constexpr engine::vec3 kFloorSize{40.0f, 1.0f, 40.0f};
constexpr engine::vec4 kFloorColor{0.78f, 0.74f, 0.66f, 1.0f};
constexpr float kFloorThickness = 0.2f;

// The shop itself arrives with the stations; for now the level is its floor, camera and light.
engine::GameObject* BuildLevel1(engine::World& world) {
  engine::GameObject* level = world.CreateObject(std::string(kLevelPrefix) + "1");
  level->AddComponent<Process>();

  engine::GameObject* floor = world.CreateObject("Floor", &level->transform());
  floor->transform().SetLocalScale(kFloorSize);
  floor->AddComponent<engine::MeshRenderer>(engine::MeshKind::Plane, kFloorColor);
  auto* ground = floor->AddComponent<engine::BoxCollider>();
  ground->size = {1.0f, kFloorThickness, 1.0f};
  ground->center = {0.0f, -kFloorThickness * 0.5f, 0.0f};

  engine::GameObject* cameraObject = world.CreateObject("Main Camera", &level->transform());
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetLocalPosition({0.0f, 22.0f, -20.0f});
  cameraObject->transform().SetLocalEulerAngles({45.0f, 0.0f, 0.0f});
  cameraObject->AddComponent<engine::Camera>();

  engine::GameObject* sun = world.CreateObject("Sun", &level->transform());
  sun->transform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
  sun->AddComponent<engine::DirectionalLight>();
  return level;
}

}  // namespace

void RegisterLevelTemplates(engine::World& world) {
  world.templates().Register(std::string(kLevelPrefix) + "1", BuildLevel1);
}

}  // namespace game

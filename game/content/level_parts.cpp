/*
 * Lays a walkable floor and encloses it with four solid walls, all as children of the level. The
 * floor is a unit plane stretched by its scale, so its collider and nav surface are given in unit
 * sizes and stretch with it. The walls are unscaled and carry their real sizes.
 */
#include "game/content/level_parts.h"

#include "engine/core/world.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

namespace game {

using engine::MeshKind;
using engine::vec3;
using engine::vec4;

namespace {
constexpr vec4 kFloor{0.78f, 0.74f, 0.66f, 1.0f};
constexpr vec4 kWall{0.62f, 0.56f, 0.5f, 1.0f};
constexpr float kFloorThickness = 0.2f;
}  // namespace

void BuildGround(engine::World& world, engine::Transform& level, vec3 centre, engine::vec2 size) {
  engine::GameObject* floor = world.CreateObject("Floor", &level);
  floor->transform().SetLocalPosition(centre);
  floor->transform().SetLocalScale(vec3(size.x, 1.0f, size.y));
  floor->AddComponent<engine::MeshRenderer>(MeshKind::Plane, kFloor);
  auto* ground = floor->AddComponent<engine::BoxCollider>();
  ground->size = vec3(1.0f, kFloorThickness, 1.0f);
  // Lowered by half its thickness so the top is level with the plane: it spans -0.2 to 0. The y
  // scale of 1 keeps that thickness.
  ground->center = vec3(0.0f, -kFloorThickness * 0.5f, 0.0f);
  floor->AddComponent<engine::NavSurface>()->size = vec3(1.0f, 0.0f, 1.0f);  // the whole plane, by its scale

  const float halfX = size.x * 0.5f + kWallThickness * 0.5f;
  const float halfZ = size.y * 0.5f + kWallThickness * 0.5f;
  // North and south walls also cover the corners, so east and west need only the floor's depth.
  // For a width of 10 and walls 1 thick, they are 12 long.
  const float longX = size.x + 2.0f * kWallThickness;
  struct WallPiece {
    const char* name;
    vec3 offset;
    vec3 size;
  };
  const WallPiece walls[] = {
      {"WallNorth", vec3(0.0f, 0.0f, halfZ), vec3(longX, kWallHeight, kWallThickness)},
      {"WallSouth", vec3(0.0f, 0.0f, -halfZ), vec3(longX, kWallHeight, kWallThickness)},
      {"WallEast", vec3(halfX, 0.0f, 0.0f), vec3(kWallThickness, kWallHeight, size.y)},
      {"WallWest", vec3(-halfX, 0.0f, 0.0f), vec3(kWallThickness, kWallHeight, size.y)},
  };
  for (const WallPiece& w : walls) {
    engine::GameObject* wall = world.CreateObject(w.name, &level);
    wall->transform().SetLocalPosition(centre + w.offset + vec3(0.0f, kWallHeight * 0.5f, 0.0f));
    wall->AddComponent<engine::MeshRenderer>(MeshKind::Box, kWall)->size = w.size;
    wall->AddComponent<engine::BoxCollider>()->size = w.size;
  }
}

}  // namespace game

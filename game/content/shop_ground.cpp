/*
 * Lays the ground of the shop from the hall and annex areas: two walkable floors, a lawn that is
 * only drawn, and six walls tracing the L-shaped outline. BuildFloor and BuildWall make the
 * pieces, and BuildShopGround derives the coordinates, so a changed area moves floors, lawn and
 * walls together.
 */
#include "game/content/shop_ground.h"

#include "engine/core/world.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/level_parts.h"
#include "game/content/shop_layout.h"

namespace game {

using engine::MeshKind;
using engine::Transform;
using engine::vec3;
using engine::vec4;
using shop_level::Area;

namespace {

constexpr vec4 kFloor{0.86f, 0.82f, 0.74f, 1.0f};
constexpr vec4 kWall{0.72f, 0.52f, 0.42f, 1.0f};
constexpr vec4 kOutside{0.56f, 0.72f, 0.45f, 1.0f};
// The lawn round the building, seen behind the walls; nothing stands or walks on it.
constexpr float kOutsideMargin = 40.0f;
constexpr float kOutsideDepth = 0.05f;
constexpr float kFloorThickness = 0.2f;
// The annex's floor reaches this far into the hall, so the two surfaces meet without a seam.
constexpr float kOverlap = 1.0f;

void BuildFloor(engine::World& world, Transform& level, const char* name, const Area& area) {
  engine::GameObject* floor = world.CreateObject(name, &level);
  floor->transform().SetLocalPosition(area.Centre());
  // The scale stretches one-unit geometry over the area, for the plane, the collider and the nav
  // surface alike. Its y stays 1, so the collider's 0.2 thickness holds and its top lies at y 0.
  floor->transform().SetLocalScale(vec3(area.Size().x, 1.0f, area.Size().y));
  floor->AddComponent<engine::MeshRenderer>(MeshKind::Plane, kFloor);
  auto* ground = floor->AddComponent<engine::BoxCollider>();
  ground->size = vec3(1.0f, kFloorThickness, 1.0f);
  ground->center = vec3(0.0f, -kFloorThickness * 0.5f, 0.0f);
  floor->AddComponent<engine::NavSurface>()->size = vec3(1.0f, 0.0f, 1.0f);
}

// A wall along one edge, from (x0, z0) to (x1, z1) on its centre line, axis-aligned.
void BuildWall(engine::World& world, Transform& level, float x0, float z0, float x1, float z1) {
  // Adding the thickness on both axes makes a line into a box and extends it half a thickness past
  // each end, which fills the corners. With thickness 1, a line from x 0 to 10 becomes 11 by 1.
  // The start must not be greater than the end, or the size shrinks or turns negative.
  const vec3 size(x1 - x0 + kWallThickness, kWallHeight, z1 - z0 + kWallThickness);
  engine::GameObject* wall = world.CreateObject("Wall", &level);
  wall->transform().SetLocalPosition(vec3((x0 + x1) * 0.5f, kWallHeight * 0.5f, (z0 + z1) * 0.5f));
  wall->AddComponent<engine::MeshRenderer>(MeshKind::Box, kWall)->size = size;
  wall->AddComponent<engine::BoxCollider>()->size = size;
}

}  // namespace

void BuildShopGround(engine::World& world, Transform& level) {
  using shop_level::kAnnex;
  using shop_level::kHall;
  BuildFloor(world, level, "Floor", kHall);
  BuildFloor(world, level, "AnnexFloor", Area{kAnnex.x0, kAnnex.x1, kAnnex.z0, kAnnex.z1 + kOverlap});
  const Area outside{kHall.x0 - kOutsideMargin, kHall.x1 + kOutsideMargin, kAnnex.z0 - kOutsideMargin,
                     kHall.z1 + kOutsideMargin};
  engine::GameObject* lawn = world.CreateObject("Lawn", &level);
  // Sunk by 0.05 so that it does not share a plane with the floors and flicker through them.
  lawn->transform().SetLocalPosition(outside.Centre() - vec3(0.0f, kOutsideDepth, 0.0f));
  lawn->transform().SetLocalScale(vec3(outside.Size().x, 1.0f, outside.Size().y));
  lawn->AddComponent<engine::MeshRenderer>(MeshKind::Plane, kOutside);

  // Centre lines half a wall outside the floor's edges.
  const float h = kWallThickness * 0.5f;
  const float west = kHall.x0 - h;
  // This one line serves hall and annex alike, so their east edges must coincide; the annex's own
  // x1 shapes only its floor.
  const float east = kHall.x1 + h;
  const float north = kHall.z1 + h;
  const float hallSouth = kHall.z0 - h;
  const float annexWest = kAnnex.x0 - h;
  const float annexSouth = kAnnex.z0 - h;
  BuildWall(world, level, west, north, east, north);
  BuildWall(world, level, west, hallSouth, west, north);
  // The hall's south wall stops at the annex's west side, and the stretch from there to the east
  // wall stays open as the way between the two.
  BuildWall(world, level, west, hallSouth, annexWest, hallSouth);
  BuildWall(world, level, annexWest, annexSouth, annexWest, hallSouth);
  BuildWall(world, level, annexWest, annexSouth, east, annexSouth);
  // A single wall runs the whole east side, from the annex's south edge to the hall's north edge,
  // and closes the outline.
  BuildWall(world, level, east, annexSouth, east, north);
}

}  // namespace game

/*
 * Turns surface boxes into triangles and lays out the tile grid they are rasterised on.
 * TriangulateAll yields meshes with bounds, NavGrid::Over fits a grid to those bounds, and
 * TileVoxels::Of derives one tile's voxel bounds from that grid. AffectedTiles must use the same
 * border width as TileVoxels::Of, or a change near a tile edge would leave a neighbour stale.
 */
#include "engine/nav/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

void AddTriangle(SurfaceMesh& mesh, vec3 a, vec3 b, vec3 c, vec3 outward) {
  // Recast's walkable test takes the normal as (b - a) x (c - a).
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
  // verts holds three floats per vertex, hence the division. Triangles share no vertices, so the
  // three indices are consecutive.
  int base = static_cast<int>(mesh.verts.size() / 3);
  for (vec3 v : {a, b, c}) mesh.verts.insert(mesh.verts.end(), {v.x, v.y, v.z});
  mesh.tris.insert(mesh.tris.end(), {base, base + 1, base + 2});
}

// u and v are half-edges, so the quad spans 2u by 2v. AddTriangle fixes the winding of each half,
// which leaves callers free to pass u and v in either order.
void AddQuad(SurfaceMesh& mesh, vec3 center, vec3 u, vec3 v, vec3 outward) {
  vec3 p00 = center - u - v;
  vec3 p10 = center + u - v;
  vec3 p11 = center + u + v;
  vec3 p01 = center - u + v;
  AddTriangle(mesh, p00, p10, p11, outward);
  AddTriangle(mesh, p00, p11, p01, outward);
}

SurfaceMesh Triangulate(const NavBox& box) {
  SurfaceMesh mesh;
  const vec3* a = box.halfAxes;
  constexpr float kFlat = 1e-4f;
  // Without extent along x or z there is no top face; the empty mesh is then dropped by
  // TriangulateAll.
  if (glm::length(a[0]) < kFlat || glm::length(a[2]) < kFlat) return mesh;
  if (glm::length(a[1]) < kFlat) {
    AddQuad(mesh, box.center, a[0], a[2], math::kUp);
  } else {
    // Six faces, twelve triangles, each wound away from the centre so that the underside faces
    // down.
    for (int axis = 0; axis < 3; ++axis) {
      vec3 u = a[(axis + 1) % 3];
      vec3 v = a[(axis + 2) % 3];
      AddQuad(mesh, box.center + a[axis], u, v, a[axis]);
      AddQuad(mesh, box.center - a[axis], u, v, -a[axis]);
    }
  }
  mesh.min = box.Min();
  mesh.max = box.Max();
  return mesh;
}

}  // namespace

std::vector<SurfaceMesh> TriangulateAll(const std::vector<NavBox>& surfaces) {
  std::vector<SurfaceMesh> meshes;
  meshes.reserve(surfaces.size());
  for (const NavBox& box : surfaces) {
    SurfaceMesh mesh = Triangulate(box);
    if (!mesh.tris.empty()) meshes.push_back(std::move(mesh));
  }
  return meshes;
}

NavGrid NavGrid::Over(const NavSettings& settings, const std::vector<SurfaceMesh>& meshes) {
  // front() needs at least one mesh, so callers must not pass an empty list.
  vec3 min = meshes.front().min;
  vec3 max = meshes.front().max;
  for (const SurfaceMesh& m : meshes) {
    min = glm::min(min, m.min);
    max = glm::max(max, m.max);
  }
  const float cs = settings.cellSize;
  const float ch = settings.cellHeight;
  NavGrid grid;
  // Whole cells from the origin, so a floor at a multiple of the cell height lands on a cell edge.
  grid.origin = vec3(std::floor(min.x / cs) * cs, (std::floor(min.y / ch) - 1.0f) * ch, std::floor(min.z / cs) * cs);
  grid.maxY = max.y + settings.agentHeight;
  grid.tileWorld = static_cast<float>(settings.tileSize) * cs;
  // With 64 cells of 0.3 a tile is 19.2 units wide. Floors from x = -5 to 5 start the grid at
  // -5.1, and 10.1 / 19.2 rounds up to one tile.
  grid.width = std::max(1, static_cast<int>(std::ceil((max.x - grid.origin.x) / grid.tileWorld)));
  grid.depth = std::max(1, static_cast<int>(std::ceil((max.z - grid.origin.z) / grid.tileWorld)));
  return grid;
}

// Rounds up to a power of two: 3 x 2 tiles with 4 layers need 24 slots and get 32, which TileBits
// reports as 5.
int NavGrid::DetourTiles() const {
  int tiles = 1;
  while (tiles < width * depth * kLayersPerTile) tiles <<= 1;
  return tiles;
}

int NavGrid::TileBits() const {
  int bits = 0;
  while ((1 << (bits + 1)) <= DetourTiles()) ++bits;
  return bits;
}

bool NavGrid::Covers(const NavSettings& settings, vec3 min, vec3 max) const {
  vec3 gridMax = origin + vec3(static_cast<float>(width) * tileWorld, 0.0f, static_cast<float>(depth) * tileWorld);
  // The height test keeps the margins Over lays down: one cell below the lowest floor and an
  // agent's height above the highest.
  return min.x >= origin.x && min.z >= origin.z && max.x <= gridMax.x && max.z <= gridMax.z &&
         min.y >= origin.y + settings.cellHeight && max.y + settings.agentHeight <= maxY;
}

TileSpan NavGrid::AffectedTiles(const NavSettings& settings, vec3 min, vec3 max) const {
  // A tile sees geometry out to its border: the erosion radius plus three cells.
  const float reach = (std::ceil(settings.agentRadius / settings.cellSize) + 3.0f) * settings.cellSize;
  auto tile = [this](float world, float from, int count) {
    // Clamping means a box outside the grid still maps to the nearest edge tile, so the span is
    // never empty.
    return std::clamp(static_cast<int>(std::floor((world - from) / tileWorld)), 0, count - 1);
  };
  return {tile(min.x - reach, origin.x, width), tile(max.x + reach, origin.x, width),
          tile(min.z - reach, origin.z, depth), tile(max.z + reach, origin.z, depth)};
}

void NavGrid::AffectedArea(const NavSettings& settings, vec3 min, vec3 max, vec3& areaMin, vec3& areaMax) const {
  const TileSpan span = AffectedTiles(settings, min, max);
  // x1 and z1 are inclusive, so the far edge is one tile further on. Height is the grid's full
  // range, whatever min.y and max.y were.
  areaMin = vec3(origin.x + static_cast<float>(span.x0) * tileWorld, origin.y,
                 origin.z + static_cast<float>(span.z0) * tileWorld);
  areaMax = vec3(origin.x + static_cast<float>(span.x1 + 1) * tileWorld, maxY,
                 origin.z + static_cast<float>(span.z1 + 1) * tileWorld);
}

TileVoxels TileVoxels::Of(const NavSettings& settings, const NavGrid& grid, int tx, int ty) {
  const float cs = settings.cellSize;
  const float ch = settings.cellHeight;
  TileVoxels t;
  // Height and radius round up and climb rounds down, so voxelising never loosens a limit. The
  // default settings give 16, 3 and 2 cells.
  t.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
  t.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / ch));
  t.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
  // Neighbouring geometry within the erosion reach shapes this tile's edge.
  t.borderSize = t.walkableRadius + 3;
  // The border is added on both sides: 64 + 2 * 5 = 74 cells by default.
  t.size = settings.tileSize + t.borderSize * 2;
  const float border = static_cast<float>(t.borderSize) * cs;
  t.bmin = vec3(grid.origin.x + static_cast<float>(tx) * grid.tileWorld - border, grid.origin.y,
                grid.origin.z + static_cast<float>(ty) * grid.tileWorld - border);
  t.bmax = vec3(grid.origin.x + static_cast<float>(tx + 1) * grid.tileWorld + border, grid.maxY,
                grid.origin.z + static_cast<float>(ty + 1) * grid.tileWorld + border);
  return t;
}

bool TileVoxels::Touches(const SurfaceMesh& m) const {
  // Height is ignored, as a tile covers the grid's whole vertical range; bounds that merely meet
  // count as touching.
  return !(m.max.x < bmin.x || m.min.x > bmax.x || m.max.z < bmin.z || m.min.z > bmax.z);
}

}  // namespace engine

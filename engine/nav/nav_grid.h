#pragma once

// The navmesh's input and tile layout, shared by the native and the browser backends so both
// rasterise the same triangles on the same voxel grid. No Recast types here.

#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_box.h"
#include "engine/nav/nav_settings.h"

namespace engine {

// Room in the tile grid for stacked floors.
constexpr int kLayersPerTile = 4;
// Cells an outline may stray from the voxels.
constexpr float kMaxSimplificationError = 1.3f;

// A walkable surface as triangles in world space, wound so that Recast sees its top face up.
struct SurfaceMesh {
  std::vector<float> verts;
  std::vector<int> tris;
  vec3 min{0.0f};
  vec3 max{0.0f};
};

// A flat surface is its top face; a thick one is a solid box, so the floor under it is not walkable.
// Boxes without area are left out.
std::vector<SurfaceMesh> TriangulateAll(const std::vector<NavBox>& surfaces);

// Tile columns x0..x1 and rows z0..z1, inclusive.
struct TileSpan {
  int x0 = 0;
  int x1 = -1;
  int z0 = 0;
  int z1 = -1;
};

// The tile grid laid over the surfaces.
struct NavGrid {
  vec3 origin{0.0f};  // whole cells from the world origin, one cell height below the lowest floor
  float maxY = 0.0f;
  float tileWorld = 0.0f;  // a tile's side in world units
  int width = 0;           // tiles along x
  int depth = 0;           // tiles along z

  // Lays the grid over `meshes` (at least one).
  static NavGrid Over(const NavSettings& settings, const std::vector<SurfaceMesh>& meshes);

  // Detour tile slots for every layer of the grid (a power of two), and the bits of a polygon id
  // they take; Detour has 22 bits for both, and ids of more than 14 tile bits do not fit.
  int DetourTiles() const;
  int TileBits() const;
  bool Addressable() const { return TileBits() <= 14; }

  // Whether the grid (and its height range) holds the box [min, max].
  bool Covers(const NavSettings& settings, vec3 min, vec3 max) const;
  // The tiles whose rasterising sees a change inside [min, max].
  TileSpan AffectedTiles(const NavSettings& settings, vec3 min, vec3 max) const;
  // The world area of those tiles.
  void AffectedArea(const NavSettings& settings, vec3 min, vec3 max, vec3& areaMin, vec3& areaMax) const;
};

// What Recast rasterises for tile (tx, ty): the tile and a border of `borderCells` around it.
struct TileVoxels {
  int walkableHeight = 0;  // cells
  int walkableClimb = 0;
  int walkableRadius = 0;
  int borderSize = 0;
  int size = 0;  // cells along each side, border included
  vec3 bmin{0.0f};
  vec3 bmax{0.0f};

  static TileVoxels Of(const NavSettings& settings, const NavGrid& grid, int tx, int ty);
  // Whether `mesh` reaches into these bounds (else it is not rasterised here).
  bool Touches(const SurfaceMesh& mesh) const;
};

}  // namespace engine

#pragma once

// Internal to engine/nav.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_backend.h"
#include "engine/nav/nav_box.h"
#include "engine/nav/nav_grid.h"
#include "engine/nav/nav_path.h"
#include "engine/nav/nav_settings.h"

namespace engine {

class Log;

// The navmesh: a grid of tiles rasterised into tile-cache layers, from which the Detour tiles are
// built. Obstacles are tile-cache boxes, carved by rebuilding only the tiles they touch; a changed
// floor re-rasterises only its tiles. Recast and Detour are the backend's.
class NavMesh {
 public:
  NavMesh(NavBackend& backend, Log& log);

  // Lays the tile grid over `surfaces` and builds every tile. False, leaving no mesh, when there
  // is nothing to walk on or Detour refuses the sizes.
  bool Build(const NavSettings& settings, const std::vector<NavBox>& surfaces);
  void Clear();
  bool built() const { return built_; }
  int tileCount() const;

  // Whether the tile grid (and its height range) holds the box [min, max].
  bool GridCovers(vec3 min, vec3 max) const;
  // The world area whose tiles a change inside [min, max] rebuilds.
  void AffectedArea(vec3 min, vec3 max, vec3& areaMin, vec3& areaMax) const;
  // Re-rasterises the tiles of AffectedArea(min, max) from `surfaces`. Obstacles over that area
  // must be removed before and added again after, as their tile links die with the old tiles.
  void RebuildArea(vec3 min, vec3 max, const std::vector<NavBox>& surfaces);

  // Carves `box`, widened by the agent radius, out of the mesh. Returns the tile-cache
  // obstacles it took (large boxes are split so each touches few tiles). Takes effect on Flush.
  std::vector<std::uint32_t> AddObstacle(const NavBox& box);
  void RemoveObstacle(const std::vector<std::uint32_t>& pieces);
  // Rebuilds every tile touched by obstacle changes since the last flush.
  void Flush();

  // Called just before the walkable area changes (tiles rebuilt, the mesh dropped).
  void OnBeforeChange(std::function<void()> hook) { beforeChange_ = std::move(hook); }

  // The closest walkable point within `halfExtents` of `point`; false when none. `point` is at
  // object height (on the floor), `nearest` on the mesh.
  bool FindNearest(vec3 point, vec3 halfExtents, PolyRef& ref, vec3& nearest) const;
  // Searches from `start` toward `goal` (mesh points with their polygons). Gives the polygons to
  // walk through and where the walk ends: `goal` itself when it is reachable (true), else the
  // reachable point closest to it (false). Detour's own partial paths stop at the searched node
  // nearest the goal, which can be a tile edge short of the real dead end.
  bool ClosestReachable(PolyRef startRef, vec3 start, PolyRef goalRef, vec3 goal, std::vector<PolyRef>& polys,
                        vec3& end) const;
  // The path between the walkable points nearest `from` and `to` (floor height in and out).
  NavPath FindPath(vec3 from, vec3 to, vec3 searchExtents) const;
  // Counts the changes of the walkable area (tiles rebuilt), so agents know when to look again.
  unsigned version() const { return version_; }

  const NavSettings& settings() const { return settings_; }
  // Recast lifts a flat floor by one cell height; agents stand this much below the mesh.
  float surfaceLift() const { return settings_.cellHeight; }

 private:
  void ReserveBatch(int tiles);
  void BeforeChange();

  NavBackend& backend_;
  Log& log_;
  NavSettings settings_;
  NavGrid grid_;
  bool built_ = false;
  int batchRequests_ = 0;
  int batchTiles_ = 0;
  unsigned version_ = 0;
  std::function<void()> beforeChange_;
  // Scratch space of the closest-reachable search.
  mutable std::vector<SearchNode> nodes_;
  mutable std::vector<vec3> closest_;
  mutable std::vector<bool> found_;
  mutable std::vector<PolyRef> refs_;
};

}  // namespace engine

#pragma once

// Internal to engine/nav: the only header besides agent_crowd.h that names Recast/Detour types.
// Nothing outside this folder may include it.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_box.h"
#include "engine/nav/nav_grid.h"
#include "engine/nav/nav_path.h"
#include "engine/nav/nav_settings.h"

namespace engine {

class Log;

// The navmesh: a grid of tiles rasterised with Recast into DetourTileCache layers, from which the
// Detour tiles are built. Obstacles are tile-cache boxes, carved by rebuilding only the tiles they
// touch; a changed floor re-rasterises only its tiles.
class TiledNavMesh {
 public:
  static constexpr std::uint16_t kWalkableFlag = 1;

  explicit TiledNavMesh(Log& log);
  ~TiledNavMesh();
  TiledNavMesh(const TiledNavMesh&) = delete;
  TiledNavMesh& operator=(const TiledNavMesh&) = delete;

  // Lays the tile grid over `surfaces` and builds every tile. False, leaving no mesh, when there
  // is nothing to walk on or Detour refuses the sizes.
  bool Build(const NavSettings& settings, const std::vector<NavBox>& surfaces);
  void Clear();
  bool built() const { return navMesh_ != nullptr; }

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

  // The closest walkable point within `halfExtents` of `point`; false when none. `point` is at
  // object height (on the floor), `nearest` on the mesh.
  bool FindNearest(vec3 point, vec3 halfExtents, dtPolyRef& ref, vec3& nearest) const;
  // Searches from `start` toward `goal` (mesh points with their polygons). Gives the polygons to
  // walk through and where the walk ends: `goal` itself when it is reachable (true), else the
  // reachable point closest to it (false). Detour's own partial paths stop at the searched node
  // nearest the goal, which can be a tile edge short of the real dead end.
  bool ClosestReachable(dtPolyRef startRef, vec3 start, dtPolyRef goalRef, vec3 goal, std::vector<dtPolyRef>& polys,
                        vec3& end) const;
  NavPath FindPath(vec3 from, vec3 to, vec3 searchExtents) const;
  // Counts the changes of the walkable area (tiles rebuilt), so agents know when to look again.
  unsigned version() const { return version_; }

  dtNavMesh* navMesh() const { return navMesh_.get(); }
  const dtQueryFilter& filter() const { return filter_; }
  const NavSettings& settings() const { return settings_; }
  // Recast lifts a flat floor by one cell height; agents stand this much below the mesh.
  float surfaceLift() const { return settings_.cellHeight; }
  int tileCount() const;

 private:
  struct NavMeshFree {
    void operator()(dtNavMesh* m) const;
  };
  struct QueryFree {
    void operator()(dtNavMeshQuery* q) const;
  };
  struct TileCacheFree {
    void operator()(dtTileCache* t) const;
  };
  struct LayerData {
    unsigned char* bytes = nullptr;  // dtAlloc'd; the tile cache frees it once added
    int size = 0;
    unsigned char* detour = nullptr;  // the Detour tile made from it; the navmesh frees it
    int detourSize = 0;
  };

  // Recast from floor triangles to tile-cache layers. Touches nothing shared, so tiles can be
  // rasterised on several threads at once.
  std::vector<LayerData> RasterizeTile(int tx, int ty, const std::vector<SurfaceMesh>& meshes) const;
  void BuildDetourTile(LayerData& layer) const;
  // Hands layers (and Detour tiles made from them) to the tile cache and the navmesh.
  void AddLayers(int tx, int ty, std::vector<LayerData>& layers);
  void RasterizeAll(const std::vector<SurfaceMesh>& meshes);
  void ReserveBatch(int tiles);

  Log& log_;
  NavSettings settings_;
  std::unique_ptr<dtTileCacheAlloc> alloc_;
  std::unique_ptr<dtTileCacheCompressor> compressor_;
  std::unique_ptr<dtTileCacheMeshProcess> meshProcess_;
  std::unique_ptr<dtTileCache, TileCacheFree> tileCache_;
  std::unique_ptr<dtNavMesh, NavMeshFree> navMesh_;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
  dtQueryFilter filter_;
  NavGrid grid_;
  int batchRequests_ = 0;
  int batchTiles_ = 0;
  unsigned version_ = 0;
};

}  // namespace engine

#pragma once

// Internal to engine/nav: what the navigation layer (NavMesh, AgentCrowd, NavSystem) asks of
// Recast/Detour. The desktop build answers with the Detour library (engine/nav/native), the
// browser build with npm's wasm port of it (engine/nav/web). No third-party types here; points
// are in mesh space (one cell height above the floor).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_carve.h"
#include "engine/nav/nav_grid.h"
#include "engine/nav/nav_settings.h"

namespace engine {

class Log;

using PolyRef = std::uint32_t;

// dtCrowdAgentParams, as the crowd sets them.
struct CrowdAgentParams {
  float radius = 0.0f;
  float height = 0.0f;
  float maxAcceleration = 0.0f;
  float maxSpeed = 0.0f;
  float collisionQueryRange = 0.0f;
  float pathOptimizationRange = 0.0f;
  float separationWeight = 0.0f;
  int updateFlags = 0;  // kCrowd* below
  int obstacleAvoidanceType = 0;
};

// Detour's crowd update flags.
inline constexpr int kCrowdAnticipateTurns = 1;
inline constexpr int kCrowdObstacleAvoidance = 2;
inline constexpr int kCrowdSeparation = 4;
inline constexpr int kCrowdOptimizeVisibility = 8;
inline constexpr int kCrowdOptimizeTopology = 16;

// One avoidance grade: adaptive divisions, rings and depth of the velocity sampling.
struct AvoidanceGrade {
  int divisions = 0;
  int rings = 0;
  int depth = 0;
};

// What the crowd code reads of a Detour crowd agent after an update.
struct CrowdAgentState {
  enum class Target { kNone, kFailed, kValid, kPending };
  bool walking = false;  // on the mesh (not off it, nor invalid)
  vec3 position{0.0f};
  vec3 velocity{0.0f};
  int neighbours = 0;
  bool endInSight = false;  // the last of its steering corners is the path's end
  vec3 lastCorner{0.0f};
  Target target = Target::kNone;
  bool replanning = false;
  PolyRef firstPoly = 0;  // of its corridor
  PolyRef lastPoly = 0;
  vec3 pathTarget{0.0f};  // the corridor's target
};

// A polygon the last path search reached, with the index of the one it was reached from (-1 for
// the start) and its cost plus heuristic.
struct SearchNode {
  PolyRef ref = 0;
  int parent = -1;
  float total = 0.0f;
};

class NavBackend {
 public:
  virtual ~NavBackend() = default;

  // --- The tiled mesh ---
  // An empty tiled navmesh and tile cache laid out on `grid`. False when it cannot be set up.
  virtual bool BeginMesh(const NavSettings& settings, const NavGrid& grid) = 0;
  // Rasterises every tile of `span` from `meshes` (those of the whole level). The first build
  // adds them in tile order; `replace` removes each tile's layers and Detour tiles first and builds
  // it through the tile cache, with the obstacles over it.
  virtual void RasterizeTiles(const TileSpan& span, const std::vector<SurfaceMesh>& meshes, bool replace) = 0;
  virtual void ClearMesh() = 0;
  virtual int TileCount() const = 0;

  // Tile-cache obstacles: requests are applied by UpdateObstacles.
  virtual int CountTiles(vec3 bmin, vec3 bmax) = 0;
  // 0 when the cache is full.
  virtual std::uint32_t AddObstacle(const CarveBox& box) = 0;
  // The tiles removing it rebuilds; -1 for an unknown obstacle.
  virtual int ObstacleTiles(std::uint32_t id) = 0;
  virtual bool RemoveObstacle(std::uint32_t id) = 0;
  // Rebuilds every tile the requests since the last call touch.
  virtual void UpdateObstacles() = 0;

  // --- Queries (walkable polygons only) ---
  virtual bool NearestPoly(vec3 point, vec3 halfExtents, PolyRef& ref, vec3& nearest) = 0;
  // The polygons from start to goal (the goal's last when it is reachable); empty when none.
  virtual void FindPath(PolyRef startRef, vec3 start, PolyRef goalRef, vec3 goal, std::vector<PolyRef>& polys) = 0;
  // Every polygon the last FindPath reached, in the search's node order.
  virtual void SearchedNodes(std::vector<SearchNode>& nodes) = 0;
  // The point of each polygon closest to `point`; false for a polygon that is gone.
  virtual void ClosestPoints(std::span<const PolyRef> refs, vec3 point, std::vector<vec3>& closest,
                             std::vector<bool>& found) = 0;
  virtual void StraightPath(vec3 start, vec3 end, std::span<const PolyRef> polys, std::vector<vec3>& corners) = 0;

  // --- The crowd ---
  virtual bool CreateCrowd(int capacity, float maxRadius, const std::array<AvoidanceGrade, 4>& grades) = 0;
  virtual void DestroyCrowd() = 0;
  // The agent's index, -1 when the crowd is full.
  virtual int AddAgent(vec3 position, const CrowdAgentParams& params) = 0;
  virtual void RemoveAgent(int index) = 0;
  // Sets the parameters of agents `indices[i]` to `params[i]`.
  virtual void SetAgentParams(std::span<const int> indices, std::span<const CrowdAgentParams> params) = 0;
  virtual bool RequestMoveTarget(int index, PolyRef ref, vec3 point) = 0;
  virtual void ResetMoveTarget(int index) = 0;
  virtual void UpdateCrowd(float dt) = 0;
  // The states of agents `indices[i]` into `states[i]`, all in one read.
  virtual void ReadAgents(std::span<const int> indices, std::span<CrowdAgentState> states) = 0;
  // The length of the straight path over the agent's corridor, from where it stands to the
  // corridor's target. False when the corridor is empty or its first polygon is gone with a
  // rebuilt tile; a corridor over a tile rebuilt further on is measured up to that tile.
  virtual bool PathLength(int index, float& length) = 0;
  // True when every polygon of the agent's corridor is still on the mesh (none of its tiles was
  // rebuilt since the corridor took it), so PathLength would measure all the way to the target.
  // A backend that cannot tell cheaply answers false.
  virtual bool CorridorIntact(int index) = 0;
};

// The build's backend.
std::unique_ptr<NavBackend> MakeNavBackend(Log& log);

}  // namespace engine

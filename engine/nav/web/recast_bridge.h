#pragma once

// Internal to engine/nav/web: the browser build's Recast/Detour, reached through the JS bridge
// (nav_bridge.mjs). Positions cross as they are in the mesh (lifted one cell above the floor).

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_box.h"
#include "engine/nav/nav_carve.h"
#include "engine/nav/nav_grid.h"
#include "engine/nav/nav_path.h"
#include "engine/nav/nav_settings.h"

namespace engine::recast_bridge {

// False when the bridge failed to load (the log says why at the first build).
bool Available();

// Builds the navmesh over `surfaces` on the native grid (laid into `grid`) and with the native
// Recast steps, keeping each tile's layers for carving. Returns the tile count, 0 when nothing is
// walkable.
int Build(const NavSettings& settings, const std::vector<NavBox>& surfaces, NavGrid& grid);
// Rasterises the tiles of `span` again from `surfaces`, as the native TiledNavMesh::RebuildArea.
// Obstacles over them must be lifted before and carved again after.
void RebuildTiles(const NavSettings& settings, const NavGrid& grid, const TileSpan& span,
                  const std::vector<NavBox>& surfaces);
void Clear();

// Obstacles as the native tile cache takes them (engine/nav/nav_carve.h), applied at Flush.
int CountTiles(vec3 bmin, vec3 bmax);
// 0 when the cache is full.
int AddObstacle(const CarveBox& box);
bool RemoveObstacle(int id);
// The tiles a removal rebuilds: those it was carved into, or the most it could touch; -1 for an
// unknown obstacle.
int TouchedTiles(int id);
// Rebuilds every tile touched by obstacle changes since the last flush.
void Flush();

// The walkable point nearest `point` (dtNavMeshQuery::findNearestPoly).
bool Nearest(vec3 point, vec3 halfExtents, vec3& nearest);
// Straight path between the mesh points nearest `from` and `to` (searched within `extent`).
NavPath Path(vec3 from, vec3 to, float extent);

// The crowd, as the native AgentCrowd drives its dtCrowd. `grades` are the four avoidance grades'
// adaptive divisions, rings and depth.
void CreateCrowd(int capacity, float maxRadius, const std::array<int, 12>& grades);
void DestroyCrowd();

using PolyRef = std::uint32_t;

// dtCrowdAgentParams.
struct AgentParams {
  float radius = 0.0f;
  float height = 0.0f;
  float maxAcceleration = 0.0f;
  float maxSpeed = 0.0f;
  float collisionQueryRange = 0.0f;
  float pathOptimizationRange = 0.0f;
  float separationWeight = 0.0f;
  int updateFlags = 0;
  int obstacleAvoidanceType = 0;
};

// What the native crowd code reads of a dtCrowdAgent.
struct CrowdAgent {
  int state = 0;
  vec3 npos{0.0f};
  vec3 vel{0.0f};
  int nneis = 0;
  int ncorners = 0;
  int lastCornerFlags = 0;
  vec3 lastCorner{0.0f};
  int targetState = 0;
  bool targetReplan = false;
  PolyRef firstPoly = 0;  // of its corridor
  PolyRef lastPoly = 0;
  vec3 corridorTarget{0.0f};
};

// -1 when the crowd is full.
int AddAgent(vec3 position, const AgentParams& params);
void UpdateAgent(int index, const AgentParams& params);
void RemoveAgent(int index);
bool RequestMoveTarget(int index, PolyRef ref, vec3 target);
void ResetMoveTarget(int index);
void UpdateCrowd(float dt);
CrowdAgent ReadAgent(int index);
// The straight path over the agent's corridor from where it stands to the corridor's target, with
// the crowd's own query: corners into `corners` (3 floats each), and the Detour status (0 when
// the corridor is empty).
unsigned CorridorCorners(int index, std::vector<float>& corners, int& count);

// dtNavMeshQuery::findNearestPoly with the walkable filter.
bool NearestPoly(vec3 point, vec3 halfExtents, PolyRef& ref, vec3& nearest);
// The polygons from start to goal (the goal's last when it is reachable); empty when none.
std::vector<PolyRef> FindPath(PolyRef startRef, vec3 start, PolyRef goalRef, vec3 goal);
bool ClosestOnPoly(PolyRef ref, vec3 point, vec3& closest);

}  // namespace engine::recast_bridge

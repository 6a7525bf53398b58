#pragma once

namespace engine {

// How the navmesh is voxelised and who it is built for. Every agent shares one mesh, eroded for
// agentRadius; a NavAgent's own radius only spaces it from other agents. See docs/navigation.md.
struct NavSettings {
  float agentRadius = 0.5f;  // walls and obstacles keep an agent's centre this far away
  float agentHeight = 2.0f;  // clearance a floor needs to be walkable
  float maxClimb = 0.375f;   // highest step walked up (three cells of cellHeight)
  float maxSlope = 45.0f;    // degrees
  // Voxel size. 0.3 builds a 200 x 200 level in under 20 ms on eight threads (docs/navigation.md);
  // 0.25 would erode floor edges by exactly agentRadius instead of 0.6, at 1.5 times the cost.
  float cellSize = 0.3f;
  // A power of two keeps floors at multiples of 1/8 exact, so agents stand on them, not above.
  float cellHeight = 0.125f;
  int tileSize = 64;  // cells along each side of a tile
  int maxObstacles = 2048;
  // How far from a destination the closest walkable point is searched for.
  float destinationSearch = 4.0f;
  // Threads rasterising tiles during a full build: 0 takes one per core (at most 8), 1 builds on
  // the calling thread only (for a platform without threads). The mesh is the same either way.
  int buildThreads = 0;
};

}  // namespace engine

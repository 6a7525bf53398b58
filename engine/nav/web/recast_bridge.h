#pragma once

// Internal to engine/nav/web: the browser build's Recast/Detour, reached through the JS bridge
// (nav_bridge.mjs). Positions cross as they are in the mesh (lifted one cell above the floor).

#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_box.h"
#include "engine/nav/nav_path.h"
#include "engine/nav/nav_settings.h"

namespace engine::recast_bridge {

// False when the bridge failed to load (the log says why at the first build).
bool Available();

// Builds the tile cache and navmesh over the top faces of `surfaces`. Returns the tile count, 0
// when nothing is walkable.
int Build(const NavSettings& settings, const std::vector<NavBox>& surfaces);
void Clear();

// A tile-cache box, already widened and placed; applied at Flush. 0 when the cache is full.
int AddBox(vec3 center, vec3 halfExtents, float yaw);
void RemoveBox(int id);
void Flush();

bool Nearest(vec3 point, vec3 halfExtents, vec3& nearest);
// Straight path between the mesh points nearest `from` and `to` (searched within `extent`).
NavPath Path(vec3 from, vec3 to, float extent);

void CreateCrowd(int capacity, float maxRadius);
void DestroyCrowd();
int AddAgent(vec3 position, float radius, float height);
void RemoveAgent(int index);
void SetAgentParams(int index, float maxSpeed, float maxAcceleration, float radius, float height, int avoidanceType,
                    int updateFlags);
bool RequestTarget(int index, vec3 target);
void ResetTarget(int index);
void Teleport(int index, vec3 position);
void UpdateCrowd(float dt);
void ReadAgent(int index, vec3& position, vec3& velocity);

}  // namespace engine::recast_bridge

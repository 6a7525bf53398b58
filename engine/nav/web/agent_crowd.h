#pragma once

// Internal to engine/nav/web: the browser build's crowd, in the native crowd's place (the same
// class name, so NavAgent's friendship holds). Detour runs behind the JS bridge.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/nav/nav_settings.h"

namespace engine {

class NavAgent;

// The NavAgents in the crowd, in the order they were enabled; stepped once per fixed step with the
// fixed time step, so a run replays exactly.
class AgentCrowd {
 public:
  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);

  // Puts the crowd on a freshly built mesh: every agent re-enters where its object stands and asks
  // again for its destination.
  void Attach(const NavSettings& settings);
  void Detach();
  // Obstacles changed: agents walking to a stand-in for a cut-off goal look again.
  void OnMeshChanged();

  void Step(float dt);

  bool SetDestination(NavAgent& agent, vec3 target);
  void ResetPath(NavAgent& agent);
  bool Warp(NavAgent& agent, vec3 position);

 private:
  struct Slot {
    Ref<NavAgent> agent;
    int index = -1;  // in the Detour crowd; -1 while outside it
    bool wantsTarget = false;
    vec3 goal{0.0f};         // mesh point nearest the destination
    vec3 crowdTarget{0.0f};  // the goal, or the reachable point closest to it
    vec3 lastObjectPos{0.0f};
  };

  Slot* Find(const NavAgent& agent);
  bool Enter(Slot& slot);
  void Leave(Slot& slot);
  bool Route(Slot& slot);
  void SyncMoved(Slot& slot);
  void PushParams(Slot& slot);
  void ReadBack(Slot& slot, float dt);
  // Recast lifts a flat floor by one cell height: objects stand on the floor, agents on the mesh.
  vec3 OnFloor(vec3 meshPoint) const { return meshPoint - vec3(0.0f, settings_.cellHeight, 0.0f); }
  vec3 OnMesh(vec3 floorPoint) const { return floorPoint + vec3(0.0f, settings_.cellHeight, 0.0f); }

  NavSettings settings_;
  bool attached_ = false;
  int capacity_ = 64;
  std::vector<Slot> slots_;
};

}  // namespace engine

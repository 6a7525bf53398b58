#pragma once

// Internal to engine/nav/web: the browser build's crowd, in the native crowd's place (the same
// class name, so NavAgent's friendship holds). The same steps as engine/nav/agent_crowd.cpp, with
// Detour behind the JS bridge, so both builds steer alike.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/nav/nav_settings.h"
#include "engine/nav/web/recast_bridge.h"

namespace engine {

class NavAgent;

// The NavAgents in the crowd, in the order they were enabled; stepped once per fixed step with the
// fixed time step, so a run replays exactly.
class AgentCrowd {
 public:
  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);

  // Puts the crowd on a freshly built mesh (`meshVersion` counts its changes): every agent
  // re-enters where its object stands and asks again for its destination.
  void Attach(const NavSettings& settings, unsigned meshVersion);
  // Drops the crowd before its mesh goes away; agents keep their destinations for Attach.
  void Detach();

  // Syncs agents moved by other code, applies each agent's settings and braking, steps the crowd
  // by `dt`, then writes positions, facing, velocity and path state back to the agents.
  void Step(float dt, unsigned meshVersion);

  bool SetDestination(NavAgent& agent, vec3 target);
  void ResetPath(NavAgent& agent);
  bool Warp(NavAgent& agent, vec3 position);

 private:
  using PolyRef = recast_bridge::PolyRef;
  struct Slot {
    Ref<NavAgent> agent;
    int index = -1;  // in the Detour crowd; -1 while outside it
    bool wantsTarget = false;
    vec3 requested{0.0f};  // the destination as asked for
    PolyRef goalRef = 0;   // the walkable point nearest it
    vec3 goal{0.0f};
    PolyRef crowdRef = 0;      // what the crowd was asked to walk to: the goal, or the closest
    vec3 crowdTarget{0.0f};    // reachable point to it while the goal is cut off
    PolyRef checkedEnd = 0;    // the last path end found short of crowdRef and looked into
    vec3 lastObjectPos{0.0f};  // where this crowd last put, or found, the object
    vec3 lastCrowdPos{0.0f};
  };

  Slot* Find(const NavAgent& agent);
  bool CreateCrowd(int capacity);
  bool Enter(Slot& slot);
  void Leave(Slot& slot);
  void Grow();
  bool FindGoal(vec3 target, PolyRef& ref, vec3& point) const;
  bool RequestTarget(Slot& slot);
  bool Request(Slot& slot, PolyRef ref, vec3 point);
  void Retarget(Slot& slot);
  void OnMeshChanged();
  void SyncMoved(Slot& slot);
  void PushParams(Slot& slot);
  void ReadBack(Slot& slot, float dt);
  bool PathLength(int index, const recast_bridge::CrowdAgent& agent, float& length);
  recast_bridge::AgentParams Params(const NavAgent& agent, float maxSpeed, bool avoid) const;
  // Recast lifts a flat floor by one cell height; agents stand this much below the mesh.
  float surfaceLift() const { return settings_.cellHeight; }

  NavSettings settings_;
  bool attached_ = false;
  int capacity_ = 64;
  unsigned meshVersion_ = 0;
  std::vector<Slot> slots_;
  std::vector<float> corners_;
};

}  // namespace engine

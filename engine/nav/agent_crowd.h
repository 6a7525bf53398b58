#pragma once

// Internal to engine/nav; nothing outside this folder may include it.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/nav/nav_backend.h"

namespace engine {

class Log;
class NavAgent;
class NavMesh;

// The Detour crowd and the NavAgents in it. Agents are kept in the order they were enabled, and
// the crowd is stepped once per fixed step with the fixed time step, so a run replays exactly.
class AgentCrowd {
 public:
  AgentCrowd(NavBackend& backend, Log& log);
  AgentCrowd(const AgentCrowd&) = delete;
  AgentCrowd& operator=(const AgentCrowd&) = delete;

  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);

  // Puts the crowd on a freshly built mesh; every agent re-enters where its object stands and
  // asks again for its destination.
  void Attach(NavMesh& mesh);
  // Drops the crowd before its mesh goes away; agents keep their destinations for Attach.
  void Detach();

  // Syncs agents moved by other code, applies each agent's settings and braking, steps the crowd
  // by `dt`, then writes positions, facing, velocity and path state back to the agents.
  void Step(float dt);

  bool SetDestination(NavAgent& agent, vec3 target);
  void ResetPath(NavAgent& agent);
  bool Warp(NavAgent& agent, vec3 position);

  // Measures the agent's remaining distance, left for when it is read since the last step.
  void MeasureRemaining(const NavAgent& agent);
  // Whether the agent's remaining distance is more than `range`, measuring it only when the
  // straight line to the path's end does not already say so.
  bool RemainingExceeds(const NavAgent& agent, float range);
  // Measures every distance still left for later: the corridors are about to change.
  void MeasureAll();

 private:
  struct Slot {
    Ref<NavAgent> agent;
    int index = -1;         // in the Detour crowd; -1 while outside it
    CrowdAgentState state;  // as the last crowd update (or entry) left it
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
  void ReadState(Slot& slot);
  // The walkable point nearest `target` within the destination search range.
  bool FindGoal(vec3 target, PolyRef& ref, vec3& point) const;
  bool RequestTarget(Slot& slot);
  bool Request(Slot& slot, PolyRef ref, vec3 point);
  void Retarget(Slot& slot);
  void OnMeshChanged();
  void SyncMoved(Slot& slot);
  CrowdAgentParams BrakingParams(Slot& slot);
  void ReadBack(Slot& slot, float dt);
  void Measure(Slot& slot);
  CrowdAgentParams Params(const NavAgent& agent, float maxSpeed, bool avoid) const;

  NavBackend& backend_;
  Log& log_;
  NavMesh* mesh_ = nullptr;  // owned beside this crowd by the NavSystem; set while attached
  bool attached_ = false;
  int capacity_ = 64;
  unsigned meshVersion_ = 0;
  std::vector<Slot> slots_;
  // One batch of agents for the backend each step.
  std::vector<int> indices_;
  std::vector<CrowdAgentParams> params_;
  std::vector<CrowdAgentState> states_;
  std::vector<PolyRef> polys_;
};

}  // namespace engine

#pragma once

// Internal to engine/nav (names Detour types); nothing outside this folder may include it.

#include <DetourCrowd.h>

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Log;
class NavAgent;
class TiledNavMesh;

// The Detour crowd and the NavAgents in it. Agents are kept in the order they were enabled, and
// the crowd is stepped once per fixed step with the fixed time step, so a run replays exactly.
class AgentCrowd {
 public:
  explicit AgentCrowd(Log& log);
  ~AgentCrowd();
  AgentCrowd(const AgentCrowd&) = delete;
  AgentCrowd& operator=(const AgentCrowd&) = delete;

  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);

  // Puts the crowd on a freshly built mesh; every agent re-enters where its object stands and
  // asks again for its destination.
  void Attach(TiledNavMesh& mesh);
  // Drops the crowd before its mesh goes away; agents keep their destinations for Attach.
  void Detach();

  // Syncs agents moved by other code, applies each agent's settings and braking, steps the crowd
  // by `dt`, then writes positions, facing, velocity and path state back to the agents.
  void Step(float dt);

  bool SetDestination(NavAgent& agent, vec3 target);
  void ResetPath(NavAgent& agent);
  bool Warp(NavAgent& agent, vec3 position);

 private:
  struct Slot {
    Ref<NavAgent> agent;
    int index = -1;  // in the dtCrowd; -1 while outside it
    bool wantsTarget = false;
    vec3 requested{0.0f};   // the destination as asked for
    dtPolyRef goalRef = 0;  // the walkable point nearest it
    vec3 goal{0.0f};
    dtPolyRef crowdRef = 0;    // what the crowd was asked to walk to: the goal, or the closest
    vec3 crowdTarget{0.0f};    // reachable point to it while the goal is cut off
    dtPolyRef checkedEnd = 0;  // the last path end found short of crowdRef and looked into
    vec3 lastObjectPos{0.0f};  // where this crowd last put, or found, the object
    vec3 lastCrowdPos{0.0f};
  };
  struct CrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };

  Slot* Find(const NavAgent& agent);
  bool CreateCrowd(int capacity);
  bool Enter(Slot& slot);
  void Leave(Slot& slot);
  void Grow();
  // The walkable point nearest `target` within the destination search range.
  bool FindGoal(vec3 target, dtPolyRef& ref, vec3& point) const;
  bool RequestTarget(Slot& slot);
  bool Request(Slot& slot, dtPolyRef ref, vec3 point);
  void Retarget(Slot& slot);
  void OnMeshChanged();
  void SyncMoved(Slot& slot);
  void PushParams(Slot& slot);
  void ReadBack(Slot& slot, float dt);
  bool PathLength(const dtCrowdAgent& agent, float& length);
  dtCrowdAgentParams Params(const NavAgent& agent, float maxSpeed, bool avoid) const;

  Log& log_;
  TiledNavMesh* mesh_ = nullptr;  // owned beside this crowd by the NavSystem; set while attached
  std::unique_ptr<dtCrowd, CrowdFree> crowd_;
  int capacity_ = 64;
  unsigned meshVersion_ = 0;
  std::vector<Slot> slots_;
  std::vector<float> corners_;
};

}  // namespace engine

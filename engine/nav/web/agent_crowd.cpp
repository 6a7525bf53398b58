#include "engine/nav/web/agent_crowd.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/web/recast_bridge.h"

namespace engine {

namespace {

// Detour's DT_CROWD_* update flags.
constexpr int kAnticipateTurns = 1;
constexpr int kObstacleAvoidance = 2;
constexpr int kSeparation = 4;
constexpr int kOptimizeVisibility = 8;
constexpr int kOptimizeTopology = 16;

constexpr float kMaxAgentRadius = 0.75f;
constexpr float kArriveDistance = 0.02f;
constexpr float kTurnMinSpeed = 0.2f;     // pushes and stops do not spin an agent
constexpr float kMovedTolerance = 1e-3f;  // other code moved the object
constexpr float kEnterSearch = 2.0f;

float Flat(vec3 a, vec3 b) {
  return glm::distance(vec2(a.x, a.z), vec2(b.x, b.z));
}

}  // namespace

AgentCrowd::Slot* AgentCrowd::Find(const NavAgent& agent) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [&agent](const Slot& s) { return s.agent.get() == &agent; });
  return it == slots_.end() ? nullptr : &*it;
}

void AgentCrowd::Add(NavAgent& agent) {
  Slot slot;
  slot.agent = Ref<NavAgent>(agent);
  slots_.push_back(slot);
  if (attached_) Enter(slots_.back());
}

void AgentCrowd::Remove(NavAgent& agent) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [&agent](const Slot& s) { return s.agent.get() == &agent; });
  if (it == slots_.end()) return;
  Leave(*it);
  agent.onNavMesh_ = false;
  agent.ClearPathState();
  slots_.erase(it);
}

void AgentCrowd::Attach(const NavSettings& settings) {
  settings_ = settings;
  while (capacity_ < static_cast<int>(slots_.size())) capacity_ *= 2;
  recast_bridge::CreateCrowd(capacity_, kMaxAgentRadius);
  attached_ = true;
  for (Slot& s : slots_) {
    s.index = -1;
    if (Enter(s) && s.wantsTarget) Route(s);
  }
}

void AgentCrowd::Detach() {
  if (!attached_) return;
  recast_bridge::DestroyCrowd();
  attached_ = false;
  for (Slot& s : slots_) s.index = -1;
}

bool AgentCrowd::Enter(Slot& slot) {
  NavAgent& agent = *slot.agent;
  const vec3 at = agent.transform().position();
  vec3 point;
  if (!recast_bridge::Nearest(OnMesh(at), vec3(kEnterSearch), point)) {
    agent.onNavMesh_ = false;
    return false;
  }
  if (static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.index >= 0; })) >=
      capacity_) {
    // The crowd is full: start a bigger one and put everyone back in.
    capacity_ *= 2;
    Detach();
    Attach(settings_);
    return slot.index >= 0;
  }
  slot.index = recast_bridge::AddAgent(point, std::min(agent.radius, kMaxAgentRadius), agent.height);
  if (slot.index < 0) return false;
  agent.onNavMesh_ = true;
  agent.transform().SetPosition(OnFloor(point));
  slot.lastObjectPos = agent.transform().position();
  return true;
}

void AgentCrowd::Leave(Slot& slot) {
  if (slot.index >= 0 && attached_) recast_bridge::RemoveAgent(slot.index);
  slot.index = -1;
  slot.wantsTarget = false;
}

// Sends the crowd agent toward the goal, or the reachable point closest to it.
bool AgentCrowd::Route(Slot& slot) {
  NavAgent& agent = *slot.agent;
  NavPath path = recast_bridge::Path(OnMesh(agent.transform().position()), slot.goal, settings_.destinationSearch);
  if (path.status == NavPath::Status::kInvalid || path.corners.empty()) return false;
  slot.crowdTarget = path.corners.back();
  agent.pathEnd_ = OnFloor(slot.crowdTarget);
  return recast_bridge::RequestTarget(slot.index, slot.crowdTarget);
}

void AgentCrowd::OnMeshChanged() {
  for (Slot& s : slots_) {
    if (s.index >= 0 && s.wantsTarget && s.agent && s.agent->hasPath_) Route(s);
  }
}

bool AgentCrowd::SetDestination(NavAgent& agent, vec3 target) {
  Slot* slot = Find(agent);
  if (!slot || !attached_) return false;
  if (slot->index < 0 && !Enter(*slot)) return false;
  if (slot->wantsTarget && agent.hasPath_ && agent.destination_ == target) return true;
  vec3 goal;
  const vec3 search(settings_.destinationSearch);
  if (!recast_bridge::Nearest(OnMesh(target), search, goal)) return false;
  Slot saved = *slot;
  slot->goal = goal;
  if (!Route(*slot)) {
    *slot = saved;
    return false;
  }
  slot->wantsTarget = true;
  agent.destination_ = target;
  agent.hasPath_ = true;
  agent.pathPending_ = true;
  agent.remainingDistance_ = 0.0f;
  return true;
}

void AgentCrowd::ResetPath(NavAgent& agent) {
  Slot* slot = Find(agent);
  if (!slot) return;
  slot->wantsTarget = false;
  if (slot->index >= 0 && attached_) recast_bridge::ResetTarget(slot->index);
}

bool AgentCrowd::Warp(NavAgent& agent, vec3 position) {
  Slot* slot = Find(agent);
  if (!slot || !attached_) return false;
  vec3 point;
  if (!recast_bridge::Nearest(OnMesh(position), vec3(settings_.destinationSearch), point)) return false;
  if (slot->index < 0) {
    agent.transform().SetPosition(position);
    if (!Enter(*slot)) return false;
  }
  recast_bridge::ResetTarget(slot->index);
  recast_bridge::Teleport(slot->index, point);
  slot->wantsTarget = false;
  agent.ClearPathState();
  agent.velocity_ = vec3(0.0f);
  agent.transform().SetPosition(OnFloor(point));
  slot->lastObjectPos = agent.transform().position();
  return true;
}

void AgentCrowd::SyncMoved(Slot& slot) {
  NavAgent& agent = *slot.agent;
  const vec3 at = agent.transform().position();
  if (glm::distance(at, slot.lastObjectPos) <= kMovedTolerance) return;
  vec3 point;
  if (!recast_bridge::Nearest(OnMesh(at), vec3(kEnterSearch), point)) return;
  recast_bridge::Teleport(slot.index, point);
  slot.lastObjectPos = at;
  if (slot.wantsTarget) Route(slot);
}

void AgentCrowd::PushParams(Slot& slot) {
  NavAgent& agent = *slot.agent;
  float maxSpeed = 0.0f;
  if (slot.wantsTarget && !agent.stopped_) {
    const float stop = std::max(agent.stoppingDistance, kArriveDistance);
    const float left = agent.pathPending_ ? agent.speed * 10.0f : agent.remainingDistance_;
    if (left > stop) {
      maxSpeed = std::min(agent.speed, std::sqrt(2.0f * agent.acceleration * (left - agent.stoppingDistance)));
    }
  }
  const bool avoid = agent.avoidance != NavAvoidance::kNone;
  const int flags =
      kAnticipateTurns | kOptimizeVisibility | kOptimizeTopology | (avoid ? kObstacleAvoidance | kSeparation : 0);
  const int grade = avoid ? static_cast<int>(agent.avoidance) - 1 : 0;
  recast_bridge::SetAgentParams(slot.index, maxSpeed, agent.acceleration, std::min(agent.radius, kMaxAgentRadius),
                                agent.height, grade, flags);
}

void AgentCrowd::ReadBack(Slot& slot, float dt) {
  NavAgent& agent = *slot.agent;
  vec3 meshPos;
  vec3 velocity;
  recast_bridge::ReadAgent(slot.index, meshPos, velocity);
  const vec3 pos = OnFloor(meshPos);
  if (glm::distance(pos, agent.transform().position()) > 1e-6f) agent.transform().SetPosition(pos);
  slot.lastObjectPos = agent.transform().position();
  agent.velocity_ = velocity;

  const float flatSpeed = glm::length(vec2(velocity.x, velocity.z));
  if (flatSpeed >= kTurnMinSpeed) {
    Transform& t = agent.transform();
    const float want = glm::degrees(std::atan2(velocity.x, velocity.z));
    const float have = t.eulerAngles().y;
    float turn = std::remainder(want - have, 360.0f);
    const float most = agent.angularSpeed * dt;
    turn = std::clamp(turn, -most, most);
    t.SetEulerAngles(vec3(0.0f, have + turn, 0.0f));
  }

  if (slot.wantsTarget && agent.hasPath_) {
    NavPath left = recast_bridge::Path(meshPos, slot.crowdTarget, settings_.destinationSearch);
    float length = left.status == NavPath::Status::kInvalid ? Flat(meshPos, slot.crowdTarget) : left.Length();
    agent.remainingDistance_ = length;
    agent.pathPending_ = false;
  }
}

void AgentCrowd::Step(float dt) {
  if (!attached_) return;
  std::erase_if(slots_, [](const Slot& s) { return !s.agent; });
  for (Slot& s : slots_) {
    if (s.index < 0 && !Enter(s)) continue;
    SyncMoved(s);
    PushParams(s);
  }
  recast_bridge::UpdateCrowd(dt);
  for (Slot& s : slots_) {
    if (s.index >= 0) ReadBack(s, dt);
  }
}

}  // namespace engine

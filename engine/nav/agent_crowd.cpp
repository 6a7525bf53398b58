#include "engine/nav/agent_crowd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Detour's neighbour grid has cells of three max radii and takes only the first 32 agents it finds
// there: small cells and a short look-around keep an agent's true neighbours among them in a throng.
constexpr float kMaxAgentRadius = 0.75f;
constexpr float kMovedTolerance = 1e-3f;  // an object further than this from where we left it was moved
constexpr float kWriteTolerance = 1e-5f;  // crowd moves below this are not written to the object
constexpr float kSameTarget = 1e-3f;
constexpr float kRetargetTolerance = 0.05f;
constexpr float kStraightInDistance = 2.0f;
constexpr float kStraightInSeconds = 1.5f;
constexpr float kArrivalTolerance = 0.02f;  // a stopping distance of 0 stops this close
constexpr float kMinDetourSlowDown = 0.05f;
constexpr float kTurnMinSpeed = 0.2f;  // slower than this (a push, a stop) does not turn the agent
constexpr float kSeparationWeight = 2.0f;
constexpr float kCollisionRangeRadii = 4.0f;  // other agents and walls within this are steered round
constexpr float kPathOptimizationRadii = 30.0f;
// The four avoidance grades, from coarse to fine velocity sampling.
constexpr std::array<AvoidanceGrade, 4> kGrades = {{{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}}};
// Room above a braking or straight-in distance before a path's length is not needed to brake.
constexpr float kBrakingMargin = 0.5f;
// Room for float rounding between a path's measured length and the straight line under it.
constexpr float kLengthBoundSlack = 0.01f;

// The radius the crowd is given; Detour's slow-down near a path's end scales with it too.
float CrowdRadius(const NavAgent& agent) {
  return std::clamp(agent.radius, 0.05f, kMaxAgentRadius);
}

// Detour's dtVdist2D, step for step.
float Distance2D(vec3 a, vec3 b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

AgentCrowd::AgentCrowd(NavBackend& backend, Log& log) : backend_(backend), log_(log) {}

AgentCrowd::Slot* AgentCrowd::Find(const NavAgent& agent) {
  for (Slot& s : slots_) {
    if (s.agent.get() == &agent) return &s;
  }
  return nullptr;
}

void AgentCrowd::Add(NavAgent& agent) {
  if (Find(agent)) return;
  Slot slot;
  slot.agent = Ref<NavAgent>(agent);
  slots_.push_back(slot);
}

void AgentCrowd::Remove(NavAgent& agent) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [&agent](const Slot& s) { return s.agent.get() == &agent; });
  if (it == slots_.end()) return;
  Leave(*it);
  slots_.erase(it);
  agent.ClearPathState();
  agent.velocity_ = vec3(0.0f);
  agent.onNavMesh_ = false;
}

bool AgentCrowd::CreateCrowd(int capacity) {
  MeasureAll();
  attached_ = backend_.CreateCrowd(capacity, kMaxAgentRadius, kGrades);
  if (attached_) capacity_ = capacity;
  return attached_;
}

void AgentCrowd::Attach(NavMesh& mesh) {
  Detach();
  mesh_ = &mesh;
  meshVersion_ = mesh.version();
  if (!mesh.built() || !CreateCrowd(capacity_)) return;
  for (Slot& s : slots_) Enter(s);
}

void AgentCrowd::Detach() {
  MeasureAll();
  if (attached_) backend_.DestroyCrowd();
  attached_ = false;
  mesh_ = nullptr;
  for (Slot& s : slots_) {
    s.index = -1;
    if (NavAgent* a = s.agent.get()) a->onNavMesh_ = false;
  }
}

void AgentCrowd::Grow() {
  std::vector<std::size_t> inside;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].index >= 0) inside.push_back(i);
  }
  MeasureAll();
  for (Slot& s : slots_) s.index = -1;
  if (!CreateCrowd(capacity_ * 2)) return;
  for (std::size_t i : inside) Enter(slots_[i]);
}

CrowdAgentParams AgentCrowd::Params(const NavAgent& agent, float maxSpeed, bool avoid) const {
  CrowdAgentParams p;
  p.radius = CrowdRadius(agent);
  p.height = std::max(agent.height, 0.1f);
  p.maxAcceleration = std::max(agent.acceleration, 0.0f);
  p.maxSpeed = std::max(maxSpeed, 0.0f);
  p.collisionQueryRange = p.radius * kCollisionRangeRadii;
  p.pathOptimizationRange = p.radius * kPathOptimizationRadii;
  p.separationWeight = kSeparationWeight;
  p.updateFlags = kCrowdAnticipateTurns | kCrowdOptimizeVisibility | kCrowdOptimizeTopology | kCrowdSeparation;
  // Sampling with a top speed of 0 divides by it.
  if (avoid && agent.avoidance != NavAvoidance::kNone && p.maxSpeed > 0.0f) {
    p.updateFlags |= kCrowdObstacleAvoidance;
    p.obstacleAvoidanceType = static_cast<int>(agent.avoidance) - 1;
  }
  return p;
}

void AgentCrowd::ReadState(Slot& slot) {
  backend_.ReadAgents(std::span<const int>(&slot.index, 1), std::span<CrowdAgentState>(&slot.state, 1));
}

bool AgentCrowd::Enter(Slot& slot) {
  if (slot.index >= 0) return true;
  NavAgent* agent = slot.agent.get();
  if (!attached_ || !agent) return false;
  vec3 objectPos = agent->transform().position();
  vec3 meshPos = objectPos + vec3(0.0f, mesh_->surfaceLift(), 0.0f);
  const CrowdAgentParams params = Params(*agent, agent->speed, true);
  int index = backend_.AddAgent(meshPos, params);
  if (index < 0) {
    Grow();
    if (!attached_) return false;
    index = backend_.AddAgent(meshPos, params);
    if (index < 0) return false;
  }
  slot.index = index;
  slot.lastObjectPos = objectPos;
  slot.lastCrowdPos = meshPos;  // the snap onto the mesh is written back at the next step
  ReadState(slot);
  agent->onNavMesh_ = slot.state.walking;
  if (slot.wantsTarget && !RequestTarget(slot)) {
    slot.wantsTarget = false;
    agent->ClearPathState();
  }
  return true;
}

void AgentCrowd::Leave(Slot& slot) {
  if (slot.index >= 0 && attached_) {
    Measure(slot);
    backend_.RemoveAgent(slot.index);
  }
  slot.index = -1;
}

bool AgentCrowd::Request(Slot& slot, PolyRef ref, vec3 point) {
  if (!backend_.RequestMoveTarget(slot.index, ref, point)) return false;
  // As Detour marks it until the next update.
  slot.state.target = CrowdAgentState::Target::kPending;
  slot.state.replanning = false;
  slot.crowdRef = ref;
  slot.crowdTarget = point;
  slot.checkedEnd = 0;
  return true;
}

bool AgentCrowd::FindGoal(vec3 target, PolyRef& ref, vec3& point) const {
  return mesh_->FindNearest(target, vec3(mesh_->settings().destinationSearch), ref, point);
}

bool AgentCrowd::RequestTarget(Slot& slot) {
  if (!FindGoal(slot.requested, slot.goalRef, slot.goal)) return false;
  return Request(slot, slot.goalRef, slot.goal);
}

void AgentCrowd::Retarget(Slot& slot) {
  if (!slot.state.walking || !slot.goalRef) return;
  vec3 end;
  const bool reachable =
      mesh_->ClosestReachable(slot.state.firstPoly, slot.state.position, slot.goalRef, slot.goal, polys_, end);
  if (polys_.empty()) return;
  const PolyRef endRef = reachable ? slot.goalRef : polys_.back();
  if (endRef == slot.crowdRef && glm::distance(end, slot.crowdTarget) <= kRetargetTolerance) return;
  Request(slot, endRef, end);
}

void AgentCrowd::OnMeshChanged() {
  // The way to a cut-off goal may have opened, or a reachable one closed: look again.
  for (Slot& s : slots_) {
    if (s.index < 0 || !s.wantsTarget) continue;
    PolyRef goalRef = 0;
    vec3 goal;
    if (!FindGoal(s.requested, goalRef, goal)) continue;
    s.goalRef = goalRef;
    s.goal = goal;
    s.checkedEnd = 0;
    if (s.crowdRef != s.goalRef) Retarget(s);
  }
}

void AgentCrowd::SyncMoved(Slot& slot) {
  NavAgent& agent = *slot.agent;
  vec3 objectPos = agent.transform().position();
  if (glm::distance(objectPos, slot.lastObjectPos) <= kMovedTolerance) return;
  // Placed by other code (a spawn, a teleport): re-enter there, keeping the destination.
  Leave(slot);
  Enter(slot);
}

bool AgentCrowd::SetDestination(NavAgent& agent, vec3 target) {
  Slot* slot = Find(agent);
  if (!slot || !attached_ || !Enter(*slot)) return false;
  SyncMoved(*slot);
  if (slot->index < 0) return false;
  if (!slot->state.walking) {
    // Maybe the mesh under it has appeared since it entered.
    Leave(*slot);
    if (!Enter(*slot) || !slot->state.walking) return false;
  }
  PolyRef ref = 0;
  vec3 point;
  if (!FindGoal(target, ref, point)) return false;
  if (slot->wantsTarget && slot->state.target == CrowdAgentState::Target::kValid && ref == slot->goalRef &&
      glm::distance(point, slot->goal) <= kSameTarget) {
    // The same goal again: keep the path and its distance rather than plan it anew.
    slot->requested = target;
    agent.destination_ = target;
    return true;
  }
  if (!Request(*slot, ref, point)) return false;
  slot->goalRef = ref;
  slot->goal = point;
  slot->wantsTarget = true;
  slot->requested = target;
  agent.destination_ = target;
  agent.ClearPathState();
  agent.pathPending_ = true;
  return true;
}

void AgentCrowd::ResetPath(NavAgent& agent) {
  Slot* slot = Find(agent);
  if (!slot) return;
  if (slot->index >= 0 && attached_) {
    backend_.ResetMoveTarget(slot->index);
    slot->state.target = CrowdAgentState::Target::kNone;
  }
  slot->wantsTarget = false;
  agent.ClearPathState();
}

bool AgentCrowd::Warp(NavAgent& agent, vec3 position) {
  Slot* slot = Find(agent);
  agent.transform().SetPosition(position);
  if (!slot) return false;
  Leave(*slot);
  slot->wantsTarget = false;
  agent.ClearPathState();
  agent.velocity_ = vec3(0.0f);
  if (!Enter(*slot) || !slot->state.walking) return false;
  const vec3 meshPos = slot->state.position;
  agent.transform().SetPosition(meshPos - vec3(0.0f, mesh_->surfaceLift(), 0.0f));
  slot->lastObjectPos = agent.transform().position();
  slot->lastCrowdPos = meshPos;
  return true;
}

CrowdAgentParams AgentCrowd::BrakingParams(Slot& slot) {
  NavAgent& agent = *slot.agent;
  const CrowdAgentState& ag = slot.state;
  const float stopping = std::max(agent.stoppingDistance, kArrivalTolerance);
  const float acceleration = std::max(agent.acceleration, 0.0f);
  float speed = std::max(agent.speed, 0.0f);
  bool nearGoal = false;
  if (agent.stopped_) {
    speed = 0.0f;
  } else if (agent.hasPath_) {
    const float straightIn = stopping + std::max(kStraightInDistance, agent.speed * kStraightInSeconds);
    const float braking = acceleration > 0.0f ? stopping + speed * speed / (2.0f * acceleration) : straightIn;
    // A path is never shorter than the straight line to its end: far from it, the agent neither
    // brakes nor heads straight in, and its length need not be measured.
    if (glm::distance(ag.position, ag.pathTarget) < std::max(straightIn, braking) + kBrakingMargin) {
      Measure(slot);
      const float remaining = agent.remainingDistance_;
      // Brake so as to come to rest at the stopping distance: v^2 = 2 a s.
      const float gap = remaining - stopping;
      speed = gap <= 0.0f ? 0.0f : std::min(speed, std::sqrt(2.0f * acceleration * gap));
      nearGoal = remaining < straightIn;
    }
  }
  // With nobody about it follows its corridor without velocity sampling, which only steers round
  // others well: walls it takes for things to avoid, crawling along them and at a goal by one.
  // In a crowd it keeps sampling, or the ones pressing in would walk into each other.
  const bool alone = ag.neighbours == 0;
  float topSpeed = speed;
  if (alone && nearGoal && speed > 0.0f && ag.endInSight) {
    // Detour scales the speed down within two radii of the path's end; undo that, so the braking
    // above alone decides how the agent comes to rest.
    const float slowDown = CrowdRadius(agent) * 2.0f;
    const float toEnd = Distance2D(ag.position, ag.lastCorner);
    topSpeed = speed / std::clamp(toEnd / slowDown, kMinDetourSlowDown, 1.0f);
  }
  return Params(agent, topSpeed, !alone);
}

void AgentCrowd::Measure(Slot& slot) {
  NavAgent* agent = slot.agent.get();
  if (!agent || !agent->distanceUnmeasured_) return;
  agent->distanceUnmeasured_ = false;
  float length = 0.0f;
  // A corridor crossing a tile rebuilt since cannot be measured; it keeps the last length.
  if (slot.index >= 0 && attached_ && backend_.PathLength(slot.index, length)) agent->remainingDistance_ = length;
}

void AgentCrowd::MeasureRemaining(const NavAgent& agent) {
  if (Slot* slot = Find(agent)) Measure(*slot);
}

bool AgentCrowd::RemainingExceeds(const NavAgent& agent, float range) {
  Slot* slot = Find(agent);
  if (slot && agent.distanceUnmeasured_ && slot->index >= 0 && attached_) {
    // The straight path runs from where the agent stands to the corridor's target, so it is never
    // shorter than the line between them; left unmeasured, a later read measures the same corridor.
    // A corridor over a rebuilt tile is measured only up to that tile, so it gets no shortcut.
    const CrowdAgentState& ag = slot->state;
    if (glm::distance(ag.position, ag.pathTarget) > range + kLengthBoundSlack && backend_.CorridorIntact(slot->index))
      return true;
    Measure(*slot);
  }
  return agent.remainingDistance_ > range;
}

void AgentCrowd::MeasureAll() {
  for (Slot& s : slots_) Measure(s);
}

void AgentCrowd::ReadBack(Slot& slot, float dt) {
  NavAgent& agent = *slot.agent;
  const CrowdAgentState& ag = slot.state;
  const float lift = mesh_->surfaceLift();
  const vec3 meshPos = ag.position;
  agent.onNavMesh_ = ag.walking;
  Transform& transform = agent.transform();
  if (glm::distance(meshPos, slot.lastCrowdPos) > kWriteTolerance) {
    transform.SetPosition(meshPos - vec3(0.0f, lift, 0.0f));
    slot.lastObjectPos = transform.position();
  }
  slot.lastCrowdPos = meshPos;

  agent.velocity_ = ag.velocity;
  vec3 flat(ag.velocity.x, 0.0f, ag.velocity.z);
  if (glm::length(flat) > kTurnMinSpeed && agent.angularSpeed > 0.0f) {
    quat facing = math::LookRotation(flat, math::kUp);
    transform.SetRotation(math::RotateTowards(transform.rotation(), facing, agent.angularSpeed * dt));
  }

  switch (ag.target) {
    case CrowdAgentState::Target::kValid: {
      if (ag.lastPoly != slot.crowdRef && ag.lastPoly != slot.checkedEnd) {
        // The crowd's plan stops short of what it was asked for (cut off, or re-planned round a
        // new obstacle): walk to the reachable point truly closest to the goal instead.
        slot.checkedEnd = ag.lastPoly;
        Retarget(slot);
      }
      // Measured when it is read.
      agent.distanceUnmeasured_ = true;
      agent.pathPending_ = false;
      agent.hasPath_ = true;
      agent.pathEnd_ = ag.pathTarget - vec3(0.0f, lift, 0.0f);
      break;
    }
    case CrowdAgentState::Target::kPending:
      // A first plan reads 0 until it is known; a re-plan keeps the last distance.
      agent.pathPending_ = !ag.replanning;
      break;
    case CrowdAgentState::Target::kFailed:
      if (slot.wantsTarget) {
        log_.Warning("Navmesh: no path for agent on '" + agent.gameObject().name() + "'");
        slot.wantsTarget = false;
      }
      agent.ClearPathState();
      break;
    case CrowdAgentState::Target::kNone:
      agent.ClearPathState();
      break;
  }
}

void AgentCrowd::Step(float dt) {
  std::erase_if(slots_, [this](Slot& s) {
    if (s.agent) return false;
    Leave(s);
    return true;
  });
  if (!attached_ || slots_.empty()) return;
  if (mesh_->version() != meshVersion_) {
    meshVersion_ = mesh_->version();
    OnMeshChanged();
  }
  for (Slot& s : slots_) {
    if (Enter(s)) SyncMoved(s);
  }
  // After every entry: a crowd that grew for a newcomer has given the others new indices.
  indices_.clear();
  params_.clear();
  for (Slot& s : slots_) {
    if (s.index < 0) continue;
    indices_.push_back(s.index);
    params_.push_back(BrakingParams(s));
  }
  backend_.SetAgentParams(indices_, params_);
  backend_.UpdateCrowd(dt);
  indices_.clear();
  for (const Slot& s : slots_) {
    if (s.index >= 0) indices_.push_back(s.index);
  }
  states_.resize(indices_.size());
  backend_.ReadAgents(indices_, states_);
  std::size_t next = 0;
  for (Slot& s : slots_) {
    if (s.index < 0) continue;
    s.state = states_[next++];
    ReadBack(s, dt);
  }
}

}  // namespace engine

#include "engine/nav/agent_crowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/tiled_navmesh.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Detour's neighbour grid has cells of three max radii and takes only the first 32 agents it finds
// there: small cells and a short look-around keep an agent's true neighbours among them in a throng.
constexpr float kMaxAgentRadius = 0.75f;
constexpr int kMaxCorners = 256;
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

vec3 ToVec(const float* p) {
  return {p[0], p[1], p[2]};
}

// The radius the crowd is given; Detour's slow-down near a path's end scales with it too.
float CrowdRadius(const NavAgent& agent) {
  return std::clamp(agent.radius, 0.05f, kMaxAgentRadius);
}

}  // namespace

AgentCrowd::AgentCrowd(Log& log) : log_(log), corners_(kMaxCorners * 3) {}

AgentCrowd::~AgentCrowd() = default;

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
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(capacity, kMaxAgentRadius, mesh_->navMesh())) {
    log_.Error("Navmesh: could not make a crowd of " + std::to_string(capacity) + " agents");
    crowd_.reset();
    return false;
  }
  capacity_ = capacity;
  *crowd_->getEditableFilter(0) = mesh_->filter();

  // The four avoidance grades, from coarse to fine velocity sampling.
  struct Grade {
    unsigned char divs;
    unsigned char rings;
    unsigned char depth;
  };
  constexpr Grade kGrades[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    params.adaptiveDivs = kGrades[i].divs;
    params.adaptiveRings = kGrades[i].rings;
    params.adaptiveDepth = kGrades[i].depth;
    crowd_->setObstacleAvoidanceParams(i, &params);
  }
  return true;
}

void AgentCrowd::Attach(TiledNavMesh& mesh) {
  Detach();
  mesh_ = &mesh;
  meshVersion_ = mesh.version();
  if (!mesh.built() || !CreateCrowd(capacity_)) return;
  for (Slot& s : slots_) Enter(s);
}

void AgentCrowd::Detach() {
  crowd_.reset();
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
    slots_[i].index = -1;
  }
  if (!CreateCrowd(capacity_ * 2)) return;
  for (std::size_t i : inside) Enter(slots_[i]);
}

dtCrowdAgentParams AgentCrowd::Params(const NavAgent& agent, float maxSpeed, bool avoid) const {
  dtCrowdAgentParams p{};
  p.radius = CrowdRadius(agent);
  p.height = std::max(agent.height, 0.1f);
  p.maxAcceleration = std::max(agent.acceleration, 0.0f);
  p.maxSpeed = std::max(maxSpeed, 0.0f);
  p.collisionQueryRange = p.radius * kCollisionRangeRadii;
  p.pathOptimizationRange = p.radius * kPathOptimizationRadii;
  p.separationWeight = kSeparationWeight;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  // Sampling with a top speed of 0 divides by it.
  if (avoid && agent.avoidance != NavAvoidance::kNone && p.maxSpeed > 0.0f) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(agent.avoidance) - 1);
  }
  p.queryFilterType = 0;
  return p;
}

bool AgentCrowd::Enter(Slot& slot) {
  if (slot.index >= 0) return true;
  NavAgent* agent = slot.agent.get();
  if (!crowd_ || !agent) return false;
  vec3 objectPos = agent->transform().position();
  vec3 meshPos = objectPos + vec3(0.0f, mesh_->surfaceLift(), 0.0f);
  dtCrowdAgentParams params = Params(*agent, agent->speed, true);
  int index = crowd_->addAgent(&meshPos.x, &params);
  if (index < 0) {
    Grow();
    if (!crowd_) return false;
    index = crowd_->addAgent(&meshPos.x, &params);
    if (index < 0) return false;
  }
  slot.index = index;
  slot.lastObjectPos = objectPos;
  slot.lastCrowdPos = meshPos;  // the snap onto the mesh is written back at the next step
  const dtCrowdAgent* ag = crowd_->getAgent(index);
  agent->onNavMesh_ = ag->state == DT_CROWDAGENT_STATE_WALKING;
  if (slot.wantsTarget && !RequestTarget(slot)) {
    slot.wantsTarget = false;
    agent->ClearPathState();
  }
  return true;
}

void AgentCrowd::Leave(Slot& slot) {
  if (slot.index >= 0 && crowd_) crowd_->removeAgent(slot.index);
  slot.index = -1;
}

bool AgentCrowd::Request(Slot& slot, dtPolyRef ref, vec3 point) {
  if (!crowd_->requestMoveTarget(slot.index, ref, &point.x)) return false;
  slot.crowdRef = ref;
  slot.crowdTarget = point;
  slot.checkedEnd = 0;
  return true;
}

bool AgentCrowd::FindGoal(vec3 target, dtPolyRef& ref, vec3& point) const {
  return mesh_->FindNearest(target, vec3(mesh_->settings().destinationSearch), ref, point);
}

bool AgentCrowd::RequestTarget(Slot& slot) {
  if (!FindGoal(slot.requested, slot.goalRef, slot.goal)) return false;
  return Request(slot, slot.goalRef, slot.goal);
}

void AgentCrowd::Retarget(Slot& slot) {
  const dtCrowdAgent* ag = crowd_->getAgent(slot.index);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING || !slot.goalRef) return;
  std::vector<dtPolyRef> polys;
  vec3 end;
  const vec3 from = ToVec(ag->npos);
  bool reachable = mesh_->ClosestReachable(ag->corridor.getFirstPoly(), from, slot.goalRef, slot.goal, polys, end);
  if (polys.empty()) return;
  dtPolyRef endRef = reachable ? slot.goalRef : polys.back();
  if (endRef == slot.crowdRef && glm::distance(end, slot.crowdTarget) <= kRetargetTolerance) return;
  Request(slot, endRef, end);
}

void AgentCrowd::OnMeshChanged() {
  // The way to a cut-off goal may have opened, or a reachable one closed: look again.
  for (Slot& s : slots_) {
    if (s.index < 0 || !s.wantsTarget) continue;
    dtPolyRef goalRef = 0;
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
  if (!slot || !crowd_ || !Enter(*slot)) return false;
  SyncMoved(*slot);
  if (slot->index < 0) return false;
  if (crowd_->getAgent(slot->index)->state != DT_CROWDAGENT_STATE_WALKING) {
    // Maybe the mesh under it has appeared since it entered.
    Leave(*slot);
    if (!Enter(*slot) || crowd_->getAgent(slot->index)->state != DT_CROWDAGENT_STATE_WALKING) return false;
  }
  const dtCrowdAgent* ag = crowd_->getAgent(slot->index);
  dtPolyRef ref = 0;
  vec3 point;
  if (!FindGoal(target, ref, point)) return false;
  if (slot->wantsTarget && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ref == slot->goalRef &&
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
  agent.remainingDistance_ = 0.0f;
  agent.pathPending_ = true;
  agent.hasPath_ = false;
  return true;
}

void AgentCrowd::ResetPath(NavAgent& agent) {
  Slot* slot = Find(agent);
  if (!slot) return;
  if (slot->index >= 0 && crowd_) crowd_->resetMoveTarget(slot->index);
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
  if (!Enter(*slot)) return false;
  const dtCrowdAgent* ag = crowd_->getAgent(slot->index);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
  vec3 meshPos = ToVec(ag->npos);
  agent.transform().SetPosition(meshPos - vec3(0.0f, mesh_->surfaceLift(), 0.0f));
  slot->lastObjectPos = agent.transform().position();
  slot->lastCrowdPos = meshPos;
  return true;
}

void AgentCrowd::PushParams(Slot& slot) {
  const NavAgent& agent = *slot.agent;
  const dtCrowdAgent* ag = crowd_->getAgent(slot.index);
  const float stopping = std::max(agent.stoppingDistance, kArrivalTolerance);
  float speed = std::max(agent.speed, 0.0f);
  bool nearGoal = false;
  if (agent.stopped_) {
    speed = 0.0f;
  } else if (agent.hasPath_) {
    // Brake so as to come to rest at the stopping distance: v^2 = 2 a s.
    float gap = agent.remainingDistance_ - stopping;
    speed = gap <= 0.0f ? 0.0f : std::min(speed, std::sqrt(2.0f * std::max(agent.acceleration, 0.0f) * gap));
    // Close to its goal, with nobody about, it heads straight in: velocity sampling would take a
    // wall at the goal for something to avoid and crawl the last metres. In a crowd it keeps
    // sampling, or the ones pressing in would walk into each other.
    nearGoal = agent.remainingDistance_ < stopping + std::max(kStraightInDistance, agent.speed * kStraightInSeconds);
  }
  const bool straightIn = nearGoal && ag->nneis == 0;
  float topSpeed = speed;
  if (straightIn && speed > 0.0f && ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    // Detour scales the speed down within two radii of the path's end; undo that, so the braking
    // above alone decides how the agent comes to rest.
    const float slowDown = CrowdRadius(agent) * 2.0f;
    const float toEnd = dtVdist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]);
    topSpeed = speed / std::clamp(toEnd / slowDown, kMinDetourSlowDown, 1.0f);
  }
  dtCrowdAgentParams params = Params(agent, topSpeed, !straightIn);
  crowd_->updateAgentParameters(slot.index, &params);
}

bool AgentCrowd::PathLength(const dtCrowdAgent& ag, float& length) {
  const dtPathCorridor& corridor = ag.corridor;
  const int polys = corridor.getPathCount();
  if (polys == 0) return false;
  int count = 0;
  dtStatus status = crowd_->getNavMeshQuery()->findStraightPath(
      ag.npos, corridor.getTarget(), corridor.getPath(), polys, corners_.data(), nullptr, nullptr, &count, kMaxCorners);
  if (dtStatusFailed(status) || count == 0) return false;
  float total = dtVdist(ag.npos, corners_.data());
  for (int i = 1; i < count; ++i) total += dtVdist(&corners_[(i - 1) * 3], &corners_[i * 3]);
  if (status & DT_BUFFER_TOO_SMALL) total += dtVdist(&corners_[(count - 1) * 3], corridor.getTarget());
  length = total;
  return true;
}

void AgentCrowd::ReadBack(Slot& slot, float dt) {
  NavAgent& agent = *slot.agent;
  const dtCrowdAgent* ag = crowd_->getAgent(slot.index);
  const float lift = mesh_->surfaceLift();
  vec3 meshPos = ToVec(ag->npos);
  agent.onNavMesh_ = ag->state == DT_CROWDAGENT_STATE_WALKING;
  Transform& transform = agent.transform();
  if (glm::distance(meshPos, slot.lastCrowdPos) > kWriteTolerance) {
    transform.SetPosition(meshPos - vec3(0.0f, lift, 0.0f));
    slot.lastObjectPos = transform.position();
  }
  slot.lastCrowdPos = meshPos;

  vec3 velocity = ToVec(ag->vel);
  agent.velocity_ = velocity;
  vec3 flat(velocity.x, 0.0f, velocity.z);
  if (glm::length(flat) > kTurnMinSpeed && agent.angularSpeed > 0.0f) {
    quat facing = math::LookRotation(flat, math::kUp);
    transform.SetRotation(math::RotateTowards(transform.rotation(), facing, agent.angularSpeed * dt));
  }

  switch (ag->targetState) {
    case DT_CROWDAGENT_TARGET_VALID: {
      dtPolyRef end = ag->corridor.getLastPoly();
      if (end != slot.crowdRef && end != slot.checkedEnd) {
        // The crowd's plan stops short of what it was asked for (cut off, or re-planned round a
        // new obstacle): walk to the reachable point truly closest to the goal instead.
        slot.checkedEnd = end;
        Retarget(slot);
      }
      float length = 0.0f;
      // A corridor crossing a tile rebuilt this step cannot be measured; keep the last length.
      if (PathLength(*ag, length)) agent.remainingDistance_ = length;
      agent.pathPending_ = false;
      agent.hasPath_ = true;
      agent.pathEnd_ = ToVec(ag->corridor.getTarget()) - vec3(0.0f, lift, 0.0f);
      break;
    }
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
      // A first plan reads 0 until it is known; a re-plan keeps the last distance.
      agent.pathPending_ = !ag->targetReplan;
      break;
    case DT_CROWDAGENT_TARGET_FAILED:
      if (slot.wantsTarget) {
        log_.Warning("Navmesh: no path for agent on '" + agent.gameObject().name() + "'");
        slot.wantsTarget = false;
      }
      agent.ClearPathState();
      break;
    default:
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
  if (!crowd_ || slots_.empty()) return;
  if (mesh_->version() != meshVersion_) {
    meshVersion_ = mesh_->version();
    OnMeshChanged();
  }
  for (Slot& s : slots_) {
    if (!Enter(s)) continue;
    SyncMoved(s);
    if (s.index >= 0) PushParams(s);
  }
  crowd_->update(dt, nullptr);
  for (Slot& s : slots_) {
    if (s.index >= 0) ReadBack(s, dt);
  }
}

}  // namespace engine

/*
 * Steers the registered agents with a Detour crowd reached through recast_bridge, keeping one Slot
 * per agent that links it to its crowd index and remembers its destination. Step drives the cycle:
 * slots of dead agents go, goals are looked up again if the mesh version changed, moved objects
 * re-enter, settings are pushed, the crowd advances, and the results are read back. Attach must
 * have made a crowd before an agent can enter it; until then slots only wait. Object positions lie
 * surfaceLift() below mesh positions, so heights are converted on the way in and out.
 */
#include "engine/nav/web/agent_crowd.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Detour's values, as engine/nav/agent_crowd.cpp uses them.
constexpr int kStateWalking = 1;  // DT_CROWDAGENT_STATE_WALKING
constexpr int kTargetFailed = 1;  // DT_CROWDAGENT_TARGET_*
constexpr int kTargetValid = 2;
constexpr int kTargetRequesting = 3;
constexpr int kTargetWaitingForQueue = 4;
constexpr int kTargetWaitingForPath = 5;
constexpr int kStraightPathEnd = 2;            // DT_STRAIGHTPATH_END
constexpr unsigned kFailure = 1u << 31;        // DT_FAILURE
constexpr unsigned kBufferTooSmall = 1u << 4;  // DT_BUFFER_TOO_SMALL
constexpr int kAnticipateTurns = 1;            // DT_CROWD_* update flags
constexpr int kObstacleAvoidance = 2;
constexpr int kSeparation = 4;
constexpr int kOptimizeVisibility = 8;
constexpr int kOptimizeTopology = 16;

// The same tuning as the native crowd (engine/nav/agent_crowd.cpp says why).
constexpr float kMaxAgentRadius = 0.75f;
// Corners, not floats: the buffer holds 768 floats. A longer path is cut off, and PathLength then
// adds a straight line to the target.
constexpr int kMaxCorners = 256;
constexpr float kMovedTolerance = 1e-3f;
constexpr float kWriteTolerance = 1e-5f;
constexpr float kSameTarget = 1e-3f;
constexpr float kRetargetTolerance = 0.05f;
constexpr float kStraightInDistance = 2.0f;
constexpr float kStraightInSeconds = 1.5f;
constexpr float kArrivalTolerance = 0.02f;
// Caps the speed boost in PushParams at 20 times, since the speed is divided by a factor no
// smaller than this.
constexpr float kMinDetourSlowDown = 0.05f;
constexpr float kTurnMinSpeed = 0.2f;
constexpr float kSeparationWeight = 2.0f;
constexpr float kCollisionRangeRadii = 4.0f;
constexpr float kPathOptimizationRadii = 30.0f;
// The four avoidance grades, from coarse to fine velocity sampling: divisions, rings, depth.
constexpr std::array<int, 12> kGrades = {5, 2, 1, 5, 2, 2, 7, 2, 3, 7, 3, 3};

// Detour's dtVdist and dtVdist2D, step for step, so lengths round as natively.
float Dist(const float* a, const float* b) {
  const float dx = b[0] - a[0];
  const float dy = b[1] - a[1];
  const float dz = b[2] - a[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Height is ignored because Detour measures its slow-down near the path's end on the ground plane,
// and PushParams has to undo the same figure.
float Dist2D(vec3 a, vec3 b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The upper bound is the radius the crowd was created for, so an agent of radius 1 steers as 0.75.
// The lower bound also keeps the slow-down distance in PushParams from being zero, as it is a
// divisor there.
float CrowdRadius(const NavAgent& agent) {
  return std::clamp(agent.radius, 0.05f, kMaxAgentRadius);
}

}  // namespace

// The pointer goes into slots_, so it is good only until a slot is added or erased.
AgentCrowd::Slot* AgentCrowd::Find(const NavAgent& agent) {
  for (Slot& s : slots_) {
    if (s.agent.get() == &agent) return &s;
  }
  return nullptr;
}

void AgentCrowd::Add(NavAgent& agent) {
  // A second slot for the same agent would put it into the crowd twice.
  if (Find(agent)) return;
  Slot slot;
  slot.agent = Ref<NavAgent>(agent);
  slots_.push_back(slot);
}

void AgentCrowd::Remove(NavAgent& agent) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [&agent](const Slot& s) { return s.agent.get() == &agent; });
  if (it == slots_.end()) return;
  // Must precede the erase: the slot holds the only record of the crowd index, and the crowd agent
  // would stay behind without it.
  Leave(*it);
  slots_.erase(it);
  agent.ClearPathState();
  agent.velocity_ = vec3(0.0f);
  agent.onNavMesh_ = false;
}

bool AgentCrowd::CreateCrowd(int capacity) {
  recast_bridge::CreateCrowd(capacity, kMaxAgentRadius, kGrades);
  capacity_ = capacity;
  attached_ = true;
  return true;
}

void AgentCrowd::Attach(const NavSettings& settings, unsigned meshVersion) {
  // Also resets each slot's index to -1; Enter returns early for a slot that still has one and
  // would not add it to the new crowd.
  Detach();
  settings_ = settings;
  meshVersion_ = meshVersion;
  corners_.resize(kMaxCorners * 3);
  if (!CreateCrowd(capacity_)) return;
  for (Slot& s : slots_) Enter(s);
}

// wantsTarget and requested are left alone, which is what lets Enter ask for the destination again
// later.
void AgentCrowd::Detach() {
  if (attached_) recast_bridge::DestroyCrowd();
  attached_ = false;
  for (Slot& s : slots_) {
    s.index = -1;
    if (NavAgent* a = s.agent.get()) a->onNavMesh_ = false;
  }
}

// Moves to a crowd of twice the capacity, 64 to 128 for instance. The old indexes mean nothing
// there, so each agent that was inside enters again, in slot order. The slot whose failed entry
// led here still has index -1 and is not among them; Enter adds it afterwards.
void AgentCrowd::Grow() {
  std::vector<std::size_t> inside;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].index >= 0) inside.push_back(i);
    slots_[i].index = -1;
  }
  if (!CreateCrowd(capacity_ * 2)) return;
  for (std::size_t i : inside) Enter(slots_[i]);
}

// Ranges scale with the clamped radius: 0.5 gives a collision query range of 2 and a path
// optimization range of 15. The caller passes the top speed separately because PushParams may
// brake it or raise it above the agent's own setting.
recast_bridge::AgentParams AgentCrowd::Params(const NavAgent& agent, float maxSpeed, bool avoid) const {
  recast_bridge::AgentParams p;
  p.radius = CrowdRadius(agent);
  p.height = std::max(agent.height, 0.1f);
  p.maxAcceleration = std::max(agent.acceleration, 0.0f);
  p.maxSpeed = std::max(maxSpeed, 0.0f);
  p.collisionQueryRange = p.radius * kCollisionRangeRadii;
  p.pathOptimizationRange = p.radius * kPathOptimizationRadii;
  p.separationWeight = kSeparationWeight;
  p.updateFlags = kAnticipateTurns | kOptimizeVisibility | kOptimizeTopology | kSeparation;
  if (avoid && agent.avoidance != NavAvoidance::kNone && p.maxSpeed > 0.0f) {
    p.updateFlags |= kObstacleAvoidance;
    // The enum counts kNone as a value while the crowd's grades start at 0, hence the minus one;
    // kNone has been ruled out above.
    p.obstacleAvoidanceType = static_cast<int>(agent.avoidance) - 1;
  }
  return p;
}

// Puts the slot's agent into the crowd at its object's position, or does nothing if it is already
// there. On false the index is still -1, and Step tries again each time.
bool AgentCrowd::Enter(Slot& slot) {
  if (slot.index >= 0) return true;
  NavAgent* agent = slot.agent.get();
  if (!attached_ || !agent) return false;
  vec3 objectPos = agent->transform().position();
  vec3 meshPos = objectPos + vec3(0.0f, surfaceLift(), 0.0f);
  const recast_bridge::AgentParams params = Params(*agent, agent->speed, true);
  int index = recast_bridge::AddAgent(meshPos, params);
  // A negative index is taken as a full crowd: grow once and retry, then give up.
  if (index < 0) {
    Grow();
    if (!attached_) return false;
    index = recast_bridge::AddAgent(meshPos, params);
    if (index < 0) return false;
  }
  slot.index = index;
  slot.lastObjectPos = objectPos;
  slot.lastCrowdPos = meshPos;  // the snap onto the mesh is written back at the next step
  agent->onNavMesh_ = recast_bridge::ReadAgent(index).state == kStateWalking;
  // A destination kept from before a Leave or Detach is asked for again here. If no walkable point
  // is near it any more, it is dropped so that the agent does not seem to be travelling.
  if (slot.wantsTarget && !RequestTarget(slot)) {
    slot.wantsTarget = false;
    agent->ClearPathState();
  }
  return true;
}

void AgentCrowd::Leave(Slot& slot) {
  if (slot.index >= 0 && attached_) recast_bridge::RemoveAgent(slot.index);
  slot.index = -1;
}

// The slot changes only when the crowd accepts the request. Clearing checkedEnd lets ReadBack
// examine the end of the new path even if it is a polygon it has seen before.
bool AgentCrowd::Request(Slot& slot, PolyRef ref, vec3 point) {
  if (!recast_bridge::RequestMoveTarget(slot.index, ref, point)) return false;
  slot.crowdRef = ref;
  slot.crowdTarget = point;
  slot.checkedEnd = 0;
  return true;
}

bool AgentCrowd::FindGoal(vec3 target, PolyRef& ref, vec3& point) const {
  const vec3 lifted = target + vec3(0.0f, surfaceLift(), 0.0f);
  return recast_bridge::NearestPoly(lifted, vec3(settings_.destinationSearch), ref, point);
}

bool AgentCrowd::RequestTarget(Slot& slot) {
  // Starts from the requested position rather than the stored goalRef, because a polygon reference
  // belongs to the mesh it was found on.
  if (!FindGoal(slot.requested, slot.goalRef, slot.goal)) return false;
  return Request(slot, slot.goalRef, slot.goal);
}

// Points the crowd at the goal if it can be reached, else at the closest point on the last polygon
// of the partial path. The goal itself stays in the slot, so a later mesh change can lead back to
// it.
void AgentCrowd::Retarget(Slot& slot) {
  const recast_bridge::CrowdAgent ag = recast_bridge::ReadAgent(slot.index);
  if (ag.state != kStateWalking || !slot.goalRef) return;
  const std::vector<PolyRef> polys = recast_bridge::FindPath(ag.firstPoly, ag.npos, slot.goalRef, slot.goal);
  if (polys.empty()) return;
  // A search that cannot reach the goal still returns polygons, so only the last one tells whether
  // the path is complete.
  const bool reachable = polys.back() == slot.goalRef;
  vec3 end = slot.goal;
  // Cut off: the port has no node pool to search, so the walk ends where Detour's search did.
  if (!reachable && !recast_bridge::ClosestOnPoly(polys.back(), slot.goal, end)) return;
  const PolyRef endRef = reachable ? slot.goalRef : polys.back();
  // Asking for practically the same end again would restart the planning for nothing.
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
    // Slots already heading for the goal polygon are left to the crowd; with checkedEnd cleared,
    // ReadBack still catches a path that now falls short.
    if (s.crowdRef != s.goalRef) Retarget(s);
  }
}

void AgentCrowd::SyncMoved(Slot& slot) {
  NavAgent& agent = *slot.agent;
  vec3 objectPos = agent.transform().position();
  if (glm::distance(objectPos, slot.lastObjectPos) <= kMovedTolerance) return;
  // Placed by other code (a spawn, a teleport): re-enter there, keeping the destination.
  Leave(slot);
  // Entry can fail at the new place, which leaves the index at -1, so callers test it afterwards.
  Enter(slot);
}

bool AgentCrowd::SetDestination(NavAgent& agent, vec3 target) {
  Slot* slot = Find(agent);
  if (!slot || !attached_ || !Enter(*slot)) return false;
  SyncMoved(*slot);
  if (slot->index < 0) return false;
  if (recast_bridge::ReadAgent(slot->index).state != kStateWalking) {
    // Maybe the mesh under it has appeared since it entered.
    Leave(*slot);
    if (!Enter(*slot) || recast_bridge::ReadAgent(slot->index).state != kStateWalking) return false;
  }
  // Read only now, as the steps above may have given the slot another index.
  const recast_bridge::CrowdAgent ag = recast_bridge::ReadAgent(slot->index);
  PolyRef ref = 0;
  vec3 point;
  if (!FindGoal(target, ref, point)) return false;
  if (slot->wantsTarget && ag.targetState == kTargetValid && ref == slot->goalRef &&
      glm::distance(point, slot->goal) <= kSameTarget) {
    // The same goal again: keep the path and its distance rather than plan it anew.
    slot->requested = target;
    agent.destination_ = target;
    return true;
  }
  // Nothing in the slot or agent is touched before this succeeds, so a refused request leaves the
  // earlier destination standing.
  if (!Request(*slot, ref, point)) return false;
  slot->goalRef = ref;
  slot->goal = point;
  slot->wantsTarget = true;
  slot->requested = target;
  agent.destination_ = target;
  // Zero here means not yet measured; pathPending_ tells it apart from having arrived.
  agent.remainingDistance_ = 0.0f;
  agent.pathPending_ = true;
  agent.hasPath_ = false;
  return true;
}

void AgentCrowd::ResetPath(NavAgent& agent) {
  Slot* slot = Find(agent);
  if (!slot) return;
  if (slot->index >= 0 && attached_) recast_bridge::ResetMoveTarget(slot->index);
  // Without this, the next Enter would ask for the old destination again.
  slot->wantsTarget = false;
  agent.ClearPathState();
}

bool AgentCrowd::Warp(NavAgent& agent, vec3 position) {
  Slot* slot = Find(agent);
  // The object moves even if the agent has no slot or there is no mesh at the new place; the
  // return value tells only whether it stands on the mesh.
  agent.transform().SetPosition(position);
  if (!slot) return false;
  Leave(*slot);
  slot->wantsTarget = false;
  agent.ClearPathState();
  agent.velocity_ = vec3(0.0f);
  if (!Enter(*slot)) return false;
  const recast_bridge::CrowdAgent ag = recast_bridge::ReadAgent(slot->index);
  if (ag.state != kStateWalking) return false;
  agent.transform().SetPosition(ag.npos - vec3(0.0f, surfaceLift(), 0.0f));
  // Recorded after the snap, or SyncMoved would take the correction for a move by other code and
  // re-enter the agent.
  slot->lastObjectPos = agent.transform().position();
  slot->lastCrowdPos = ag.npos;
  return true;
}

void AgentCrowd::PushParams(Slot& slot) {
  const NavAgent& agent = *slot.agent;
  const recast_bridge::CrowdAgent ag = recast_bridge::ReadAgent(slot.index);
  // Even a stopping distance of 0 leaves 0.02 of slack, so the speed reaches zero just before the
  // exact end.
  const float stopping = std::max(agent.stoppingDistance, kArrivalTolerance);
  float speed = std::max(agent.speed, 0.0f);
  bool nearGoal = false;
  if (agent.stopped_) {
    speed = 0.0f;
  } else if (agent.hasPath_) {
    // Brake so as to come to rest at the stopping distance: v^2 = 2 a s.
    float gap = agent.remainingDistance_ - stopping;
    // With acceleration 8 and a gap of 1 the limit is sqrt(16) = 4, so an agent of speed 5 is
    // already braking. Inside the stopping distance the gap is negative and the root is never
    // taken.
    speed = gap <= 0.0f ? 0.0f : std::min(speed, std::sqrt(2.0f * std::max(agent.acceleration, 0.0f) * gap));
    nearGoal = agent.remainingDistance_ < stopping + std::max(kStraightInDistance, agent.speed * kStraightInSeconds);
  }
  // On the last stretch with no neighbours, avoidance is turned off so that its velocity sampling
  // cannot bend the approach.
  const bool straightIn = nearGoal && ag.nneis == 0;
  float topSpeed = speed;
  if (straightIn && speed > 0.0f && ag.ncorners > 0 && (ag.lastCornerFlags & kStraightPathEnd)) {
    // Undo Detour's slow-down within two radii of the path's end.
    const float slowDown = CrowdRadius(agent) * 2.0f;
    const float toEnd = Dist2D(ag.npos, ag.lastCorner);
    // For radius 0.5 the slow-down starts 1 unit out. At 0.5 units Detour would halve the speed,
    // so double is passed and the intended speed comes out.
    topSpeed = speed / std::clamp(toEnd / slowDown, kMinDetourSlowDown, 1.0f);
  }
  recast_bridge::UpdateAgent(slot.index, Params(agent, topSpeed, !straightIn));
}

// Sums the straight pieces from the agent through the corridor's corners. On false, length is
// untouched and ReadBack keeps the previous distance.
bool AgentCrowd::PathLength(int index, const recast_bridge::CrowdAgent& ag, float& length) {
  int count = 0;
  const unsigned status = recast_bridge::CorridorCorners(index, corners_, count);
  if (status == 0 || (status & kFailure) || count == 0) return false;
  float total = Dist(&ag.npos.x, corners_.data());
  for (int i = 1; i < count; ++i) total += Dist(&corners_[(i - 1) * 3], &corners_[i * 3]);
  if (status & kBufferTooSmall) total += Dist(&corners_[(count - 1) * 3], &ag.corridorTarget.x);
  length = total;
  return true;
}

void AgentCrowd::ReadBack(Slot& slot, float dt) {
  NavAgent& agent = *slot.agent;
  const recast_bridge::CrowdAgent ag = recast_bridge::ReadAgent(slot.index);
  const float lift = surfaceLift();
  const vec3 meshPos = ag.npos;
  agent.onNavMesh_ = ag.state == kStateWalking;
  Transform& transform = agent.transform();
  if (glm::distance(meshPos, slot.lastCrowdPos) > kWriteTolerance) {
    transform.SetPosition(meshPos - vec3(0.0f, lift, 0.0f));
    // Keeps the crowd's own write from looking like a teleport to SyncMoved in the next step.
    slot.lastObjectPos = transform.position();
  }
  slot.lastCrowdPos = meshPos;

  agent.velocity_ = ag.vel;
  vec3 flat(ag.vel.x, 0.0f, ag.vel.z);
  // At a crawl the direction of the velocity is mostly noise, so the facing is held.
  if (glm::length(flat) > kTurnMinSpeed && agent.angularSpeed > 0.0f) {
    quat facing = math::LookRotation(flat, math::kUp);
    transform.SetRotation(math::RotateTowards(transform.rotation(), facing, agent.angularSpeed * dt));
  }

  switch (ag.targetState) {
    case kTargetValid: {
      if (ag.lastPoly != slot.crowdRef && ag.lastPoly != slot.checkedEnd) {
        // The crowd's plan stops short of what it was asked for: walk to the closest point instead.
        slot.checkedEnd = ag.lastPoly;
        // Runs once per distinct path end, since checkedEnd was just set; otherwise a cut-off
        // agent would search for a path in every step.
        Retarget(slot);
      }
      float length = 0.0f;
      if (PathLength(slot.index, ag, length)) agent.remainingDistance_ = length;
      agent.pathPending_ = false;
      agent.hasPath_ = true;
      agent.pathEnd_ = ag.corridorTarget - vec3(0.0f, lift, 0.0f);
      break;
    }
    case kTargetRequesting:
    case kTargetWaitingForQueue:
    case kTargetWaitingForPath:
      // A replan of a path already being walked is not reported as pending.
      agent.pathPending_ = !ag.targetReplan;
      break;
    case kTargetFailed:
      if (slot.wantsTarget) {
        agent.world().log().Warning("Navmesh: no path for agent on '" + agent.gameObject().name() + "'");
        // Also limits the warning to one per failed request, as the state may stay failed for many
        // steps.
        slot.wantsTarget = false;
      }
      agent.ClearPathState();
      break;
    default:
      agent.ClearPathState();
      break;
  }
}

void AgentCrowd::Step(float dt, unsigned meshVersion) {
  // Comes before the early return so that slots of dead agents go even while there is no crowd.
  std::erase_if(slots_, [this](Slot& s) {
    if (s.agent) return false;
    Leave(s);
    return true;
  });
  if (!attached_ || slots_.empty()) return;
  if (meshVersion != meshVersion_) {
    meshVersion_ = meshVersion;
    OnMeshChanged();
  }
  for (Slot& s : slots_) {
    if (!Enter(s)) continue;
    SyncMoved(s);
    if (s.index >= 0) PushParams(s);
  }
  recast_bridge::UpdateCrowd(dt);
  // A second loop, because the update moves the agents together: all settings must be in before
  // it, and results exist only after it.
  for (Slot& s : slots_) {
    if (s.index >= 0) ReadBack(s, dt);
  }
}

}  // namespace engine

/*
 * Passes an agent's path requests to the world's NavSystem and answers distance queries from a
 * length cached on the agent. Resetting, measuring and disabling look the system up with GetSystem
 * and carry on when it is null.
 */
#include "engine/nav/nav_agent.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace engine {

bool NavAgent::SetDestination(vec3 target) {
  if (!isActiveAndEnabled()) {
    world().log().Warning("NavAgent on '" + gameObject().name() + "': SetDestination while inactive is ignored");
    return false;
  }
  return NavSystem::Of(world()).SetDestination(*this, target);
}

void NavAgent::ResetPath() {
  if (NavSystem* nav = world().GetSystem<NavSystem>()) nav->ResetPath(*this);
  ClearPathState();
}

bool NavAgent::Warp(vec3 position) {
  if (!isActiveAndEnabled()) {
    // The object moves to the exact position, not snapped to the mesh, so false here does not mean
    // it stayed put.
    transform().SetPosition(position);
    return false;
  }
  return NavSystem::Of(world()).Warp(*this, position);
}

float NavAgent::remainingDistance() const {
  if (distanceUnmeasured_) {
    if (NavSystem* nav = world().GetSystem<NavSystem>()) nav->MeasureRemaining(*this);
  }
  // The measurement arrives through this field; without a NavSystem the last stored length is
  // returned.
  return remainingDistance_;
}

bool NavAgent::RemainingDistanceExceeds(float range) const {
  if (distanceUnmeasured_) {
    if (NavSystem* nav = world().GetSystem<NavSystem>()) return nav->RemainingExceeds(*this, range);
  }
  // Strict comparison: a stored 2 against a range of 2 gives false.
  return remainingDistance_ > range;
}

void NavAgent::ClearPathState() {
  remainingDistance_ = 0.0f;
  // Otherwise the next read would ask for a measurement instead of returning the 0.
  distanceUnmeasured_ = false;
  pathPending_ = false;
  hasPath_ = false;
}

void NavAgent::OnEnable() {
  NavSystem::Of(world()).Register(*this);
}

void NavAgent::OnDisable() {
  if (NavSystem* nav = world().GetSystem<NavSystem>()) nav->Unregister(*this);
}

void NavAgent::DumpFields(FieldWriter& out) const {
  out.Float("speed", speed);
  out.Float("stoppingDistance", stoppingDistance);
  out.Vec3("destination", destination_);
  // Uses the getter, so a dump can trigger a measurement.
  out.Float("remainingDistance", remainingDistance());
  out.Bool("pathPending", pathPending_);
  out.Bool("isStopped", stopped_);
  out.Vec3("velocity", velocity_);
}

}  // namespace engine

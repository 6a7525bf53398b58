#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// How hard an agent looks for a way past other agents (more velocity samples cost more).
enum class NavAvoidance { kNone, kLow, kMedium, kGood, kHigh };

// Walks its object over the navmesh: a member of the world's Detour crowd while it is enabled and
// active. Each fixed step the crowd moves it, writes the object's position (on the floor, not the
// mesh) and turns it toward its velocity. Leaving the crowd (deactivated, disabled, destroyed)
// drops its path; it re-enters where its object then stands.
class NavAgent : public Component {
 public:
  float speed = 3.5f;             // world units per second
  float acceleration = 8.0f;      // units per second squared, for starting and braking
  float angularSpeed = 120.0f;    // degrees per second
  float stoppingDistance = 0.0f;  // it brakes to stand still this far along the path from the end
  float radius = 0.5f;            // spacing from other agents (at most 0.75); walls keep NavSettings::agentRadius
  float height = 2.0f;
  NavAvoidance avoidance = NavAvoidance::kGood;

  // Sends the agent to the walkable point nearest `target`. False when the agent or the target is
  // not near the navmesh; the previous path is then kept.
  bool SetDestination(vec3 target);
  // The point last passed to SetDestination.
  vec3 destination() const { return destination_; }
  // Forgets the path; the agent brakes to a stop.
  void ResetPath();

  // Length of the path still to walk, from the agent to the path's end, as the last fixed step
  // left it (measured when first read). 0 from SetDestination until the path is known; during a
  // re-plan it keeps its last value.
  float remainingDistance() const;
  // remainingDistance() > range, without measuring the path while the straight line to its end is
  // already longer than `range`.
  bool RemainingDistanceExceeds(float range) const;
  bool pathPending() const { return pathPending_; }
  bool hasPath() const { return hasPath_; }
  // Where the path ends: the destination, or the reachable point closest to it.
  vec3 pathEndPosition() const { return pathEnd_; }

  // A stopped agent brakes and stands, keeping its path and destination.
  void Stop() { stopped_ = true; }
  void Resume() { stopped_ = false; }
  void SetStopped(bool stopped) { stopped_ = stopped; }
  bool isStopped() const { return stopped_; }

  // Puts the agent (and its object) on the walkable point nearest `position`, without a path.
  bool Warp(vec3 position);

  vec3 velocity() const { return velocity_; }
  bool isOnNavMesh() const { return onNavMesh_; }

  void DumpFields(FieldWriter& out) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AgentCrowd;

  void ClearPathState();

  vec3 destination_{0.0f};
  vec3 pathEnd_{0.0f};
  vec3 velocity_{0.0f};
  float remainingDistance_ = 0.0f;
  bool distanceUnmeasured_ = false;  // the crowd has moved it since remainingDistance_ was measured
  bool pathPending_ = false;
  bool hasPath_ = false;
  bool stopped_ = false;
  bool onNavMesh_ = false;
};

}  // namespace engine

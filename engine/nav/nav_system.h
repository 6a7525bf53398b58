#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/core/world_system.h"
#include "engine/nav/nav_path.h"
#include "engine/nav/nav_settings.h"

namespace engine {

class NavAgent;
class NavObstacle;
class NavSurface;
class World;

// The navmesh and crowd of one World (Recast/Detour behind it: the library on desktops, its wasm
// port in browsers).
//
// Building: the mesh is built from every registered NavSurface and NavObstacle by Build(), which a
// level may call once it is laid out; otherwise it is built lazily, at the first fixed step or
// the first query or SetDestination that needs it. After that, surfaces and obstacles that appear,
// move, or go away are applied tile by tile at a fixed step, once they have held still for
// kSettleSteps steps (a desk popping in with a scale tween is carved at its final size).
//
// Each fixed step, after every FixedUpdate: obstacle and surface changes, then one crowd update of
// fixedDeltaTime for all agents, in the order they were enabled, then positions, facing and path
// state written back. Nothing depends on frame time, so a run with the same input replays exactly.
class NavSystem final : public WorldSystem {
 public:
  static constexpr int kSettleSteps = 5;

  explicit NavSystem(World& world);
  ~NavSystem() override;
  NavSystem(const NavSystem&) = delete;
  NavSystem& operator=(const NavSystem&) = delete;

  // The world's navigation system, added the first time it is asked for.
  static NavSystem& Of(World& world);

  // Takes effect with a full rebuild when the mesh is next needed.
  void SetSettings(const NavSettings& settings);
  const NavSettings& settings() const;

  // Builds the whole mesh now. False when there is no walkable surface.
  bool Build();
  bool built() const;
  int tileCount() const;
  // Milliseconds the last full build took.
  double lastBuildMilliseconds() const;

  // The walkable point nearest `point` within `maxDistance` (object height, on the floor).
  bool SamplePosition(vec3 point, float maxDistance, vec3& hit);
  NavPath CalculatePath(vec3 from, vec3 to);

  void FixedStep(World& world) override;

  // Registration, done by the components themselves when enabled and disabled.
  void Register(NavSurface& surface);
  void Unregister(NavSurface& surface);
  void Register(NavObstacle& obstacle);
  void Unregister(NavObstacle& obstacle);
  void Register(NavAgent& agent);
  void Unregister(NavAgent& agent);

  // Agent requests, made through NavAgent.
  bool SetDestination(NavAgent& agent, vec3 target);
  void ResetPath(NavAgent& agent);
  bool Warp(NavAgent& agent, vec3 position);
  // Measures the agent's remaining distance, which is left until it is read.
  void MeasureRemaining(const NavAgent& agent);
  // Whether the agent's remaining distance is more than `range`, measured only if need be.
  bool RemainingExceeds(const NavAgent& agent, float range);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

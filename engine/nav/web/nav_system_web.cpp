// NavSystem for the browser build: the same contract as the native one (engine/nav/nav_system.h),
// on the Recast/Detour of the JS bridge. A floor that appears, moves or goes rebuilds the whole
// mesh (levels are small); obstacles are carved tile by tile as natively.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/nav/web/agent_crowd.h"
#include "engine/nav/web/recast_bridge.h"

namespace engine {

namespace {

constexpr float kChangeTolerance = 0.01f;  // transform noise must not rebuild anything
constexpr float kAxisAlignedDegrees = 0.5f;

void Track(const NavBox& box, NavBox& seen, int& stableSteps) {
  if (!box.NearlyEquals(seen, kChangeTolerance)) {
    seen = box;
    stableSteps = 0;
  } else if (stableSteps < NavSystem::kSettleSteps) {
    ++stableSteps;
  }
}

}  // namespace

struct NavSystem::Impl {
  struct SurfaceEntry {
    Ref<NavSurface> surface;
    NavBox seen;
    NavBox applied;
    int stableSteps = 0;
    bool inMesh = false;
  };
  struct ObstacleEntry {
    Ref<NavObstacle> obstacle;
    NavBox seen;
    NavBox carvedBox;
    int stableSteps = 0;
    int box = 0;  // the tile-cache box; 0 while not carved
  };

  explicit Impl(World& w) : world(w) {}

  World& world;
  NavSettings settings;
  AgentCrowd crowd;
  std::vector<SurfaceEntry> surfaces;
  std::vector<ObstacleEntry> obstacles;
  bool built = false;
  bool needsBuild = false;
  bool surfacesChanged = false;
  int tiles = 0;
  double lastBuildMs = 0.0;
  bool warned = false;

  // Widened by the agent radius and reaching an agent's height below it, as the native mesh
  // carves; shrunk by half a cell, as a cell counts as blocked when its centre is inside.
  void Carve(ObstacleEntry& o) {
    const NavBox& b = o.seen;
    const float lengthX = glm::length(b.halfAxes[0]);
    const float lengthZ = glm::length(b.halfAxes[2]);
    float yaw = lengthZ >= lengthX ? std::atan2(b.halfAxes[2].x, b.halfAxes[2].z)
                                   : std::atan2(-b.halfAxes[0].z, b.halfAxes[0].x);
    float halfX = lengthX;
    float halfZ = lengthZ;
    const float quarterTurns = yaw / (glm::pi<float>() * 0.5f);
    const float nearest = std::round(quarterTurns);
    if (std::abs(quarterTurns - nearest) * 90.0f < kAxisAlignedDegrees) {
      if (static_cast<int>(nearest) % 2 != 0) std::swap(halfX, halfZ);
      yaw = 0.0f;
    }
    const float minY = b.Min().y - settings.agentHeight;
    const float maxY = b.Max().y + settings.maxClimb;
    const float grow = settings.agentRadius - settings.cellSize * 0.5f;
    const vec3 center(b.center.x, (minY + maxY) * 0.5f, b.center.z);
    const vec3 half(halfX + grow, (maxY - minY) * 0.5f, halfZ + grow);
    o.box = recast_bridge::AddBox(center, half, yaw);
    o.carvedBox = o.seen;
  }

  void Uncarve(ObstacleEntry& o) {
    if (o.box) recast_bridge::RemoveBox(o.box);
    o.box = 0;
  }

  bool Build() {
    auto start = std::chrono::steady_clock::now();
    crowd.Detach();
    for (ObstacleEntry& o : obstacles) o.box = 0;
    std::vector<NavBox> boxes;
    for (SurfaceEntry& s : surfaces) {
      s.seen = s.surface->WorldBox();
      s.applied = s.seen;
      s.inMesh = true;
      boxes.push_back(s.applied);
    }
    needsBuild = false;
    surfacesChanged = false;
    if (!recast_bridge::Available()) {
      if (!warned) world.log().Error("Navigation: the Recast/Detour bridge did not load; no navmesh");
      warned = true;
      built = false;
      return false;
    }
    tiles = recast_bridge::Build(settings, boxes);
    built = tiles > 0;
    if (built) {
      for (ObstacleEntry& o : obstacles) {
        o.seen = o.obstacle->WorldBox();
        Carve(o);
      }
      recast_bridge::Flush();
      crowd.Attach(settings);
    } else {
      recast_bridge::Clear();
    }
    lastBuildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (built) {
      char line[128];
      std::snprintf(line, sizeof line, "Navmesh: %d tiles, %zu obstacles, built in %.1f ms", tiles, obstacles.size(),
                    lastBuildMs);
      world.log().Debug(line);
    }
    return built;
  }

  void Drop() {
    crowd.Detach();
    recast_bridge::Clear();
    for (ObstacleEntry& o : obstacles) o.box = 0;
    built = false;
    tiles = 0;
  }

  void Look() {
    std::erase_if(surfaces, [this](const SurfaceEntry& s) {
      if (s.surface) return false;
      surfacesChanged = surfacesChanged || s.inMesh;
      return true;
    });
    std::erase_if(obstacles, [this](ObstacleEntry& o) {
      if (o.obstacle) return false;
      Uncarve(o);
      return true;
    });
    for (SurfaceEntry& s : surfaces) Track(s.surface->WorldBox(), s.seen, s.stableSteps);
    for (ObstacleEntry& o : obstacles) Track(o.obstacle->WorldBox(), o.seen, o.stableSteps);
  }

  void ApplySurfaceChanges() {
    for (const SurfaceEntry& s : surfaces) {
      bool settled = s.stableSteps >= kSettleSteps;
      if (settled && (!s.inMesh || !s.applied.NearlyEquals(s.seen, kChangeTolerance))) surfacesChanged = true;
    }
    if (!surfacesChanged) return;
    if (surfaces.empty()) {
      Drop();
      surfacesChanged = false;
      return;
    }
    Build();
  }

  void ApplyObstacleChanges() {
    bool changed = false;
    for (ObstacleEntry& o : obstacles) {
      if (o.box && !o.carvedBox.NearlyEquals(o.seen, kChangeTolerance)) {
        Uncarve(o);
        changed = true;
      }
      if (!o.box && o.stableSteps >= kSettleSteps) {
        Carve(o);
        changed = true;
      }
    }
    if (changed) {
      recast_bridge::Flush();
      crowd.OnMeshChanged();
    }
  }

  void Ready() {
    if (!built && needsBuild) Build();
    if (built) recast_bridge::Flush();
  }

  void Step() {
    Look();
    if (built) ApplySurfaceChanges();
    if (!built && needsBuild) Build();
    if (built) ApplyObstacleChanges();
    crowd.Step(world.time().fixedDeltaTime);
  }
};

NavSystem::NavSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

NavSystem::~NavSystem() {
  if (impl_->built) impl_->Drop();
}

NavSystem& NavSystem::Of(World& world) {
  if (NavSystem* existing = world.GetSystem<NavSystem>()) return *existing;
  return world.AddSystem<NavSystem>(world);
}

void NavSystem::SetSettings(const NavSettings& settings) {
  impl_->settings = settings;
  impl_->needsBuild = !impl_->surfaces.empty();
  if (impl_->built) impl_->Drop();
}

const NavSettings& NavSystem::settings() const {
  return impl_->settings;
}
bool NavSystem::Build() {
  return impl_->Build();
}
bool NavSystem::built() const {
  return impl_->built;
}
int NavSystem::tileCount() const {
  return impl_->tiles;
}
double NavSystem::lastBuildMilliseconds() const {
  return impl_->lastBuildMs;
}

bool NavSystem::SamplePosition(vec3 point, float maxDistance, vec3& hit) {
  impl_->Ready();
  if (!impl_->built) return false;
  const vec3 lift(0.0f, impl_->settings.cellHeight, 0.0f);
  vec3 nearest;
  if (!recast_bridge::Nearest(point + lift, vec3(maxDistance), nearest)) return false;
  nearest.y -= impl_->settings.cellHeight;
  if (glm::distance(nearest, point) > maxDistance) return false;
  hit = nearest;
  return true;
}

NavPath NavSystem::CalculatePath(vec3 from, vec3 to) {
  impl_->Ready();
  if (!impl_->built) return {};
  const vec3 lift(0.0f, impl_->settings.cellHeight, 0.0f);
  NavPath path = recast_bridge::Path(from + lift, to + lift, impl_->settings.destinationSearch);
  for (vec3& c : path.corners) c.y -= impl_->settings.cellHeight;
  return path;
}

void NavSystem::FixedStep(World&) {
  impl_->Step();
}

void NavSystem::Register(NavSurface& surface) {
  Impl::SurfaceEntry entry;
  entry.surface = Ref<NavSurface>(surface);
  entry.seen = surface.WorldBox();
  impl_->surfaces.push_back(entry);
  if (!impl_->built) impl_->needsBuild = true;
}

void NavSystem::Unregister(NavSurface& surface) {
  auto& list = impl_->surfaces;
  auto it = std::find_if(list.begin(), list.end(), [&surface](const auto& s) { return s.surface.get() == &surface; });
  if (it == list.end()) return;
  if (it->inMesh && impl_->built) impl_->surfacesChanged = true;
  list.erase(it);
  if (list.empty() && !impl_->built) impl_->needsBuild = false;
}

void NavSystem::Register(NavObstacle& obstacle) {
  Impl::ObstacleEntry entry;
  entry.obstacle = Ref<NavObstacle>(obstacle);
  entry.seen = obstacle.WorldBox();
  impl_->obstacles.push_back(entry);
}

void NavSystem::Unregister(NavObstacle& obstacle) {
  auto& list = impl_->obstacles;
  auto it =
      std::find_if(list.begin(), list.end(), [&obstacle](const auto& o) { return o.obstacle.get() == &obstacle; });
  if (it == list.end()) return;
  impl_->Uncarve(*it);
  list.erase(it);
}

void NavSystem::Register(NavAgent& agent) {
  impl_->crowd.Add(agent);
}
void NavSystem::Unregister(NavAgent& agent) {
  impl_->crowd.Remove(agent);
}

bool NavSystem::SetDestination(NavAgent& agent, vec3 target) {
  impl_->Ready();
  return impl_->crowd.SetDestination(agent, target);
}

void NavSystem::ResetPath(NavAgent& agent) {
  impl_->crowd.ResetPath(agent);
}

bool NavSystem::Warp(NavAgent& agent, vec3 position) {
  impl_->Ready();
  return impl_->crowd.Warp(agent, position);
}

}  // namespace engine

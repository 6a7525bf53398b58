#include "engine/nav/nav_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/agent_crowd.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_backend.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"

namespace engine {

namespace {

// Below this a surface or obstacle counts as unmoved: transform noise must not rebuild tiles.
constexpr float kChangeTolerance = 0.01f;

bool Overlaps(vec3 aMin, vec3 aMax, vec3 bMin, vec3 bMax) {
  return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.z <= bMax.z && aMax.z >= bMin.z;
}

// The bounds of the boxes added so far; empty until the first.
struct Area {
  bool any = false;
  vec3 min{0.0f};
  vec3 max{0.0f};

  void Add(const NavBox& box) {
    const vec3 lo = box.Min();
    const vec3 hi = box.Max();
    min = any ? glm::min(min, lo) : lo;
    max = any ? glm::max(max, hi) : hi;
    any = true;
  }
};

}  // namespace

struct NavSystem::Impl {
  // What a box was last worked out from; the same pose and fields give the same box.
  struct LookedAt {
    std::uint64_t poseVersion = 0;
    vec3 center{0.0f};
    vec3 size{0.0f};
    bool nearSeen = false;  // that box was within the tolerance of `seen` after the look
  };
  struct SurfaceEntry {
    Ref<NavSurface> surface;
    LookedAt looked;
    NavBox seen;     // as last looked at
    NavBox applied;  // as rasterised into the mesh
    int stableSteps = 0;
    bool inMesh = false;
  };
  struct ObstacleEntry {
    Ref<NavObstacle> obstacle;
    LookedAt looked;
    NavBox seen;
    NavBox carvedBox;
    int stableSteps = 0;
    bool carved = false;
    std::vector<std::uint32_t> pieces;
  };

  explicit Impl(World& w)
      : world(w), backend(MakeNavBackend(w.log())), mesh(*backend, w.log()), crowd(*backend, w.log()) {
    // A distance left to be measured is measured on the corridors it was left with.
    mesh.OnBeforeChange([this] { crowd.MeasureAll(); });
  }

  World& world;
  NavSettings settings;
  std::unique_ptr<NavBackend> backend;
  NavMesh mesh;
  AgentCrowd crowd;
  std::vector<SurfaceEntry> surfaces;
  std::vector<ObstacleEntry> obstacles;
  bool needsBuild = false;
  Area dirty;  // where surfaces left or changed since the mesh was built
  double lastBuildMs = 0.0;

  std::vector<NavBox> MeshSurfaces() const {
    std::vector<NavBox> boxes;
    for (const SurfaceEntry& s : surfaces) {
      if (s.inMesh) boxes.push_back(s.applied);
    }
    return boxes;
  }

  void Carve(ObstacleEntry& o) {
    o.pieces = mesh.AddObstacle(o.seen);
    o.carvedBox = o.seen;
    o.carved = true;
  }

  void Uncarve(ObstacleEntry& o) {
    if (o.carved) mesh.RemoveObstacle(o.pieces);
    o.pieces.clear();
    o.carved = false;
  }

  // The mesh is going, and the tile-cache pieces with it.
  void ForgetCarves() {
    for (ObstacleEntry& o : obstacles) {
      o.pieces.clear();
      o.carved = false;
    }
  }

  bool Build() {
    auto start = std::chrono::steady_clock::now();
    crowd.Detach();
    ForgetCarves();
    // Built from where things are now; a level places its pieces after adding their components.
    for (SurfaceEntry& s : surfaces) {
      s.seen = s.surface->WorldBox();
      s.applied = s.seen;
      s.inMesh = true;
    }
    for (ObstacleEntry& o : obstacles) o.seen = o.obstacle->WorldBox();
    needsBuild = false;
    dirty = {};
    bool ok = mesh.Build(settings, MeshSurfaces());
    if (ok) {
      // Everything there at build time is carved at once, still or not.
      for (ObstacleEntry& o : obstacles) Carve(o);
      mesh.Flush();
      crowd.Attach(mesh);
    }
    lastBuildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ok) {
      char line[128];
      std::snprintf(line, sizeof line, "Navmesh: %d tiles, %zu obstacles, built in %.1f ms", mesh.tileCount(),
                    obstacles.size(), lastBuildMs);
      world.log().Debug(line);
    }
    return ok;
  }

  void Look() {
    // Components always unregister on the way out; an entry whose component is gone is dropped
    // rather than read.
    std::erase_if(surfaces, [this](const SurfaceEntry& s) {
      if (s.surface) return false;
      if (s.inMesh) dirty.Add(s.applied);
      return true;
    });
    std::erase_if(obstacles, [this](ObstacleEntry& o) {
      if (o.obstacle) return false;
      Uncarve(o);
      return true;
    });
    for (SurfaceEntry& s : surfaces) Track(*s.surface, s.looked, s.seen, s.stableSteps);
    for (ObstacleEntry& o : obstacles) Track(*o.obstacle, o.looked, o.seen, o.stableSteps);
  }

  template <class Box>
  static void Track(const Box& component, LookedAt& looked, NavBox& seen, int& stableSteps) {
    const std::uint64_t pose = component.transform().poseVersion();
    // Nothing moved and no field changed: the box is the last one, which was near what was seen
    // (what a build read since is that same box), so only the count of still steps goes on.
    const bool same = pose == looked.poseVersion && component.center == looked.center && component.size == looked.size;
    if (!same || !looked.nearSeen) {
      const NavBox box = component.WorldBox();
      if (!box.NearlyEquals(seen, kChangeTolerance)) {
        seen = box;
        stableSteps = 0;
        looked = {pose, component.center, component.size, box.NearlyEquals(seen, kChangeTolerance)};
        return;
      }
      looked = {pose, component.center, component.size, true};
    }
    if (stableSteps < kSettleSteps) ++stableSteps;
  }

  void ApplySurfaceChanges() {
    bool changed = dirty.any;
    bool anyInMesh = false;
    Area added;
    for (SurfaceEntry& s : surfaces) {
      bool settled = s.stableSteps >= kSettleSteps;
      if (settled && (!s.inMesh || !s.applied.NearlyEquals(s.seen, kChangeTolerance))) {
        if (s.inMesh) dirty.Add(s.applied);
        dirty.Add(s.seen);
        added.Add(s.seen);
        s.applied = s.seen;
        s.inMesh = true;
        changed = true;
      }
      anyInMesh = anyInMesh || s.inMesh;
    }
    if (!changed) return;
    if (!anyInMesh) {
      // The level went away: drop the mesh; whatever registers next builds a new one.
      crowd.Detach();
      ForgetCarves();
      mesh.Clear();
      dirty = {};
      needsBuild = !surfaces.empty();
      return;
    }
    if (added.any && !mesh.GridCovers(added.min, added.max)) {
      Build();
      return;
    }
    vec3 areaMin;
    vec3 areaMax;
    mesh.AffectedArea(dirty.min, dirty.max, areaMin, areaMax);
    // Obstacles lose their link to rebuilt tiles: lift them now; ApplyObstacleChanges carves
    // them again in the same step.
    const vec3 reach(settings.agentRadius, 0.0f, settings.agentRadius);
    for (ObstacleEntry& o : obstacles) {
      if (o.carved && Overlaps(o.carvedBox.Min() - reach, o.carvedBox.Max() + reach, areaMin, areaMax)) Uncarve(o);
    }
    mesh.Flush();
    mesh.RebuildArea(dirty.min, dirty.max, MeshSurfaces());
    dirty = {};
  }

  void ApplyObstacleChanges() {
    for (ObstacleEntry& o : obstacles) {
      if (o.carved && !o.carvedBox.NearlyEquals(o.seen, kChangeTolerance)) Uncarve(o);
      // Lifted for a floor rebuild, it has not moved: carve it back at once.
      bool settled = o.stableSteps >= kSettleSteps || o.carvedBox.NearlyEquals(o.seen, kChangeTolerance);
      if (!o.carved && settled) Carve(o);
    }
  }

  // The mesh as queries should see it: built if it is due, pending obstacle edits applied.
  void Ready() {
    if (!mesh.built() && needsBuild) Build();
    mesh.Flush();
  }

  void Step() {
    Look();
    if (mesh.built()) ApplySurfaceChanges();
    if (!mesh.built() && needsBuild) Build();
    if (mesh.built()) ApplyObstacleChanges();
    mesh.Flush();
    crowd.Step(world.time().fixedDeltaTime);
  }
};

NavSystem::NavSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

NavSystem::~NavSystem() = default;

NavSystem& NavSystem::Of(World& world) {
  if (NavSystem* existing = world.GetSystem<NavSystem>()) return *existing;
  return world.AddSystem<NavSystem>(world);
}

void NavSystem::SetSettings(const NavSettings& settings) {
  impl_->settings = settings;
  impl_->needsBuild = !impl_->surfaces.empty();
  if (impl_->mesh.built()) {
    impl_->crowd.Detach();
    impl_->mesh.Clear();
  }
}

const NavSettings& NavSystem::settings() const {
  return impl_->settings;
}

bool NavSystem::Build() {
  return impl_->Build();
}

bool NavSystem::built() const {
  return impl_->mesh.built();
}

int NavSystem::tileCount() const {
  return impl_->mesh.tileCount();
}

double NavSystem::lastBuildMilliseconds() const {
  return impl_->lastBuildMs;
}

bool NavSystem::SamplePosition(vec3 point, float maxDistance, vec3& hit) {
  impl_->Ready();
  PolyRef ref = 0;
  vec3 nearest;
  if (!impl_->mesh.FindNearest(point, vec3(maxDistance), ref, nearest)) return false;
  nearest.y -= impl_->mesh.surfaceLift();
  if (glm::distance(nearest, point) > maxDistance) return false;
  hit = nearest;
  return true;
}

NavPath NavSystem::CalculatePath(vec3 from, vec3 to) {
  impl_->Ready();
  if (!impl_->mesh.built()) return {};
  return impl_->mesh.FindPath(from, to, vec3(impl_->settings.destinationSearch));
}

void NavSystem::FixedStep(World&) {
  impl_->Step();
}

void NavSystem::Register(NavSurface& surface) {
  Impl::SurfaceEntry entry;
  entry.surface = Ref<NavSurface>(surface);
  entry.seen = surface.WorldBox();
  impl_->surfaces.push_back(entry);
  if (!impl_->mesh.built()) impl_->needsBuild = true;
}

void NavSystem::Unregister(NavSurface& surface) {
  auto& list = impl_->surfaces;
  auto it = std::find_if(list.begin(), list.end(), [&surface](const auto& s) { return s.surface.get() == &surface; });
  if (it == list.end()) return;
  if (it->inMesh && impl_->mesh.built()) impl_->dirty.Add(it->applied);
  list.erase(it);
  if (list.empty() && !impl_->mesh.built()) impl_->needsBuild = false;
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
  // Applied with the next flush, so a level tearing down many obstacles rebuilds each tile once.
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

void NavSystem::MeasureRemaining(const NavAgent& agent) {
  impl_->crowd.MeasureRemaining(agent);
}

bool NavSystem::RemainingExceeds(const NavAgent& agent, float range) {
  return impl_->crowd.RemainingExceeds(agent, range);
}

void NavSystem::ResetPath(NavAgent& agent) {
  impl_->crowd.ResetPath(agent);
}

bool NavSystem::Warp(NavAgent& agent, vec3 position) {
  impl_->Ready();
  return impl_->crowd.Warp(agent, position);
}

}  // namespace engine

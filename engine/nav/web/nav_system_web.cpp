// NavSystem for the browser build: the native one (engine/nav/nav_system.cpp) step for step, on the
// Recast/Detour of the JS bridge, so both builds change the mesh at the same moments and in the
// same order.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_carve.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/nav/web/agent_crowd.h"
#include "engine/nav/web/recast_bridge.h"

namespace engine {

namespace {

constexpr float kChangeTolerance = 0.01f;  // transform noise must not rebuild anything
// Obstacle edits are flushed before the tile cache's 64 requests or 64 tile rebuilds fill up, at
// the same points as natively, so tiles are rebuilt in the same order.
constexpr int kMaxBatchRequests = 64;
constexpr int kMaxBatchTiles = 64;

// Compares only x and z, so boxes at different heights overlap if their footprints do. Touching
// edges count.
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
    // The first box replaces the zeros instead of being merged with them; otherwise a box from 5
    // to 7 would give an area from 0 to 7.
    min = any ? glm::min(min, lo) : lo;
    max = any ? glm::max(max, hi) : hi;
    any = true;
  }
};

// Counts the steps a box has stayed still, up to kSettleSteps. The reference is replaced only on a
// real change, so slow drift adds up against it instead of slipping through in small steps.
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
    // The box the mesh was last built with. It lags behind seen while the surface moves and tells
    // which area to rebuild when the surface leaves.
    NavBox applied;
    int stableSteps = 0;
    bool inMesh = false;
  };
  struct ObstacleEntry {
    Ref<NavObstacle> obstacle;
    NavBox seen;
    // Kept after the obstacle is lifted, so ApplyObstacleChanges can tell one lifted for a rebuild
    // from one that moved.
    NavBox carvedBox;
    int stableSteps = 0;
    bool carved = false;
    std::vector<int> pieces;  // its tile-cache obstacles
  };

  explicit Impl(World& w) : world(w) {}

  World& world;
  NavSettings settings;
  AgentCrowd crowd;
  std::vector<SurfaceEntry> surfaces;
  std::vector<ObstacleEntry> obstacles;
  bool built = false;
  // Building is put off to the next step or query, so surfaces registered together share one
  // build.
  bool needsBuild = false;
  Area dirty;  // where surfaces left or changed since the mesh was built
  NavGrid grid;
  int tiles = 0;
  double lastBuildMs = 0.0;
  bool warned = false;
  int batchRequests = 0;
  int batchTiles = 0;
  unsigned meshVersion = 0;  // counts changes of the walkable area

  // Call before queuing a change that touches pieceTiles tiles. With 60 tiles queued, a piece of 6
  // would make 66, so the queue is flushed first.
  void ReserveBatch(int pieceTiles) {
    if (batchRequests + 1 > kMaxBatchRequests || batchTiles + pieceTiles > kMaxBatchTiles) Flush();
  }

  void Flush() {
    // With nothing queued the version stays put, which spares the crowd a needless look at all its
    // goals.
    if (!built || batchRequests == 0) return;
    recast_bridge::Flush();
    batchRequests = 0;
    batchTiles = 0;
    ++meshVersion;
  }

  void Carve(ObstacleEntry& o) {
    o.pieces.clear();
    for (const CarveBox& box : CarveBoxes(o.seen, settings, recast_bridge::CountTiles)) {
      ReserveBatch(box.tiles);
      const int id = recast_bridge::AddObstacle(box);
      if (id == 0) {
        world.log().Error("Navmesh: no room for another obstacle (NavSettings::maxObstacles is " +
                          std::to_string(settings.maxObstacles) + ")");
        // One refused piece does not stop the rest from being tried.
        continue;
      }
      ++batchRequests;
      batchTiles += box.tiles;
      o.pieces.push_back(id);
    }
    o.carvedBox = o.seen;
    // Set even if pieces were refused, so the obstacle is not carved anew, with the same error, in
    // every step.
    o.carved = true;
  }

  void Uncarve(ObstacleEntry& o) {
    // Without a mesh the piece ids refer to nothing, so only the bookkeeping is reset.
    if (o.carved && built) {
      for (int id : o.pieces) {
        // Asked before the removal, while the obstacle can still be looked up; a negative count
        // means there is nothing to remove.
        const int pieceTiles = recast_bridge::TouchedTiles(id);
        if (pieceTiles < 0) continue;
        ReserveBatch(pieceTiles);
        if (recast_bridge::RemoveObstacle(id)) {
          ++batchRequests;
          batchTiles += pieceTiles;
        }
      }
    }
    o.pieces.clear();
    o.carved = false;
  }

  // Resets the bookkeeping without telling the bridge, for when the whole mesh is being replaced
  // or dropped and the obstacles and queued requests go with it.
  void ForgetCarves() {
    for (ObstacleEntry& o : obstacles) {
      o.pieces.clear();
      o.carved = false;
    }
    batchRequests = 0;
    batchTiles = 0;
  }

  std::vector<NavBox> MeshSurfaces() const {
    std::vector<NavBox> boxes;
    for (const SurfaceEntry& s : surfaces) {
      // Uses the applied box, so a surface that is still moving stays where the mesh last had it
      // when neighbouring tiles are rebuilt.
      if (s.inMesh) boxes.push_back(s.applied);
    }
    return boxes;
  }

  // Builds the whole mesh from the current boxes without waiting for them to settle. Returns
  // false, with no crowd attached, if the bridge is unavailable or yields no tiles.
  bool Build() {
    auto start = std::chrono::steady_clock::now();
    crowd.Detach();
    ForgetCarves();
    for (SurfaceEntry& s : surfaces) {
      s.seen = s.surface->WorldBox();
      s.applied = s.seen;
      s.inMesh = true;
    }
    for (ObstacleEntry& o : obstacles) o.seen = o.obstacle->WorldBox();
    // Cleared even if the build then fails, so Step does not repeat a hopeless build; registering
    // a surface or changing the settings asks for another.
    needsBuild = false;
    dirty = {};
    if (!recast_bridge::Available()) {
      if (!warned) world.log().Error("Navigation: the Recast/Detour bridge did not load; no navmesh");
      warned = true;
      built = false;
      return false;
    }
    tiles = recast_bridge::Build(settings, MeshSurfaces(), grid);
    built = tiles > 0;
    ++meshVersion;
    if (built) {
      // Everything there at build time is carved at once, still or not.
      for (ObstacleEntry& o : obstacles) Carve(o);
      // Comes before Attach so that agents enter a mesh with its holes already cut, and so that
      // the version handed over is final and the next crowd step sees no change.
      Flush();
      crowd.Attach(settings, meshVersion);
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

  // needsBuild is left to the callers, who know whether surfaces remain.
  void Drop() {
    crowd.Detach();
    recast_bridge::Clear();
    ForgetCarves();
    built = false;
    tiles = 0;
  }

  void Look() {
    // Dead entries must go before the boxes are read below, which goes through the references. A
    // surface that was in the mesh leaves its area behind as dirty.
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
    for (SurfaceEntry& s : surfaces) Track(s.surface->WorldBox(), s.seen, s.stableSteps);
    for (ObstacleEntry& o : obstacles) Track(o.obstacle->WorldBox(), o.seen, o.stableSteps);
  }

  void ApplySurfaceChanges() {
    bool changed = dirty.any;
    bool anyInMesh = false;
    Area added;
    for (SurfaceEntry& s : surfaces) {
      bool settled = s.stableSteps >= kSettleSteps;
      if (settled && (!s.inMesh || !s.applied.NearlyEquals(s.seen, kChangeTolerance))) {
        // Both the old and the new place need rebuilding. A floor moved from x 0..10 to x 20..30
        // makes one dirty area of 0..30, including the gap.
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
      Drop();
      dirty = {};
      needsBuild = !surfaces.empty();
      return;
    }
    // Only newly added boxes can fall outside the grid, since removed ones were inside it already.
    // A grid that is too small means a full build.
    if (added.any && !grid.Covers(settings, added.min, added.max)) {
      Build();
      return;
    }
    vec3 areaMin;
    vec3 areaMax;
    grid.AffectedArea(settings, dirty.min, dirty.max, areaMin, areaMax);
    // Obstacles lose their link to rebuilt tiles: lift them now; ApplyObstacleChanges carves
    // them again in the same step.
    const vec3 reach(settings.agentRadius, 0.0f, settings.agentRadius);
    for (ObstacleEntry& o : obstacles) {
      if (o.carved && Overlaps(o.carvedBox.Min() - reach, o.carvedBox.Max() + reach, areaMin, areaMax)) Uncarve(o);
    }
    // The queued removals have to be carried out while the old tiles still exist.
    Flush();
    recast_bridge::RebuildTiles(settings, grid, grid.AffectedTiles(settings, dirty.min, dirty.max), MeshSurfaces());
    // Counted separately, because Flush raises the version only for obstacle changes.
    ++meshVersion;
    dirty = {};
  }

  void ApplyObstacleChanges() {
    for (ObstacleEntry& o : obstacles) {
      // A moving obstacle is lifted at once but carved again only when it has settled, so there is
      // no hole in the mesh for it while it moves.
      if (o.carved && !o.carvedBox.NearlyEquals(o.seen, kChangeTolerance)) Uncarve(o);
      // Lifted for a rebuild, it has not moved: carve it back at once.
      bool settled = o.stableSteps >= kSettleSteps || o.carvedBox.NearlyEquals(o.seen, kChangeTolerance);
      if (!o.carved && settled) Carve(o);
    }
  }

  // Brings the mesh up to date for calls made between steps: a pending first build and queued
  // obstacle edits are done now, while moved surfaces and obstacles wait for Step.
  void Ready() {
    if (!built && needsBuild) Build();
    Flush();
  }

  // Surfaces come before obstacles because rebuilding tiles lifts obstacles that then have to be
  // carved back. The crowd goes last, so agents move on the finished mesh.
  void Step() {
    Look();
    if (built) ApplySurfaceChanges();
    if (!built && needsBuild) Build();
    if (built) ApplyObstacleChanges();
    Flush();
    crowd.Step(world.time().fixedDeltaTime, meshVersion);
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
  // The new settings need a whole new mesh, which is built at the next step or query; until then
  // built() is false.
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
  // The search box reaches further in its corners than at its sides: for a maxDistance of 1 a
  // corner is about 1.73 away. This check turns the box into a sphere, and hit is written only if
  // it passes.
  if (glm::distance(nearest, point) > maxDistance) return false;
  hit = nearest;
  return true;
}

NavPath NavSystem::CalculatePath(vec3 from, vec3 to) {
  impl_->Ready();
  if (!impl_->built) return {};
  const vec3 lift(0.0f, impl_->settings.cellHeight, 0.0f);
  NavPath path = recast_bridge::Path(from + lift, to + lift, impl_->settings.destinationSearch);
  // Brings the corners from mesh height back down to the floor, undoing the lift given to both
  // ends.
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
  // With a mesh in place no build is requested; Step adds the surface once it has stayed still for
  // kSettleSteps.
  if (!impl_->built) impl_->needsBuild = true;
}

void NavSystem::Unregister(NavSurface& surface) {
  auto& list = impl_->surfaces;
  auto it = std::find_if(list.begin(), list.end(), [&surface](const auto& s) { return s.surface.get() == &surface; });
  if (it == list.end()) return;
  // Uses the applied box, as that is the floor the mesh still contains, wherever the surface is
  // now.
  if (it->inMesh && impl_->built) impl_->dirty.Add(it->applied);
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
  // Needs the entry's piece ids, so it precedes the erase. The hole closes at the next Flush.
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
  // The goal is looked up on the mesh as it is now, so a pending build or obstacle edit has to be
  // finished first.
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

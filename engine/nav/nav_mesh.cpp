/*
 * Turns walkable boxes into a tiled mesh, carves obstacles out of it and answers path queries,
 * leaving the Recast and Detour work to the backend. Build must succeed first; until then edits do
 * nothing and queries report failure. Obstacle edits are queued and counted, and reach the tiles
 * only when Flush runs, either by the caller's hand or because a batch is full. A path query snaps
 * both ends to the mesh, searches between them, then straightens the polygons into corners. The
 * const queries share scratch vectors, so two must not run at once on one mesh.
 */
#include "engine/nav/nav_mesh.h"

#include <algorithm>
#include <string>

#include "engine/nav/nav_carve.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// dtTileCache handles at most 64 requests and 64 tile rebuilds between updates, and drops the rest
// silently; batches are flushed before they reach either.
constexpr int kMaxBatchRequests = 64;
constexpr int kMaxBatchTiles = 64;
constexpr std::size_t kMaxPathPolys = 512;

float DistanceSquared(vec3 a, vec3 b) {
  // Detour's dtVdistSqr, step for step.
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

NavMesh::NavMesh(NavBackend& backend, Log& log) : backend_(backend), log_(log) {}

void NavMesh::BeforeChange() {
  if (beforeChange_) beforeChange_();
}

// The hook runs first, while the old mesh can still be measured, and is skipped when there was
// none. Queued edits are forgotten along with the obstacles they were for.
void NavMesh::Clear() {
  if (built_) BeforeChange();
  backend_.ClearMesh();
  grid_ = {};
  built_ = false;
  batchRequests_ = batchTiles_ = 0;
}

int NavMesh::tileCount() const {
  return built_ ? backend_.TileCount() : 0;
}

bool NavMesh::Build(const NavSettings& settings, const std::vector<NavBox>& surfaces) {
  Clear();
  settings_ = settings;
  const std::vector<SurfaceMesh> meshes = TriangulateAll(surfaces);
  if (meshes.empty()) return false;
  grid_ = NavGrid::Over(settings_, meshes);
  if (!grid_.Addressable()) {
    log_.Error("Navmesh: the level needs " + std::to_string(grid_.width * grid_.depth) +
               " tiles, more than Detour can address; raise NavSettings::tileSize");
    Clear();
    return false;
  }
  if (!backend_.BeginMesh(settings_, grid_)) {
    Clear();
    return false;
  }
  built_ = true;
  // Spans are inclusive, hence the minus one: a grid 5 tiles wide covers columns 0 to 4.
  TileSpan all;
  all.x1 = grid_.width - 1;
  all.z1 = grid_.depth - 1;
  backend_.RasterizeTiles(all, meshes, false);
  ++version_;
  return true;
}

bool NavMesh::GridCovers(vec3 min, vec3 max) const {
  return built_ && grid_.Covers(settings_, min, max);
}

void NavMesh::AffectedArea(vec3 min, vec3 max, vec3& areaMin, vec3& areaMax) const {
  grid_.AffectedArea(settings_, min, max, areaMin, areaMax);
}

void NavMesh::RebuildArea(vec3 min, vec3 max, const std::vector<NavBox>& surfaces) {
  if (!built_) return;
  // Queued obstacle edits refer to the tiles as they are now, so they are applied before those
  // tiles are replaced.
  Flush();
  BeforeChange();
  backend_.RasterizeTiles(grid_.AffectedTiles(settings_, min, max), TriangulateAll(surfaces), true);
  ++version_;
}

std::vector<std::uint32_t> NavMesh::AddObstacle(const NavBox& box) {
  std::vector<std::uint32_t> pieces;
  if (!built_) return pieces;
  auto countTiles = [this](vec3 bmin, vec3 bmax) { return backend_.CountTiles(bmin, bmax); };
  for (const CarveBox& carve : CarveBoxes(box, settings_, countTiles)) {
    ReserveBatch(carve.tiles);
    const std::uint32_t id = backend_.AddObstacle(carve);
    // A refused piece is logged and left out of the batch counts; the other pieces of the box are
    // still carved and returned.
    if (id == 0) {
      log_.Error("Navmesh: no room for another obstacle (NavSettings::maxObstacles is " +
                 std::to_string(settings_.maxObstacles) + ")");
      continue;
    }
    ++batchRequests_;
    batchTiles_ += carve.tiles;
    pieces.push_back(id);
  }
  return pieces;
}

void NavMesh::RemoveObstacle(const std::vector<std::uint32_t>& pieces) {
  if (!built_) return;
  for (std::uint32_t id : pieces) {
    const int tiles = backend_.ObstacleTiles(id);
    if (tiles < 0) continue;
    ReserveBatch(tiles);
    if (backend_.RemoveObstacle(id)) {
      ++batchRequests_;
      batchTiles_ += tiles;
    }
  }
}

// Called before a request is queued, so the batch never passes a limit. With 60 tiles pending, a
// piece touching 8 would make 68, so the 60 are flushed first; one touching 4 still fits.
void NavMesh::ReserveBatch(int tiles) {
  if (batchRequests_ + 1 > kMaxBatchRequests || batchTiles_ + tiles > kMaxBatchTiles) Flush();
}

void NavMesh::Flush() {
  if (!built_ || batchRequests_ == 0) return;
  BeforeChange();
  backend_.UpdateObstacles();
  batchRequests_ = 0;
  batchTiles_ = 0;
  ++version_;
}

bool NavMesh::FindNearest(vec3 point, vec3 halfExtents, PolyRef& ref, vec3& nearest) const {
  ref = 0;
  if (!built_) return false;
  // The caller's point is at floor height while the mesh lies one cell height above it, so the
  // search is centred at mesh height.
  const vec3 lifted = point + vec3(0.0f, surfaceLift(), 0.0f);
  if (!backend_.NearestPoly(lifted, halfExtents, ref, nearest) || ref == 0) {
    ref = 0;
    return false;
  }
  return true;
}

bool NavMesh::ClosestReachable(PolyRef startRef, vec3 start, PolyRef goalRef, vec3 goal, std::vector<PolyRef>& polys,
                               vec3& end) const {
  backend_.FindPath(startRef, start, goalRef, goal, polys);
  if (polys.empty()) {
    end = start;
    return false;
  }
  if (polys.back() == goalRef) {
    end = goal;
    return true;
  }
  // Unreachable: of every polygon the search reached, take the one that comes closest to the goal.
  backend_.SearchedNodes(nodes_);
  refs_.clear();
  for (const SearchNode& n : nodes_) refs_.push_back(n.ref);
  backend_.ClosestPoints(refs_, goal, closest_, found_);
  int best = -1;
  float bestDistance = 0.0f;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (!nodes_[i].ref || !found_[i]) continue;
    const float d = DistanceSquared(closest_[i], goal);
    // Neighbouring polygons can share the same closest point, so distances within the small margin
    // count as a tie and the smaller total wins. At equal distance, a total of 12 replaces one of
    // 15.
    if (best < 0 || d < bestDistance - 1e-6f ||
        (d <= bestDistance + 1e-6f && nodes_[i].total < nodes_[static_cast<std::size_t>(best)].total)) {
      best = static_cast<int>(i);
      bestDistance = d;
      end = closest_[i];
    }
  }
  polys.clear();
  // Parents are indices into nodes_, negative at the start of the search. The walk runs from the
  // best node backwards, so the list is reversed afterwards.
  for (int n = best; n >= 0 && polys.size() < kMaxPathPolys; n = nodes_[static_cast<std::size_t>(n)].parent) {
    polys.push_back(nodes_[static_cast<std::size_t>(n)].ref);
  }
  std::reverse(polys.begin(), polys.end());
  if (polys.empty()) end = start;
  return false;
}

NavPath NavMesh::FindPath(vec3 from, vec3 to, vec3 searchExtents) const {
  NavPath path;
  PolyRef startRef = 0;
  PolyRef endRef = 0;
  vec3 start;
  vec3 goal;
  if (!FindNearest(from, searchExtents, startRef, start) || !FindNearest(to, searchExtents, endRef, goal)) return path;
  std::vector<PolyRef> polys;
  vec3 end;
  const bool complete = ClosestReachable(startRef, start, endRef, goal, polys, end);
  if (polys.empty()) return path;
  backend_.StraightPath(start, end, polys, path.corners);
  // Back from mesh height to the floor height callers work in, undoing the lift in FindNearest.
  for (vec3& c : path.corners) c.y -= surfaceLift();
  path.status = complete ? NavPath::Status::kComplete : NavPath::Status::kPartial;
  return path;
}

}  // namespace engine

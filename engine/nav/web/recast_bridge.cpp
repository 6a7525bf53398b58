/*
 * Forwards navmesh building, queries, obstacles and crowd calls to the JavaScript object
 * Module.threadlineNav, passing plain numbers and pointers into the wasm heap. The EM_JS bodies
 * turn a byte address into a typed-array index with >> 2, and the functions after them wrap the
 * raw results in engine types. A build runs from JsBegin through RasterizeTiles, which sends the
 * meshes, then the tiles, then the end mark, to JsFinish; RebuildTiles runs only the middle part,
 * with the replacing call. Build, RebuildTiles, Clear and DestroyCrowd check Available themselves;
 * the other calls go straight to the object, so it must be present by then.
 */
#include "engine/nav/web/recast_bridge.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cmath>

#include "engine/nav/nav_grid.h"

namespace engine::recast_bridge {

namespace {

// clang-format would break the JavaScript in these bodies (`!==` into `!= =`).
// clang-format off
EM_JS(int, JsAvailable, (), { return Module.threadlineNav ? 1 : 0; });

// cfg: see NavBridge.begin.
EM_JS(int, JsBegin, (const float* cfg), {
  const c = HEAPF32.subarray(cfg >> 2, (cfg >> 2) + 19);
  return Module.threadlineNav.begin({
    cs: c[0], ch: c[1], tileSize: c[2], slope: c[3], walkableHeight: c[4], walkableClimb: c[5], walkableRadius: c[6],
    borderSize: c[7], tcWalkableHeight: c[8], tcWalkableRadius: c[9], tcWalkableClimb: c[10],
    maxSimplificationError: c[11], maxTiles: c[12], maxPolys: c[13], origin: [c[14], c[15], c[16]], tileWorld: c[17],
    maxObstacles: c[18],
  }) ? 1 : 0;
});
// slice copies the data out of the heap, so the arrays stay valid once the C++ vectors are freed
// or the heap grows. The counts are of vertices and triangles, hence the times 3: 8 vertices read
// 24 floats.
EM_JS(void, JsAddMesh, (const float* verts, int vertCount, const int* tris, int triCount), {
  Module.threadlineNav.addMesh(HEAPF32.slice(verts >> 2, (verts >> 2) + vertCount * 3),
                               HEAP32.slice(tris >> 2, (tris >> 2) + triCount * 3));
});
// bounds holds six floats, the minimum corner and then the maximum. ids are positions in the order
// of the JsAddMesh calls; Array.from copies them because RasterizeTiles refills the same vector
// for the next tile.
EM_JS(int, JsRasterizeTile, (int tx, int ty, const float* bounds, int size, const int* ids, int count), {
  const b = HEAPF32.subarray(bounds >> 2, (bounds >> 2) + 6);
  return Module.threadlineNav.rasterizeTile(tx, ty, [b[0], b[1], b[2]], [b[3], b[4], b[5]], size,
                                            Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + count)));
});
// Takes the same parameters as JsRasterizeTile, so RasterizeTiles can be given either one as its
// tile call.
EM_JS(void, JsReplaceTile, (int tx, int ty, const float* bounds, int size, const int* ids, int count), {
  const b = HEAPF32.subarray(bounds >> 2, (bounds >> 2) + 6);
  Module.threadlineNav.replaceTile(tx, ty, [b[0], b[1], b[2]], [b[3], b[4], b[5]], size,
                                   Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + count)));
});
EM_JS(void, JsEndMeshes, (), { Module.threadlineNav.endMeshes(); });
EM_JS(int, JsFinish, (), { return Module.threadlineNav.finish(); });

EM_JS(void, JsClear, (), { Module.threadlineNav.clear(); });
EM_JS(int, JsCountTiles, (float x0, float y0, float z0, float x1, float y1, float z1),
      { return Module.threadlineNav.countTiles([x0, y0, z0], [x1, y1, z1]); });
// The two vectors change meaning with `aligned`: the minimum and maximum corners when it is set,
// otherwise the centre and extents of a box turned by yaw.
EM_JS(int, JsAddObstacle, (int aligned, float ax, float ay, float az, float bx, float by, float bz, float yaw),
      { return Module.threadlineNav.addObstacle(aligned !== 0, [ax, ay, az], [bx, by, bz], yaw); });
EM_JS(int, JsRemoveObstacle, (int id), { return Module.threadlineNav.removeObstacle(id) ? 1 : 0; });
EM_JS(int, JsTouchedTiles, (int id), { return Module.threadlineNav.touchedTiles(id); });
EM_JS(void, JsFlush, (), { Module.threadlineNav.flush(); });

// `out` needs room for three floats and is left untouched when 0 comes back.
EM_JS(int, JsNearest, (float x, float y, float z, float ex, float ey, float ez, float* out), {
  const p = Module.threadlineNav.nearest(x, y, z, ex, ey, ez);
  if (!p) return 0;
  HEAPF32[out >> 2] = p.x;
  HEAPF32[(out >> 2) + 1] = p.y;
  HEAPF32[(out >> 2) + 2] = p.z;
  return 1;
});

// Writes up to `max` corners; returns the status and sets *count.
EM_JS(int, JsPath, (float sx, float sy, float sz, float gx, float gy, float gz, float extent, float* out, int max,
                    int* count), {
  const r = Module.threadlineNav.path(sx, sy, sz, gx, gy, gz, extent);
  const n = Math.min(r.corners.length / 3, max);
  for (let i = 0; i < n * 3; ++i) HEAPF32[(out >> 2) + i] = r.corners[i];
  HEAP32[count >> 2] = n;
  return r.status;
});

EM_JS(void, JsCreateCrowd, (int capacity, float maxRadius, const int* grades), {
  Module.threadlineNav.createCrowd(capacity, maxRadius, Array.from(HEAP32.subarray(grades >> 2, (grades >> 2) + 12)));
});
EM_JS(void, JsDestroyCrowd, (), { Module.threadlineNav.destroyCrowd(); });
// The nine floats follow the order in which Pack lays them out. slice makes a copy, since the
// source is a local array of the caller.
EM_JS(int, JsAddAgent, (float x, float y, float z, const float* params),
      { return Module.threadlineNav.addAgent(x, y, z, HEAPF32.slice(params >> 2, (params >> 2) + 9)); });
EM_JS(void, JsUpdateAgent, (int index, const float* params),
      { Module.threadlineNav.updateAgent(index, HEAPF32.slice(params >> 2, (params >> 2) + 9)); });
EM_JS(void, JsRemoveAgent, (int index), { Module.threadlineNav.removeAgent(index); });
// A 32-bit value arrives in JavaScript as a signed number. >>> 0 makes it unsigned again, so a ref
// of 0x80000000 is passed as 2147483648 and not as a negative number.
EM_JS(int, JsRequestMoveTarget, (int index, unsigned ref, float x, float y, float z),
      { return Module.threadlineNav.requestMoveTarget(index, ref >>> 0, x, y, z) ? 1 : 0; });
EM_JS(void, JsResetMoveTarget, (int index), { Module.threadlineNav.resetMoveTarget(index); });
EM_JS(void, JsUpdateCrowd, (float dt), { Module.threadlineNav.update(dt); });
// Both subarrays are views of the caller's own memory, so whatever readAgent writes to them lands
// directly in the arrays ReadAgent unpacks. Copies made with slice would lose the results.
EM_JS(void, JsReadAgent, (int index, float* f, unsigned* i), {
  const fl = HEAPF32.subarray(f >> 2, (f >> 2) + 12);
  const it = HEAPU32.subarray(i >> 2, (i >> 2) + 8);
  Module.threadlineNav.readAgent(index, fl, it);
});
// Writes up to `max` corners; returns the Detour status (0 when the corridor is empty).
EM_JS(unsigned, JsCorridorCorners, (int index, float* out, int max, int* count), {
  const r = Module.threadlineNav.corridorCorners(index);
  if (!r) return 0;
  const n = Math.min(r.corners.length / 3, max);
  for (let k = 0; k < n * 3; ++k) HEAPF32[(out >> 2) + k] = r.corners[k];
  HEAP32[count >> 2] = n;
  return r.status >>> 0;
});
// The result is a list of four: the polygon ref, then the point's x, y and z. A ref of 0 means
// that none was found, and `out` is then not written.
EM_JS(unsigned, JsNearestPoly, (float x, float y, float z, float ex, float ey, float ez, float* out), {
  const r = Module.threadlineNav.nearestPoly(x, y, z, ex, ey, ez);
  if (!r) return 0;
  for (let k = 0; k < 3; ++k) HEAPF32[(out >> 2) + k] = r[1 + k];
  return r[0] >>> 0;
});
// The polygons from start to goal, up to `max`; returns their count.
EM_JS(int, JsFindPath, (unsigned startRef, float sx, float sy, float sz, unsigned goalRef, float gx, float gy, float gz,
                        unsigned* out, int max), {
  const polys = Module.threadlineNav.findPath(startRef >>> 0, [sx, sy, sz], goalRef >>> 0, [gx, gy, gz]);
  if (!polys) return 0;
  const n = Math.min(polys.length, max);
  for (let k = 0; k < n; ++k) HEAPU32[(out >> 2) + k] = polys[k];
  return n;
});
EM_JS(int, JsClosestOnPoly, (unsigned ref, float x, float y, float z, float* out), {
  const p = Module.threadlineNav.closestOnPoly(ref >>> 0, x, y, z);
  if (!p) return 0;
  for (let k = 0; k < 3; ++k) HEAPF32[(out >> 2) + k] = p[k];
  return 1;
});
// clang-format on

constexpr int kMaxCorners = 256;
// Size of FindPath's buffer. JsFindPath copies from the start and stops here, so a longer path
// loses its goal end.
constexpr int kMaxPathPolys = 512;

// Hands `meshes` to the bridge and runs `tile` (first build or replacement) over `span`, row by
// row, for each tile some mesh reaches.
template <typename TileCall>
void RasterizeTiles(const NavSettings& s, const NavGrid& grid, const TileSpan& span,
                    const std::vector<SurfaceMesh>& meshes, TileCall tile) {
  // All meshes go over first and in order, because the tile calls name them by index. verts and
  // tris are flat arrays, so a third of their size is the number of vertices or triangles.
  for (const SurfaceMesh& m : meshes) {
    JsAddMesh(m.verts.data(), static_cast<int>(m.verts.size() / 3), m.tris.data(), static_cast<int>(m.tris.size() / 3));
  }
  std::vector<int> ids;
  // Both ends of the span are included: x0 = 0 and x1 = 2 visits three columns.
  for (int ty = span.z0; ty <= span.z1; ++ty) {
    for (int tx = span.x0; tx <= span.x1; ++tx) {
      const TileVoxels voxels = TileVoxels::Of(s, grid, tx, ty);
      ids.clear();
      for (std::size_t m = 0; m < meshes.size(); ++m) {
        if (voxels.Touches(meshes[m])) ids.push_back(static_cast<int>(m));
      }
      const float bounds[6] = {voxels.bmin.x, voxels.bmin.y, voxels.bmin.z,
                               voxels.bmax.x, voxels.bmax.y, voxels.bmax.z};
      // The call is also made with a count of 0 when no mesh touches the tile, so a rebuild still
      // passes on a tile that has lost its last surface.
      tile(tx, ty, bounds, voxels.size, ids.data(), static_cast<int>(ids.size()));
    }
  }
  JsEndMeshes();
}

}  // namespace

bool Available() {
  return JsAvailable() != 0;
}

// Returns 0 early when the bridge is missing, the surfaces give no mesh, the grid is not
// addressable or JsBegin refuses. `grid` is overwritten as soon as there are meshes, so it can
// change even if a later step fails.
int Build(const NavSettings& s, const std::vector<NavBox>& surfaces, NavGrid& grid) {
  if (!Available()) return 0;
  const std::vector<SurfaceMesh> meshes = TriangulateAll(surfaces);
  if (meshes.empty()) return 0;
  // The same grid, tile sizes and Recast steps as the native TiledNavMesh, so both builds walk on
  // the same polygons.
  grid = NavGrid::Over(s, meshes);
  if (!grid.Addressable()) return 0;
  // The walkable sizes and the border are taken from tile 0,0 and sent once for the whole mesh;
  // each tile's bounds and size are worked out in RasterizeTiles.
  const TileVoxels first = TileVoxels::Of(s, grid, 0, 0);
  // JsBegin reads these by index, so the order and the count of 19 must match it. Integers cross
  // as floats, which are exact up to 2^24. Tile and polygon numbers share 22 bits, so the polygon
  // limit is what the tile bits leave over: 7 tile bits leave 15, and 1 << 15 is 32768.
  const float cfg[19] = {s.cellSize,
                         s.cellHeight,
                         static_cast<float>(s.tileSize),
                         s.maxSlope,
                         static_cast<float>(first.walkableHeight),
                         static_cast<float>(first.walkableClimb),
                         static_cast<float>(first.walkableRadius),
                         static_cast<float>(first.borderSize),
                         s.agentHeight,
                         s.agentRadius,
                         s.maxClimb,
                         kMaxSimplificationError,
                         static_cast<float>(grid.DetourTiles()),
                         static_cast<float>(1 << (22 - grid.TileBits())),
                         grid.origin.x,
                         grid.origin.y,
                         grid.origin.z,
                         grid.tileWorld,
                         static_cast<float>(s.maxObstacles)};
  if (!JsBegin(cfg)) return 0;
  // The span includes its last tile, so a grid 4 wide and 3 deep ends at x1 = 3 and z1 = 2.
  TileSpan all;
  all.x1 = grid.width - 1;
  all.z1 = grid.depth - 1;
  RasterizeTiles(s, grid, all, meshes, JsRasterizeTile);
  return JsFinish();
}

// `grid` must be the one Build laid out, since the tile coordinates in `span` refer to it. Unlike
// Build, this does not stop when there are no meshes: the tiles of the span are then replaced with
// empty mesh lists.
void RebuildTiles(const NavSettings& settings, const NavGrid& grid, const TileSpan& span,
                  const std::vector<NavBox>& surfaces) {
  if (!Available()) return;
  RasterizeTiles(settings, grid, span, TriangulateAll(surfaces), JsReplaceTile);
}

void Clear() {
  if (Available()) JsClear();
}

int CountTiles(vec3 bmin, vec3 bmax) {
  return JsCountTiles(bmin.x, bmin.y, bmin.z, bmax.x, bmax.y, bmax.z);
}
int AddObstacle(const CarveBox& box) {
  return box.aligned ? JsAddObstacle(1, box.bmin.x, box.bmin.y, box.bmin.z, box.bmax.x, box.bmax.y, box.bmax.z, 0.0f)
                     : JsAddObstacle(0, box.center.x, box.center.y, box.center.z, box.extents.x, box.extents.y,
                                     box.extents.z, box.yaw);
}
bool RemoveObstacle(int id) {
  return JsRemoveObstacle(id) != 0;
}
int TouchedTiles(int id) {
  return JsTouchedTiles(id);
}
void Flush() {
  JsFlush();
}

bool Nearest(vec3 point, vec3 e, vec3& nearest) {
  float out[3];
  if (!JsNearest(point.x, point.y, point.z, e.x, e.y, e.z, out)) return false;
  nearest = vec3(out[0], out[1], out[2]);
  return true;
}

// JsPath writes at most kMaxCorners corners and sets `count` to the number written; the rest of
// the buffer is ignored. The status is cast as it comes, so the numbers on the JavaScript side
// must match NavPath::Status.
NavPath Path(vec3 from, vec3 to, float extent) {
  std::vector<float> corners(kMaxCorners * 3);
  int count = 0;
  int status = JsPath(from.x, from.y, from.z, to.x, to.y, to.z, extent, corners.data(), kMaxCorners, &count);
  NavPath path;
  path.status = static_cast<NavPath::Status>(status);
  for (int i = 0; i < count; ++i) path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
  return path;
}

namespace {

// The bridge receives these values by position only, so a new or moved field must change here and
// on the JavaScript side together. The two integer fields cross as floats.
std::array<float, 9> Pack(const AgentParams& p) {
  return {p.radius,
          p.height,
          p.maxAcceleration,
          p.maxSpeed,
          p.collisionQueryRange,
          p.pathOptimizationRange,
          p.separationWeight,
          static_cast<float>(p.updateFlags),
          static_cast<float>(p.obstacleAvoidanceType)};
}

}  // namespace

void CreateCrowd(int capacity, float maxRadius, const std::array<int, 12>& grades) {
  JsCreateCrowd(capacity, maxRadius, grades.data());
}
// Checks for the bridge, unlike the other crowd calls, so it does nothing when there is none.
void DestroyCrowd() {
  if (Available()) JsDestroyCrowd();
}
int AddAgent(vec3 p, const AgentParams& params) {
  const std::array<float, 9> packed = Pack(params);
  return JsAddAgent(p.x, p.y, p.z, packed.data());
}
void UpdateAgent(int index, const AgentParams& params) {
  const std::array<float, 9> packed = Pack(params);
  JsUpdateAgent(index, packed.data());
}
void RemoveAgent(int index) {
  JsRemoveAgent(index);
}
bool RequestMoveTarget(int index, PolyRef ref, vec3 p) {
  return JsRequestMoveTarget(index, ref, p.x, p.y, p.z) != 0;
}
void ResetMoveTarget(int index) {
  JsResetMoveTarget(index);
}
void UpdateCrowd(float dt) {
  JsUpdateCrowd(dt);
}

// Unpacks the two arrays readAgent fills: four vectors in the floats, then the integers and
// polygon refs. Both start uninitialised, so readAgent has to write all 12 floats and 8 integers.
CrowdAgent ReadAgent(int index) {
  float f[12];
  unsigned i[8];
  JsReadAgent(index, f, i);
  CrowdAgent a;
  a.npos = vec3(f[0], f[1], f[2]);
  a.vel = vec3(f[3], f[4], f[5]);
  a.lastCorner = vec3(f[6], f[7], f[8]);
  a.corridorTarget = vec3(f[9], f[10], f[11]);
  a.state = static_cast<int>(i[0]);
  a.nneis = static_cast<int>(i[1]);
  a.ncorners = static_cast<int>(i[2]);
  a.lastCornerFlags = static_cast<int>(i[3]);
  a.targetState = static_cast<int>(i[4]);
  a.targetReplan = i[5] != 0;
  a.firstPoly = i[6];
  a.lastPoly = i[7];
  return a;
}

// The caller sizes `corners` beforehand, and that size is the limit: 30 floats take at most 10
// corners. The vector is not resized, so only the first `count` corners are meaningful.
unsigned CorridorCorners(int index, std::vector<float>& corners, int& count) {
  // JsCorridorCorners returns without writing the count when there is no result, so it has to be
  // zero beforehand.
  count = 0;
  return JsCorridorCorners(index, corners.data(), static_cast<int>(corners.size() / 3), &count);
}

// On failure `ref` is set to 0 while `nearest` keeps its old value.
bool NearestPoly(vec3 point, vec3 halfExtents, PolyRef& ref, vec3& nearest) {
  float out[3];
  ref = JsNearestPoly(point.x, point.y, point.z, halfExtents.x, halfExtents.y, halfExtents.z, out);
  if (ref == 0) return false;
  nearest = vec3(out[0], out[1], out[2]);
  return true;
}

// The vector starts at full capacity so the JavaScript side can write straight into it, then
// shrinks to the number written. No path gives n = 0 and an empty vector.
std::vector<PolyRef> FindPath(PolyRef startRef, vec3 start, PolyRef goalRef, vec3 goal) {
  std::vector<PolyRef> polys(kMaxPathPolys);
  const int n =
      JsFindPath(startRef, start.x, start.y, start.z, goalRef, goal.x, goal.y, goal.z, polys.data(), kMaxPathPolys);
  polys.resize(static_cast<std::size_t>(n));
  return polys;
}

bool ClosestOnPoly(PolyRef ref, vec3 point, vec3& closest) {
  float out[3];
  if (!JsClosestOnPoly(ref, point.x, point.y, point.z, out)) return false;
  closest = vec3(out[0], out[1], out[2]);
  return true;
}

}  // namespace engine::recast_bridge

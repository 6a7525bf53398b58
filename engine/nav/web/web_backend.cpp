// The browser build's navigation backend: npm's wasm port of Recast/Detour, driven by the JS bridge
// (nav_bridge.mjs). The crowd's parameters and states cross for all agents at once.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "engine/nav/nav_backend.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// clang-format would break the JavaScript in these bodies (`!==` into `!= =`).
// clang-format off
EM_JS(int, JsAvailable, (), { return Module.threadlineNav ? 1 : 0; });
// Each backend (one per world) has a bridge of its own, with its own mesh and crowd.
EM_JS(int, JsOpen, (), { return Module.threadlineNav.open(); });
// Ends the bridge that JsOpen handed out; the destructor calls it just for ids of 0 and up, since
// -1 stands for a bridge that was never opened.
EM_JS(void, JsClose, (int id), { Module.threadlineNav.close(id); });

// cfg: see NavBridge.begin.
EM_JS(int, JsBegin, (int id, const float* cfg), {
  const c = HEAPF32.subarray(cfg >> 2, (cfg >> 2) + 19);
  return Module.threadlineNav.bridges[id].begin({
    cs: c[0], ch: c[1], tileSize: c[2], slope: c[3], walkableHeight: c[4], walkableClimb: c[5], walkableRadius: c[6],
    borderSize: c[7], tcWalkableHeight: c[8], tcWalkableRadius: c[9], tcWalkableClimb: c[10],
    maxSimplificationError: c[11], maxTiles: c[12], maxPolys: c[13], origin: [c[14], c[15], c[16]], tileWorld: c[17],
    maxObstacles: c[18],
  }) ? 1 : 0;
});
// `verts >> 2` turns a byte address into an index of 4-byte elements. The arrays are copied with
// slice, not viewed, because the tiles that use a mesh are rasterised by later calls.
EM_JS(void, JsAddMesh, (int id, const float* verts, int vertCount, const int* tris, int triCount), {
  Module.threadlineNav.bridges[id].addMesh(HEAPF32.slice(verts >> 2, (verts >> 2) + vertCount * 3),
                               HEAP32.slice(tris >> 2, (tris >> 2) + triCount * 3));
});
// `bounds` is six floats, the minimum corner and then the maximum. `ids` are positions in the
// order the meshes were added, so JsAddMesh has to run first.
EM_JS(void, JsRasterizeTile, (int id, int tx, int ty, const float* bounds, int size, const int* ids, int count), {
  const b = HEAPF32.subarray(bounds >> 2, (bounds >> 2) + 6);
  Module.threadlineNav.bridges[id].rasterizeTile(tx, ty, [b[0], b[1], b[2]], [b[3], b[4], b[5]], size,
                                     Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + count)));
});
// Takes the same arguments as JsRasterizeTile, but for a tile of a mesh that is being changed
// rather than built for the first time.
EM_JS(void, JsReplaceTile, (int id, int tx, int ty, const float* bounds, int size, const int* ids, int count), {
  const b = HEAPF32.subarray(bounds >> 2, (bounds >> 2) + 6);
  Module.threadlineNav.bridges[id].replaceTile(tx, ty, [b[0], b[1], b[2]], [b[3], b[4], b[5]], size,
                                   Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + count)));
});
// Closes the batch of meshes. Tiles name meshes by index, so this must come after the last tile
// that uses them.
EM_JS(void, JsEndMeshes, (int id), { Module.threadlineNav.bridges[id].endMeshes(); });
EM_JS(int, JsTileCount, (int id), { return Module.threadlineNav.bridges[id].tileCount(); });
EM_JS(void, JsClear, (int id), { Module.threadlineNav.bridges[id].clear(); });

EM_JS(int, JsCountTiles, (int id, float x0, float y0, float z0, float x1, float y1, float z1),
      { return Module.threadlineNav.bridges[id].countTiles([x0, y0, z0], [x1, y1, z1]); });
EM_JS(int, JsAddObstacle, (int id, int aligned, float ax, float ay, float az, float bx, float by, float bz, float yaw),
      { return Module.threadlineNav.bridges[id].addObstacle(aligned !== 0, [ax, ay, az], [bx, by, bz], yaw); });
EM_JS(int, JsRemoveObstacle, (int id, int obstacle),
      { return Module.threadlineNav.bridges[id].removeObstacle(obstacle) ? 1 : 0; });
EM_JS(int, JsTouchedTiles, (int id, int obstacle), { return Module.threadlineNav.bridges[id].touchedTiles(obstacle); });
EM_JS(void, JsFlush, (int id), { Module.threadlineNav.bridges[id].flush(); });

// Returns 0 and leaves `out` alone when nothing is found. `>>> 0` keeps the reference unsigned, as
// JavaScript would otherwise treat a value with the top bit set as negative.
EM_JS(unsigned, JsNearestPoly, (int id, float x, float y, float z, float ex, float ey, float ez, float* out), {
  const r = Module.threadlineNav.bridges[id].nearestPoly(x, y, z, ex, ey, ez);
  if (!r) return 0;
  for (let k = 0; k < 3; ++k) HEAPF32[(out >> 2) + k] = r[1 + k];
  return r[0] >>> 0;
});
// The polygons from start to goal, up to `max`; returns their count.
EM_JS(int, JsFindPath, (int id, unsigned startRef, float sx, float sy, float sz, unsigned goalRef, float gx, float gy, float gz,
                        unsigned* out, int max), {
  const polys = Module.threadlineNav.bridges[id].findPath(startRef >>> 0, [sx, sy, sz], goalRef >>> 0, [gx, gy, gz]);
  const n = Math.min(polys.length, max);
  for (let k = 0; k < n; ++k) HEAPU32[(out >> 2) + k] = polys[k];
  return n;
});
// Fills three words per node straight into the caller's buffer, which must hold `max * 3` words;
// SearchedNodes decodes them.
EM_JS(int, JsSearchedNodes, (int id, unsigned* out, int max), {
  return Module.threadlineNav.bridges[id].searchedNodes(HEAPU32.subarray(out >> 2, (out >> 2) + max * 3), max);
});
// Answers for all `refs` in one crossing. The subarrays are views, not copies, so what the bridge
// writes lands in the caller's arrays: three floats in `out` and one int in `found` for each
// reference.
EM_JS(void, JsClosestPoints, (int id, const unsigned* refs, int count, float x, float y, float z, float* out, int* found), {
  Module.threadlineNav.bridges[id].closestPoints(HEAPU32.subarray(refs >> 2, (refs >> 2) + count), x, y, z,
                                     HEAPF32.subarray(out >> 2, (out >> 2) + count * 3),
                                     HEAP32.subarray(found >> 2, (found >> 2) + count));
});
// `corners` is a view of a single int, which serves as an out parameter for the number of corners
// written to `out`.
EM_JS(unsigned, JsStraightPath, (int id, float sx, float sy, float sz, float ex, float ey, float ez, const unsigned* polys,
                                 int count, float* out, int max, int* corners), {
  return Module.threadlineNav.bridges[id].straightPathOver(sx, sy, sz, ex, ey, ez,
                                               HEAPU32.subarray(polys >> 2, (polys >> 2) + count),
                                               HEAPF32.subarray(out >> 2, (out >> 2) + max * 3),
                                               HEAP32.subarray(corners >> 2, (corners >> 2) + 1));
});

EM_JS(void, JsCreateCrowd, (int id, int capacity, float maxRadius, const int* grades), {
  Module.threadlineNav.bridges[id].createCrowd(capacity, maxRadius, Array.from(HEAP32.subarray(grades >> 2, (grades >> 2) + 12)));
});
EM_JS(void, JsDestroyCrowd, (int id), { Module.threadlineNav.bridges[id].destroyCrowd(); });
EM_JS(int, JsAddAgent, (int id, float x, float y, float z, const float* params),
      { return Module.threadlineNav.bridges[id].addAgent(x, y, z, HEAPF32.subarray(params >> 2, (params >> 2) + 9)); });
EM_JS(void, JsRemoveAgent, (int id, int index), { Module.threadlineNav.bridges[id].removeAgent(index); });
// Row i of `params`, nine floats long, belongs to the agent `indices[i]`.
EM_JS(void, JsSetParams, (int id, const int* indices, int count, const float* params), {
  Module.threadlineNav.bridges[id].setParams(HEAP32.subarray(indices >> 2, (indices >> 2) + count),
                                 HEAPF32.subarray(params >> 2, (params >> 2) + count * 9));
});
// wasm integers reach JavaScript as signed numbers, so `ref >>> 0` restores a polygon reference
// whose top bit is set.
EM_JS(int, JsRequestMoveTarget, (int id, int index, unsigned ref, float x, float y, float z),
      { return Module.threadlineNav.bridges[id].requestMoveTarget(index, ref >>> 0, x, y, z) ? 1 : 0; });
EM_JS(void, JsResetMoveTarget, (int id, int index), { Module.threadlineNav.bridges[id].resetMoveTarget(index); });
EM_JS(void, JsUpdateCrowd, (int id, float dt), { Module.threadlineNav.bridges[id].update(dt); });
// The two views cover the same memory: integers and references go through the unsigned one, floats
// through the other. ReadAgents takes them apart again with Word.
EM_JS(void, JsReadAgents, (int id, const int* indices, int count, void* words), {
  Module.threadlineNav.bridges[id].readAgents(HEAP32.subarray(indices >> 2, (indices >> 2) + count),
                                  HEAPU32.subarray(words >> 2, (words >> 2) + count * 20),
                                  HEAPF32.subarray(words >> 2, (words >> 2) + count * 20));
});
// The game's own heap views are handed over with offsets: no views made per call.
EM_JS(unsigned, JsCorridorCorners, (int id, int index, float* out, int max, int* count), {
  return Module.threadlineNav.bridges[id].corridorCorners(index, HEAPF32, out >> 2, max, HEAP32, count >> 2);
});
// clang-format on

// Detour's values, as the bridge passes them on.
constexpr unsigned kStateWalking = 1;  // DT_CROWDAGENT_STATE_WALKING
constexpr unsigned kTargetFailed = 1;  // DT_CROWDAGENT_TARGET_*
constexpr unsigned kTargetValid = 2;
// ReadAgents treats the whole range from here to kTargetWaitingForPath as pending, which takes in
// the value 4 between them.
constexpr unsigned kTargetRequesting = 3;
constexpr unsigned kTargetWaitingForPath = 5;
constexpr unsigned kStraightPathEnd = 2;       // DT_STRAIGHTPATH_END
constexpr unsigned kFailure = 1u << 31;        // DT_FAILURE
// A detail bit that can come with a successful status: the corners written are good, but the path
// goes on after them. PathLength makes up for the rest.
constexpr unsigned kBufferTooSmall = 1u << 4;  // DT_BUFFER_TOO_SMALL
constexpr int kMaxCorners = 256;               // as the desktop backend measures a corridor
// Bounds both the polygons FindPath returns and the corners StraightPath can take.
constexpr int kMaxPathPolys = 512;
constexpr int kQueryNodes = 2048;
// Has to agree with the literal 9 in JsAddAgent and JsSetParams and with the number of values in
// Pack; kStateWords is tied in the same way to the 20 in JsReadAgents.
constexpr int kParamWords = 9;
constexpr int kStateWords = 20;  // see NavBridge.readAgents

// One 32-bit word of a mixed record. Polygon references must be read through `u`: a float has 24
// bits of precision, so converting a large reference to one would change it.
union Word {
  std::uint32_t u;
  float f;
};

// Detour's dtVdist, step for step, so lengths round as natively.
float Distance(const float* a, const float* b) {
  const float dx = b[0] - a[0];
  const float dy = b[1] - a[1];
  const float dz = b[2] - a[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Drives one bridge, named by id_, for one world. BeginMesh comes first and must succeed;
// RasterizeTiles then fills the mesh, after which obstacles, queries and the crowd can be used.
// Most of those methods pass straight through without checking id_ or begun_, so the caller keeps
// this order. The scratch vectors at the end are shared between methods and overwritten by the
// next call that needs them, so results are copied out before returning.
class WebBackend final : public NavBackend {
 public:
  // JsOpen may run only after JsAvailable has said yes, since it reads a member of the object
  // whose presence JsAvailable tests.
  explicit WebBackend(Log& log) : log_(log), id_(JsAvailable() ? JsOpen() : -1) {}
  ~WebBackend() override {
    if (id_ >= 0) JsClose(id_);
  }

  // Starts an empty mesh; the tiles follow through RasterizeTiles. Without a bridge it fails each
  // time but logs the error just once, so repeated build attempts don't flood the log.
  bool BeginMesh(const NavSettings& s, const NavGrid& grid) override {
    if (id_ < 0) {
      if (!warned_) log_.Error("Navigation: the Recast/Detour bridge did not load; no navmesh");
      warned_ = true;
      return false;
    }
    // Kept beyond this call because RasterizeTiles works out each tile's voxel bounds from them,
    // also when tiles are replaced much later.
    settings_ = s;
    grid_ = grid;
    // The same grid, tile sizes and Recast steps as the desktop backend, so both builds walk on
    // the same polygons.
    const TileVoxels first = TileVoxels::Of(s, grid, 0, 0);
    // The order must match the indices c[0] to c[18] in JsBegin. Integers cross as floats, which
    // hold whole numbers exactly up to 2^24. Tile and polygon numbers share 22 bits of a
    // reference: with 7 tile bits, 15 are left, which allows 1 << 15 = 32768 polygons per tile.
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
    // Stays false when the bridge refuses the configuration, which turns RasterizeTiles and
    // CreateCrowd into no-ops and makes TileCount return 0.
    begun_ = JsBegin(id_, cfg) != 0;
    return begun_;
  }

  // Hands `meshes` to the bridge and rasterises every tile of `span` some mesh reaches, row by row.
  void RasterizeTiles(const TileSpan& span, const std::vector<SurfaceMesh>& meshes, bool replace) override {
    if (!begun_) return;
    for (const SurfaceMesh& m : meshes) {
      JsAddMesh(id_, m.verts.data(), static_cast<int>(m.verts.size() / 3), m.tris.data(),
                static_cast<int>(m.tris.size() / 3));
    }
    std::vector<int> ids;
    // Both ends of the span are included, and its z range gives the tile's y. With x 2 to 3 and z
    // 0 to 1 the order is (2,0), (3,0), (2,1), (3,1).
    for (int ty = span.z0; ty <= span.z1; ++ty) {
      for (int tx = span.x0; tx <= span.x1; ++tx) {
        const TileVoxels voxels = TileVoxels::Of(settings_, grid_, tx, ty);
        ids.clear();
        for (std::size_t m = 0; m < meshes.size(); ++m) {
          // The index m is what the bridge looks the mesh up by, so it relies on the loop above
          // having added the meshes in this same order.
          if (voxels.Touches(meshes[m])) ids.push_back(static_cast<int>(m));
        }
        const float bounds[6] = {voxels.bmin.x, voxels.bmin.y, voxels.bmin.z,
                                 voxels.bmax.x, voxels.bmax.y, voxels.bmax.z};
        const int count = static_cast<int>(ids.size());
        // A tile that no mesh touches is sent too, with a count of 0, so the bridge hears of every
        // tile in the span.
        if (replace) {
          JsReplaceTile(id_, tx, ty, bounds, voxels.size, ids.data(), count);
        } else {
          JsRasterizeTile(id_, tx, ty, bounds, voxels.size, ids.data(), count);
        }
      }
    }
    JsEndMeshes(id_);
  }

  // Also works when no mesh was begun, as long as there is a bridge. The bridge itself stays open,
  // so BeginMesh can be called again.
  void ClearMesh() override {
    if (id_ >= 0) JsClear(id_);
    begun_ = false;
  }
  int TileCount() const override { return begun_ ? JsTileCount(id_) : 0; }

  int CountTiles(vec3 a, vec3 b) override { return JsCountTiles(id_, a.x, a.y, a.z, b.x, b.y, b.z); }
  std::uint32_t AddObstacle(const CarveBox& box) override {
    // The same six floats carry two meanings, told apart by the flag: the minimum and maximum
    // corners for an aligned box, whose yaw is sent as 0, or the centre and extents for a turned
    // one.
    const int id = box.aligned ? JsAddObstacle(id_, 1, box.bmin.x, box.bmin.y, box.bmin.z, box.bmax.x, box.bmax.y,
                                               box.bmax.z, 0.0f)
                               : JsAddObstacle(id_, 0, box.center.x, box.center.y, box.center.z, box.extents.x,
                                               box.extents.y, box.extents.z, box.yaw);
    return static_cast<std::uint32_t>(id);
  }
  int ObstacleTiles(std::uint32_t id) override { return JsTouchedTiles(id_, static_cast<int>(id)); }
  bool RemoveObstacle(std::uint32_t id) override { return JsRemoveObstacle(id_, static_cast<int>(id)) != 0; }
  void UpdateObstacles() override { JsFlush(id_); }

  // On a miss `ref` becomes 0 and `nearest` keeps its old value, so callers should look at the
  // result before using the point.
  bool NearestPoly(vec3 p, vec3 e, PolyRef& ref, vec3& nearest) override {
    float out[3];
    ref = JsNearestPoly(id_, p.x, p.y, p.z, e.x, e.y, e.z, out);
    if (ref == 0) return false;
    nearest = vec3(out[0], out[1], out[2]);
    return true;
  }

  void FindPath(PolyRef startRef, vec3 start, PolyRef goalRef, vec3 goal, std::vector<PolyRef>& polys) override {
    // Sized to the limit so that the bridge can write in place, then cut to the real count. A
    // longer path keeps its beginning: of 600 polygons the first 512 are returned, and the last of
    // them is not the goal's.
    polys.resize(kMaxPathPolys);
    const int n = JsFindPath(id_, startRef, start.x, start.y, start.z, goalRef, goal.x, goal.y, goal.z, polys.data(),
                             kMaxPathPolys);
    polys.resize(static_cast<std::size_t>(n));
  }

  // Reads the nodes that the bridge's search left behind, so it belongs right after the FindPath
  // it is about, before another search replaces them. At most kQueryNodes are returned.
  void SearchedNodes(std::vector<SearchNode>& nodes) override {
    words_.resize(kQueryNodes * 3);
    const int n = JsSearchedNodes(id_, &words_[0].u, kQueryNodes);
    nodes.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      SearchNode& node = nodes[static_cast<std::size_t>(i)];
      node.ref = words_[static_cast<std::size_t>(i) * 3].u;
      // Parents arrive counted from 1, with 0 for none. Taking 1 off gives an index into `nodes`:
      // 5 becomes 4, and 0 becomes -1 for a node without a parent.
      node.parent = static_cast<int>(words_[static_cast<std::size_t>(i) * 3 + 1].u) - 1;
      node.total = words_[static_cast<std::size_t>(i) * 3 + 2].f;
    }
  }

  void ClosestPoints(std::span<const PolyRef> refs, vec3 p, std::vector<vec3>& closest,
                     std::vector<bool>& found) override {
    const int count = static_cast<int>(refs.size());
    // assign, unlike resize, clears what earlier calls left in the shared buffers, so an entry the
    // bridge doesn't write reads as the zero point and not found.
    floats_.assign(refs.size() * 3, 0.0f);
    flags_.assign(refs.size(), 0);
    JsClosestPoints(id_, refs.data(), count, p.x, p.y, p.z, floats_.data(), flags_.data());
    closest.resize(refs.size());
    found.resize(refs.size());
    for (std::size_t i = 0; i < refs.size(); ++i) {
      closest[i] = vec3(floats_[i * 3], floats_[i * 3 + 1], floats_[i * 3 + 2]);
      found[i] = flags_[i] != 0;
    }
  }

  // Success is judged by the count alone: it starts at 0, so when the bridge writes no corners the
  // caller gets an empty list rather than leftovers from an earlier call.
  void StraightPath(vec3 s, vec3 e, std::span<const PolyRef> polys, std::vector<vec3>& corners) override {
    floats_.resize(kMaxPathPolys * 3);
    int count = 0;
    JsStraightPath(id_, s.x, s.y, s.z, e.x, e.y, e.z, polys.data(), static_cast<int>(polys.size()), floats_.data(),
                   kMaxPathPolys, &count);
    corners.clear();
    for (int i = 0; i < count; ++i) {
      const std::size_t k = static_cast<std::size_t>(i) * 3;
      corners.emplace_back(floats_[k], floats_[k + 1], floats_[k + 2]);
    }
  }

  // Needs a begun mesh for the crowd to walk on and returns false without one. Grade i is packed
  // from slot 3 * i, so grade 2 fills slots 6, 7 and 8; JsCreateCrowd reads exactly these 12 ints.
  bool CreateCrowd(int capacity, float maxRadius, const std::array<AvoidanceGrade, 4>& grades) override {
    if (!begun_) return false;
    std::array<int, 12> packed{};
    for (std::size_t i = 0; i < grades.size(); ++i) {
      packed[i * 3] = grades[i].divisions;
      packed[i * 3 + 1] = grades[i].rings;
      packed[i * 3 + 2] = grades[i].depth;
    }
    JsCreateCrowd(id_, capacity, maxRadius, packed.data());
    return true;
  }
  // Checks for the bridge and not for begun_, so a crowd can still be dropped after ClearMesh.
  void DestroyCrowd() override {
    if (id_ >= 0) JsDestroyCrowd(id_);
  }
  int AddAgent(vec3 p, const CrowdAgentParams& params) override {
    const std::array<float, kParamWords> packed = Pack(params);
    return JsAddAgent(id_, p.x, p.y, p.z, packed.data());
  }
  void RemoveAgent(int index) override { JsRemoveAgent(id_, index); }
  // `indices` and `params` must be equally long: the buffer is sized from one and the count sent
  // is taken from the other. The agent at position 2 has its nine floats from offset 18.
  void SetAgentParams(std::span<const int> indices, std::span<const CrowdAgentParams> params) override {
    floats_.resize(params.size() * kParamWords);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const std::array<float, kParamWords> packed = Pack(params[i]);
      std::copy(packed.begin(), packed.end(), floats_.begin() + static_cast<std::ptrdiff_t>(i * kParamWords));
    }
    JsSetParams(id_, indices.data(), static_cast<int>(indices.size()), floats_.data());
  }
  bool RequestMoveTarget(int index, PolyRef ref, vec3 p) override {
    return JsRequestMoveTarget(id_, index, ref, p.x, p.y, p.z) != 0;
  }
  void ResetMoveTarget(int index) override { JsResetMoveTarget(id_, index); }
  void UpdateCrowd(float dt) override { JsUpdateCrowd(id_, dt); }

  // Reads all agents in one crossing. `states` must have room for at least as many entries as
  // `indices`, and states[i] describes the agent indices[i].
  void ReadAgents(std::span<const int> indices, std::span<CrowdAgentState> states) override {
    words_.resize(indices.size() * kStateWords);
    JsReadAgents(id_, indices.data(), static_cast<int>(indices.size()), words_.data());
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const Word* w = &words_[i * kStateWords];
      // Reads three neighbouring words as a vector. Position starts at word 8, velocity at 11, the
      // last corner at 14 and the path target at 17, which ends at word 19, the last of the
      // record.
      const auto at = [w](int k) { return vec3(w[k].f, w[k + 1].f, w[k + 2].f); };
      CrowdAgentState& s = states[i];
      s.walking = w[0].u == kStateWalking;
      s.neighbours = static_cast<int>(w[1].u);
      // The flags in word 3 belong to the last corner, so they count only when word 2 says there
      // is one.
      s.endInSight = w[2].u > 0 && (w[3].u & kStraightPathEnd);
      const unsigned target = w[4].u;
      // Folds Detour's states into four: 2 is valid, 1 is failed, 3 to 5 are pending, and whatever
      // else arrives, such as 0, counts as no target.
      s.target = target == kTargetValid                                           ? CrowdAgentState::Target::kValid
                 : target == kTargetFailed                                        ? CrowdAgentState::Target::kFailed
                 : target >= kTargetRequesting && target <= kTargetWaitingForPath ? CrowdAgentState::Target::kPending
                                                                                  : CrowdAgentState::Target::kNone;
      s.replanning = w[5].u != 0;
      s.firstPoly = w[6].u;
      s.lastPoly = w[7].u;
      s.position = at(8);
      s.velocity = at(11);
      // With no corners the words hold no meaningful point, so a fixed zero is given instead.
      s.lastCorner = w[2].u > 0 ? at(14) : vec3(0.0f);
      s.pathTarget = at(17);
    }
  }

  // Adds up the straight path over the agent's corridor, in a buffer that holds the agent's
  // position in floats 0 to 2, the corridor's target in 3 to 5 and the corners from 6 on. When it
  // returns false, `length` is untouched.
  bool PathLength(int index, float& length) override {
    floats_.resize(6 + kMaxCorners * 3);
    int count = 0;
    const unsigned status = JsCorridorCorners(id_, index, floats_.data(), kMaxCorners, &count);
    // A status of 0 means an empty corridor, which has no length to report, as opposed to a length
    // of zero.
    if (status == 0 || (status & kFailure) || count == 0) return false;
    const float* npos = floats_.data();
    const float* target = floats_.data() + 3;
    const float* corners = floats_.data() + 6;
    // The first leg runs from the agent to the first corner. Standing at (0,0,0) with corners
    // (3,0,4) and (3,0,10), the total is 5 + 6 = 11.
    float total = Distance(npos, corners);
    for (int i = 1; i < count; ++i) total += Distance(&corners[(i - 1) * 3], &corners[i * 3]);
    // When the corners filled the buffer, the rest is taken as a straight line from the last one
    // to the target. The sum can then fall short of the true path but not exceed it, rounding
    // aside.
    if (status & kBufferTooSmall) total += Distance(&corners[(count - 1) * 3], target);
    length = total;
    return true;
  }

  // The port's tile salts are not read here: every distance is measured.
  bool CorridorIntact(int) override { return false; }

 private:
  // The one place that fixes the order of the nine values, for new agents and for updates alike.
  // The bridge reads them by position, so a change here needs the same change there. Flags and
  // avoidance type cross as floats, exact for whole numbers up to 2^24.
  static std::array<float, kParamWords> Pack(const CrowdAgentParams& p) {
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

  Log& log_;
  const int id_;  // its bridge; -1 when the bridge did not load
  NavSettings settings_;
  NavGrid grid_;
  // True from a successful BeginMesh until ClearMesh or a BeginMesh the bridge refuses.
  bool begun_ = false;
  bool warned_ = false;
  // Scratch space kept as members so that calls made every step reuse its capacity instead of
  // allocating. Nothing in these vectors has to last from one call to the next.
  std::vector<Word> words_;
  std::vector<float> floats_;
  // Ints rather than bools, because the bridge writes through a 32-bit view and std::vector<bool>
  // has no plain array to point at.
  std::vector<int> flags_;
};

}  // namespace

// Each call opens a bridge of its own. It returns a backend even when the bridge did not load; the
// failure shows up later, as BeginMesh returning false.
std::unique_ptr<NavBackend> MakeNavBackend(Log& log) {
  return std::make_unique<WebBackend>(log);
}

}  // namespace engine

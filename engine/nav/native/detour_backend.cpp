// The desktop build's navigation backend: Debian's Recast, Detour, DetourCrowd and DetourTileCache.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "engine/nav/nav_backend.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// PolyRef arrays are handed straight to Detour as dtPolyRef arrays, so the two must have the same
// size. A Detour built with 64-bit references would stop here if PolyRef has 32 bits.
static_assert(sizeof(dtPolyRef) == sizeof(PolyRef));
static_assert(kMaxTouchedTiles == DT_MAX_TOUCHED_TILES);

// The single polygon flag in use: WalkableFlags sets it and filter_ demands it, so the two must
// agree.
constexpr std::uint16_t kWalkableFlag = 1;
constexpr int kMaxLayers = 32;
// Size of the node pool for path searches. A search that runs out of nodes returns the best
// partial path it has.
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxQueryTiles = 256;
constexpr int kMaxCorners = 256;
constexpr int kMaxCorridorPolys = 256;  // dtCrowd's corridors hold no more
constexpr int kMaxBuildThreads = 8;
// The tile cache's own bound on the tiles one update pass rebuilds, and on its requests.
constexpr int kMaxUpdatePasses = 4 * (64 + 64);

// Layers are kept as they are: a few hundred kilobytes for a large level, and no codec to ship.
class PassThroughCompressor final : public dtTileCacheCompressor {
 public:
  // The output is a plain copy, so it never needs more room than the input.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Without flags the default query filter rejects every polygon.
class WalkableFlags final : public dtTileCacheMeshProcess {
 public:
  // Called by the tile cache when it builds a tile and by BuildDetourTile on worker threads, so it
  // must keep no state of its own.
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      polyFlags[i] = polyAreas[i] != RC_NULL_AREA ? kWalkableFlag : 0;
    }
  }
};

struct HeightfieldFree {
  void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* c) const { rcFreeCompactHeightfield(c); }
};
struct LayerSetFree {
  void operator()(rcHeightfieldLayerSet* l) const { rcFreeHeightfieldLayerSet(l); }
};

// Detour takes points as three consecutive floats; this relies on x, y and z lying next to each
// other in vec3.
float* Ptr(vec3& v) {
  return &v.x;
}
const float* Ptr(const vec3& v) {
  return &v.x;
}
vec3 ToVec(const float* p) {
  return {p[0], p[1], p[2]};
}
// Bit for bit, so a result kept for one point is only reused for that very point.
bool SameBits(const float* a, const float* b) {
  return std::memcmp(a, b, 3 * sizeof(float)) == 0;
}

// Folds Detour's three in-progress states into kPending. No target, or steering by velocity, ends
// up as kNone.
CrowdAgentState::Target TargetOf(unsigned char state) {
  switch (state) {
    case DT_CROWDAGENT_TARGET_FAILED:
      return CrowdAgentState::Target::kFailed;
    case DT_CROWDAGENT_TARGET_VALID:
      return CrowdAgentState::Target::kValid;
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
      return CrowdAgentState::Target::kPending;
    default:
      return CrowdAgentState::Target::kNone;
  }
}

// Starts from a zeroed struct, so fields not set here, such as the user data, are null. Filter
// type 0 is the filter CreateCrowd replaces with filter_, and obstacleAvoidanceType picks one of
// the four grades it installs.
dtCrowdAgentParams ToDetour(const CrowdAgentParams& p) {
  dtCrowdAgentParams d{};
  d.radius = p.radius;
  d.height = p.height;
  d.maxAcceleration = p.maxAcceleration;
  d.maxSpeed = p.maxSpeed;
  d.collisionQueryRange = p.collisionQueryRange;
  d.pathOptimizationRange = p.pathOptimizationRange;
  d.separationWeight = p.separationWeight;
  d.updateFlags = static_cast<unsigned char>(p.updateFlags);
  d.obstacleAvoidanceType = static_cast<unsigned char>(p.obstacleAvoidanceType);
  d.queryFilterType = 0;
  return d;
}

// Owns the tile cache, the navmesh built from it, a query and the crowd. BeginMesh must succeed
// before tiles, obstacles or paths are handled, and CreateCrowd before agents are added or read;
// many methods use these pointers without testing them.
class DetourBackend final : public NavBackend {
 public:
  explicit DetourBackend(Log& log)
      : log_(log),
        alloc_(std::make_unique<dtTileCacheAlloc>()),
        compressor_(std::make_unique<PassThroughCompressor>()),
        meshProcess_(std::make_unique<WalkableFlags>()),
        corners_(kMaxCorners * 3) {
    filter_.setIncludeFlags(kWalkableFlag);
    filter_.setExcludeFlags(0);
  }
  ~DetourBackend() override {
    crowd_.reset();
    ClearMesh();
  }

  bool BeginMesh(const NavSettings& settings, const NavGrid& grid) override;
  void RasterizeTiles(const TileSpan& span, const std::vector<SurfaceMesh>& meshes, bool replace) override;
  void ClearMesh() override;
  int TileCount() const override;

  int CountTiles(vec3 bmin, vec3 bmax) override;
  std::uint32_t AddObstacle(const CarveBox& box) override;
  int ObstacleTiles(std::uint32_t id) override;
  bool RemoveObstacle(std::uint32_t id) override;
  void UpdateObstacles() override;

  bool NearestPoly(vec3 point, vec3 halfExtents, PolyRef& ref, vec3& nearest) override;
  void FindPath(PolyRef startRef, vec3 start, PolyRef goalRef, vec3 goal, std::vector<PolyRef>& polys) override;
  void SearchedNodes(std::vector<SearchNode>& nodes) override;
  void ClosestPoints(std::span<const PolyRef> refs, vec3 point, std::vector<vec3>& closest,
                     std::vector<bool>& found) override;
  void StraightPath(vec3 start, vec3 end, std::span<const PolyRef> polys, std::vector<vec3>& corners) override;

  bool CreateCrowd(int capacity, float maxRadius, const std::array<AvoidanceGrade, 4>& grades) override;
  void DestroyCrowd() override { crowd_.reset(); }
  int AddAgent(vec3 position, const CrowdAgentParams& params) override;
  void RemoveAgent(int index) override {
    if (crowd_) crowd_->removeAgent(index);
  }
  void SetAgentParams(std::span<const int> indices, std::span<const CrowdAgentParams> params) override;
  // Only records the request. The path is worked out during later UpdateCrowd calls, so true does
  // not mean the point can be reached; the outcome shows in the target state from ReadAgents.
  bool RequestMoveTarget(int index, PolyRef ref, vec3 point) override {
    return crowd_->requestMoveTarget(index, ref, Ptr(point));
  }
  void ResetMoveTarget(int index) override { crowd_->resetMoveTarget(index); }
  void UpdateCrowd(float dt) override { crowd_->update(dt, nullptr); }
  void ReadAgents(std::span<const int> indices, std::span<CrowdAgentState> states) override;
  bool PathLength(int index, float& length) override;
  bool CorridorIntact(int index) override;

 private:
  struct NavMeshFree {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct QueryFree {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  struct TileCacheFree {
    void operator()(dtTileCache* t) const { dtFreeTileCache(t); }
  };
  struct CrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };
  // The last straight-path length measured over one agent's corridor, and what it was measured
  // from: the same position, target and polygons on an unchanged mesh give the same length.
  struct MeasuredPath {
    // The backend's own counter starts at 1, so a fresh entry with 0 counts as stale and is
    // measured on first use.
    unsigned meshVersion = 0;
    float from[3] = {};
    float target[3] = {};
    std::vector<dtPolyRef> polys;
    // A failed measurement is remembered too and not tried again until an input changes.
    bool found = false;
    float length = 0.0f;
  };
  struct LayerData {
    unsigned char* bytes = nullptr;  // dtAlloc'd; the tile cache frees it once added
    int size = 0;
    unsigned char* detour = nullptr;  // the Detour tile made from it; the navmesh frees it
    int detourSize = 0;
  };

  // Recast from floor triangles to tile-cache layers. Touches nothing shared, so tiles can be
  // rasterised on several threads at once.
  std::vector<LayerData> RasterizeTile(int tx, int ty, const std::vector<SurfaceMesh>& meshes) const;
  void BuildDetourTile(LayerData& layer) const;
  // Hands layers (and Detour tiles made from them) to the tile cache and the navmesh.
  void AddLayers(int tx, int ty, std::vector<LayerData>& layers);
  void RasterizeAll(const std::vector<SurfaceMesh>& meshes);
  void ReplaceTile(int tx, int ty, const std::vector<SurfaceMesh>& meshes);
  bool MeasurePath(const dtCrowdAgent& ag, float& length);
  // Any tile added or removed makes every measured path stale.
  void MeshChanged() { ++meshVersion_; }

  Log& log_;
  NavSettings settings_;
  NavGrid grid_;
  // The tile cache keeps raw pointers to these three helpers. They are declared before it so that
  // they are destroyed after it.
  std::unique_ptr<dtTileCacheAlloc> alloc_;
  std::unique_ptr<dtTileCacheCompressor> compressor_;
  std::unique_ptr<dtTileCacheMeshProcess> meshProcess_;
  std::unique_ptr<dtTileCache, TileCacheFree> tileCache_;
  std::unique_ptr<dtNavMesh, NavMeshFree> navMesh_;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
  std::unique_ptr<dtCrowd, CrowdFree> crowd_;
  dtQueryFilter filter_;
  std::vector<float> corners_;
  unsigned meshVersion_ = 1;
  // CreateCrowd sizes this to the crowd's capacity, so each index AddAgent returns has an entry.
  std::vector<MeasuredPath> measured_;  // by agent index
};

// The crowd and the query point into the navmesh, so they go first. The version is raised so that
// no length measured on the old mesh can match a new one.
void DetourBackend::ClearMesh() {
  MeshChanged();
  crowd_.reset();
  query_.reset();
  navMesh_.reset();
  tileCache_.reset();
}

int DetourBackend::TileCount() const {
  if (!navMesh_) return 0;
  int count = 0;
  // Goes through a const pointer because Detour's non-const getTile is private. Free slots have no
  // header, and each layer of a grid cell is a tile of its own, so the count can exceed the number
  // of cells.
  const dtNavMesh* mesh = navMesh_.get();
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (tile && tile->header) ++count;
  }
  return count;
}

// Prepares an empty mesh; RasterizeTiles fills it. Any failure runs ClearMesh, so navMesh_ is null
// afterwards and RasterizeTiles, TileCount and CreateCrowd notice there is no mesh.
bool DetourBackend::BeginMesh(const NavSettings& settings, const NavGrid& grid) {
  ClearMesh();
  settings_ = settings;
  grid_ = grid;
  dtTileCacheParams tcParams{};
  dtVcopy(tcParams.orig, Ptr(grid_.origin));
  tcParams.cs = settings_.cellSize;
  tcParams.ch = settings_.cellHeight;
  // Width and height are in cells, while the agent's height, radius and climb below are in world
  // units. RasterizeTile takes the voxel versions of those from TileVoxels instead.
  tcParams.width = settings_.tileSize;
  tcParams.height = settings_.tileSize;
  tcParams.walkableHeight = settings_.agentHeight;
  tcParams.walkableRadius = settings_.agentRadius;
  tcParams.walkableClimb = settings_.maxClimb;
  tcParams.maxSimplificationError = kMaxSimplificationError;
  // Every layer takes a slot of its own, so a 10 by 10 grid reserves 100 times kLayersPerTile.
  // Layers beyond the total are refused in AddLayers.
  tcParams.maxTiles = grid_.width * grid_.depth * kLayersPerTile;
  tcParams.maxObstacles = settings_.maxObstacles;
  tileCache_.reset(dtAllocTileCache());
  if (!tileCache_ || dtStatusFailed(tileCache_->init(&tcParams, alloc_.get(), compressor_.get(), meshProcess_.get()))) {
    log_.Error("Navmesh: could not set up the tile cache");
    ClearMesh();
    return false;
  }

  dtNavMeshParams nmParams{};
  dtVcopy(nmParams.orig, Ptr(grid_.origin));
  nmParams.tileWidth = grid_.tileWorld;
  nmParams.tileHeight = grid_.tileWorld;
  nmParams.maxTiles = grid_.DetourTiles();
  // A 32-bit polygon reference must leave Detour at least 10 bits of salt, so tile and polygon
  // numbers share the other 22. With 10 tile bits, a tile can hold 1 << 12 = 4096 polygons.
  nmParams.maxPolys = 1 << (22 - grid_.TileBits());
  navMesh_.reset(dtAllocNavMesh());
  query_.reset(dtAllocNavMeshQuery());
  // The order of the tests matters: the navmesh has to be initialised before the query is bound to
  // it.
  if (!navMesh_ || dtStatusFailed(navMesh_->init(&nmParams)) || !query_ ||
      dtStatusFailed(query_->init(navMesh_.get(), kQueryNodes))) {
    log_.Error("Navmesh: could not set up the Detour mesh");
    ClearMesh();
    return false;
  }
  return true;
}

// Without replace the span is ignored and the whole grid is built, which expects the empty mesh
// BeginMesh leaves. With replace only the cells in the span are swapped. Does nothing when there
// is no mesh.
void DetourBackend::RasterizeTiles(const TileSpan& span, const std::vector<SurfaceMesh>& meshes, bool replace) {
  if (!navMesh_) return;
  MeshChanged();
  if (!replace) {
    RasterizeAll(meshes);
    return;
  }
  // Both ends are inclusive: x0 = 2 and x1 = 4 replace three columns.
  for (int ty = span.z0; ty <= span.z1; ++ty) {
    for (int tx = span.x0; tx <= span.x1; ++tx) ReplaceTile(tx, ty, meshes);
  }
}

// Voxelises the triangles, filters and erodes the result, then splits it into layers that do not
// overlap in height and packs each one. A tile no surface touches gives an empty list, as does a
// failed step before the layers are packed.
std::vector<DetourBackend::LayerData> DetourBackend::RasterizeTile(int tx, int ty,
                                                                   const std::vector<SurfaceMesh>& meshes) const {
  std::vector<LayerData> out;
  const float cs = settings_.cellSize;
  const float ch = settings_.cellHeight;
  const TileVoxels voxels = TileVoxels::Of(settings_, grid_, tx, ty);
  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = settings_.maxSlope;
  cfg.walkableHeight = voxels.walkableHeight;
  cfg.walkableClimb = voxels.walkableClimb;
  cfg.walkableRadius = voxels.walkableRadius;
  cfg.tileSize = settings_.tileSize;
  cfg.borderSize = voxels.borderSize;
  cfg.width = voxels.size;
  cfg.height = voxels.size;
  dtVcopy(cfg.bmin, &voxels.bmin.x);
  dtVcopy(cfg.bmax, &voxels.bmax.x);

  // False turns off Recast's logging and timers.
  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch)) return out;
  bool any = false;
  std::vector<unsigned char> areas;
  for (const SurfaceMesh& m : meshes) {
    if (!voxels.Touches(m)) continue;
    const int nv = static_cast<int>(m.verts.size() / 3);
    const int nt = static_cast<int>(m.tris.size() / 3);
    // rcMarkWalkableTriangles only marks the triangles that are flat enough and leaves the rest
    // alone, so each entry must start as unwalkable, also when the vector is reused for the next
    // mesh.
    areas.assign(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, m.verts.data(), nv, m.tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, m.verts.data(), nv, m.tris.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
      return out;
    }
    any = true;
  }
  if (!any) return out;

  // No ledge filter: a cell beside a drop higher than maxClimb has no link across it, so erosion
  // already keeps agents a radius from every drop, and the filter costs a tenth of the build.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  // Runs after the low-hanging filter, which can turn spans walkable again; in the other order a
  // span without headroom could come back.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return out;
  // The compact form holds all the later steps need. Freeing the heightfield now lowers peak
  // memory while several threads each build a tile.
  solid.reset();
  // Shrinks the walkable area by the agent's radius, so paths can treat the agent as a point. It
  // has to happen before the split, as the layers copy the eroded areas.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return out;
  std::unique_ptr<rcHeightfieldLayerSet, LayerSetFree> layers(rcAllocHeightfieldLayerSet());
  // The border cells were voxelised only so that filters and erosion see past the tile's edge;
  // passing borderSize leaves them out of the layers.
  if (!layers || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *layers)) return out;

  // ReplaceTile fetches at most kMaxLayers tiles for a cell, so storing more would leave some
  // behind when the cell is replaced.
  for (int i = 0; i < std::min(layers->nlayers, kMaxLayers); ++i) {
    const rcHeightfieldLayer& layer = layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = ty;
    header.tlayer = i;
    dtVcopy(header.bmin, layer.bmin);
    dtVcopy(header.bmax, layer.bmax);
    // The header keeps these in one byte each, so a layer's side must not exceed 255 cells.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    LayerData data;
    // A layer that fails to pack is left out and the others are kept. On success data.bytes is a
    // dtAlloc'd buffer that AddLayers must hand over or free.
    if (dtStatusSucceed(dtBuildTileCacheLayer(compressor_.get(), &header, layer.heights, layer.areas, layer.cons,
                                              &data.bytes, &data.size))) {
      out.push_back(data);
    }
  }
  return out;
}

// Writes only to the layer it is given, so workers can run it side by side. When a step fails or
// no polygon is left, layer.detour stays null and AddLayers adds the cache layer alone.
void DetourBackend::BuildDetourTile(LayerData& layer) const {
  // What dtTileCache::buildNavMeshTile does for a tile no obstacle touches, but on this thread
  // with its own allocator; the tile cache redoes a tile the same way once an obstacle touches it.
  dtTileCacheAlloc alloc;
  dtTileCacheLayer* decoded = nullptr;
  if (dtStatusFailed(dtDecompressTileCacheLayer(&alloc, compressor_.get(), layer.bytes, layer.size, &decoded))) return;
  // World units to whole cells, rounded down: a maxClimb of 0.5 with a cellHeight of 0.2 gives 2.
  const int climb = static_cast<int>(settings_.maxClimb / settings_.cellHeight);
  dtTileCacheContourSet* contours = dtAllocTileCacheContourSet(&alloc);
  dtTileCachePolyMesh* polys = dtAllocTileCachePolyMesh(&alloc);
  // Each stage feeds the next and the first failure skips the rest. A layer whose area was eroded
  // away entirely yields no polygons and needs no Detour tile.
  if (contours && polys && dtStatusSucceed(dtBuildTileCacheRegions(&alloc, *decoded, climb)) &&
      dtStatusSucceed(dtBuildTileCacheContours(&alloc, *decoded, climb, kMaxSimplificationError, *contours)) &&
      dtStatusSucceed(dtBuildTileCachePolyMesh(&alloc, *contours, *polys)) && polys->npolys > 0) {
    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = DT_VERTS_PER_POLYGON;
    params.walkableHeight = settings_.agentHeight;
    params.walkableRadius = settings_.agentRadius;
    params.walkableClimb = settings_.maxClimb;
    params.tileX = decoded->header->tx;
    params.tileY = decoded->header->ty;
    params.tileLayer = decoded->header->tlayer;
    params.cs = settings_.cellSize;
    params.ch = settings_.cellHeight;
    // Without a tree Detour tests a tile's polygons one by one in spatial queries.
    params.buildBvTree = false;
    dtVcopy(params.bmin, decoded->header->bmin);
    dtVcopy(params.bmax, decoded->header->bmax);
    // Must come before dtCreateNavMeshData, which copies the flags into the tile; polygons copied
    // without the flag would be rejected by filter_.
    meshProcess_->process(&params, polys->areas, polys->flags);
    dtCreateNavMeshData(&params, &layer.detour, &layer.detourSize);
  }
  // Reached whether or not the stages succeeded. The free functions accept null, so a failed
  // allocation needs no branch of its own.
  dtFreeTileCachePolyMesh(&alloc, polys);
  dtFreeTileCacheContourSet(&alloc, contours);
  dtFreeTileCacheLayer(&alloc, decoded);
}

// Ownership passes here: a buffer that is accepted belongs to the tile cache or the navmesh
// through the free-data flags, and a refused one is freed on the spot. The list is then cleared so
// that no pointer in it is used again.
void DetourBackend::AddLayers(int tx, int ty, std::vector<LayerData>& layers) {
  for (LayerData& layer : layers) {
    // If the cache refuses a layer its Detour tile is dropped too, since the cache could not
    // rebuild that tile later for an obstacle.
    if (dtStatusFailed(tileCache_->addTile(layer.bytes, layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(layer.bytes);
      dtFree(layer.detour);
      log_.Warning("Navmesh: tile " + std::to_string(tx) + "," + std::to_string(ty) + " has no room for a layer");
      continue;
    }
    if (layer.detour &&
        dtStatusFailed(navMesh_->addTile(layer.detour, layer.detourSize, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(layer.detour);
    }
  }
  layers.clear();
}

// Builds tiles on several threads and adds them on the calling one. Workers share only the counter
// and read-only input, and each result slot is written by a single worker, so no lock is needed.
void DetourBackend::RasterizeAll(const std::vector<SurfaceMesh>& meshes) {
  const int count = grid_.width * grid_.depth;
  std::vector<std::vector<LayerData>> results(static_cast<std::size_t>(count));
  std::atomic<int> next{0};
  auto work = [&] {
    // The atomic increment hands out each tile index once. Tiles are numbered row by row: with a
    // width of 10, index 23 is column 3, row 2.
    for (int i = next++; i < count; i = next++) {
      std::vector<LayerData>& layers = results[static_cast<std::size_t>(i)];
      layers = RasterizeTile(i % grid_.width, i / grid_.width, meshes);
      for (LayerData& layer : layers) BuildDetourTile(layer);
    }
  };
  int threads =
      settings_.buildThreads > 0 ? settings_.buildThreads : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0, which becomes 1 here. Sixteen cores are capped at 8
  // threads, and a grid of three tiles uses at most 3.
  threads = std::clamp(threads, 1, std::min(kMaxBuildThreads, count));
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works as well, so even with no extra thread every tile
  // gets built.
  for (int t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones running (and this one) share the tiles
    }
  }
  work();
  // The results may only be read once all workers have finished.
  for (std::thread& t : pool) t.join();
  // Added in tile order whatever thread made them, so every run gives the same mesh.
  for (int i = 0; i < count; ++i) AddLayers(i % grid_.width, i / grid_.width, results[static_cast<std::size_t>(i)]);
}

// Removes the cell's layers from both the cache and the navmesh, then rasterises it again. The
// layers carry no Detour tile here; the tile cache builds those itself in the last call.
void DetourBackend::ReplaceTile(int tx, int ty, const std::vector<SurfaceMesh>& meshes) {
  std::array<dtCompressedTileRef, kMaxLayers> cached{};
  int n = tileCache_->getTilesAt(tx, ty, cached.data(), kMaxLayers);
  for (int i = 0; i < n; ++i) tileCache_->removeTile(cached[static_cast<std::size_t>(i)], nullptr, nullptr);
  std::array<const dtMeshTile*, kMaxLayers> built{};
  const dtNavMesh* constMesh = navMesh_.get();
  n = constMesh->getTilesAt(tx, ty, built.data(), kMaxLayers);
  for (int i = 0; i < n; ++i) {
    // The new cell may have fewer layers than the old one, and the surplus would linger if it were
    // not removed. Removal also invalidates the polygon references into the tile, which is what
    // CorridorIntact detects.
    navMesh_->removeTile(navMesh_->getTileRef(built[static_cast<std::size_t>(i)]), nullptr, nullptr);
  }
  std::vector<LayerData> layers = RasterizeTile(tx, ty, meshes);
  AddLayers(tx, ty, layers);
  tileCache_->buildNavMeshTilesAt(tx, ty, navMesh_.get());
}

// Counts cached layers, not grid cells, whose bounds overlap the box. The result stops at
// kMaxQueryTiles.
int DetourBackend::CountTiles(vec3 bmin, vec3 bmax) {
  std::array<dtCompressedTileRef, kMaxQueryTiles> touched{};
  int count = 0;
  tileCache_->queryTiles(Ptr(bmin), Ptr(bmax), touched.data(), &count, kMaxQueryTiles);
  return count;
}

// Only queues the obstacle; the mesh changes in UpdateObstacles. An aligned box goes in by its
// corners, a turned one by centre, half extents and yaw. Returns 0, which is no valid reference,
// when the cache has no free obstacle or its request queue is full.
std::uint32_t DetourBackend::AddObstacle(const CarveBox& carve) {
  dtObstacleRef ref = 0;
  const dtStatus status = carve.aligned
                              ? tileCache_->addBoxObstacle(Ptr(carve.bmin), Ptr(carve.bmax), &ref)
                              : tileCache_->addBoxObstacle(Ptr(carve.center), Ptr(carve.extents), carve.yaw, &ref);
  return dtStatusFailed(status) ? 0 : ref;
}

int DetourBackend::ObstacleTiles(std::uint32_t id) {
  const dtTileCacheObstacle* ob = tileCache_->getObstacleByRef(id);
  if (!ob) return -1;
  // The touched list is filled in as the request is handled, so until the obstacle is processed
  // the upper limit is returned instead. An unknown id gives -1.
  return ob->state == DT_OBSTACLE_PROCESSED ? ob->ntouched : DT_MAX_TOUCHED_TILES;
}

// Queued like an addition: the ground it covered opens up again in UpdateObstacles.
bool DetourBackend::RemoveObstacle(std::uint32_t id) {
  return dtStatusSucceed(tileCache_->removeObstacle(id));
}

void DetourBackend::UpdateObstacles() {
  MeshChanged();
  bool upToDate = false;
  // One tile per update; the bound only guards against a cache that never settles.
  for (int i = 0; i < kMaxUpdatePasses && !upToDate; ++i) {
    // A pass takes in the queued requests when no tile is waiting, then rebuilds one affected
    // tile. upToDate turns true once nothing is left; a failed pass ends the loop with the rest
    // still waiting.
    if (dtStatusFailed(tileCache_->update(0.0f, navMesh_.get(), &upToDate))) break;
  }
}

bool DetourBackend::NearestPoly(vec3 point, vec3 halfExtents, PolyRef& ref, vec3& nearest) {
  float out[3];
  if (!query_ || dtStatusFailed(query_->findNearestPoly(Ptr(point), Ptr(halfExtents), &filter_, &ref, out))) {
    return false;
  }
  nearest = ToVec(out);
  // Detour reports success even when the box holds no polygon, and sets ref to 0. On false the
  // caller must not use nearest.
  return ref != 0;
}

// Gives the polygons from start to goal, or none on failure. When the goal is cut off Detour still
// succeeds with a path to the nearest polygon it reached, so compare the last entry with goalRef.
// Longer paths are cut at kMaxPathPolys.
void DetourBackend::FindPath(PolyRef startRef, vec3 start, PolyRef goalRef, vec3 goal, std::vector<PolyRef>& polys) {
  polys.assign(kMaxPathPolys, 0);
  int count = 0;
  const dtStatus status =
      query_->findPath(startRef, goalRef, Ptr(start), Ptr(goal), &filter_, polys.data(), &count, kMaxPathPolys);
  polys.resize(dtStatusFailed(status) ? 0 : static_cast<std::size_t>(count));
}

// Reads what the last path search on query_ left in its node pool, so call it after FindPath and
// before the next search.
void DetourBackend::SearchedNodes(std::vector<SearchNode>& nodes) {
  nodes.clear();
  const dtNodePool* pool = query_->getNodePool();
  // Pool indices start at 1 and 0 means no node. Taking one off turns parents into positions in
  // nodes: 5 becomes 4, and a root's 0 becomes -1. A default entry is pushed even for a missing
  // node, or those positions would shift.
  for (int i = 1; i <= pool->getNodeCount(); ++i) {
    const dtNode* node = pool->getNodeAtIdx(static_cast<unsigned>(i));
    SearchNode n;
    if (node) {
      n.ref = node->id;
      n.parent = static_cast<int>(node->pidx) - 1;
      n.total = node->total;
    }
    nodes.push_back(n);
  }
}

// Both outputs run parallel to refs. An entry that is 0 or refers to a removed tile keeps found
// false and a zero point.
void DetourBackend::ClosestPoints(std::span<const PolyRef> refs, vec3 point, std::vector<vec3>& closest,
                                  std::vector<bool>& found) {
  closest.assign(refs.size(), vec3(0.0f));
  found.assign(refs.size(), false);
  for (std::size_t i = 0; i < refs.size(); ++i) {
    float out[3];
    if (!refs[i] || dtStatusFailed(query_->closestPointOnPoly(refs[i], Ptr(point), out, nullptr))) continue;
    closest[i] = ToVec(out);
    found[i] = true;
  }
}

// Turns a polygon path into the corner points of the shortest line through it. On failure count
// stays 0 and corners comes back empty; at most kMaxPathPolys corners are returned.
void DetourBackend::StraightPath(vec3 start, vec3 end, std::span<const PolyRef> polys, std::vector<vec3>& corners) {
  std::vector<float> out(kMaxPathPolys * 3);
  int count = 0;
  query_->findStraightPath(Ptr(start), Ptr(end), polys.data(), static_cast<int>(polys.size()), out.data(), nullptr,
                           nullptr, &count, kMaxPathPolys);
  corners.clear();
  for (int i = 0; i < count; ++i) corners.push_back(ToVec(&out[static_cast<std::size_t>(i) * 3]));
}

// Replaces any earlier crowd, so agent indices from before the call no longer hold and every agent
// must be added again. On failure no crowd is left.
bool DetourBackend::CreateCrowd(int capacity, float maxRadius, const std::array<AvoidanceGrade, 4>& grades) {
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !navMesh_ || !crowd_->init(capacity, maxRadius, navMesh_.get())) {
    log_.Error("Navmesh: could not make a crowd of " + std::to_string(capacity) + " agents");
    crowd_.reset();
    return false;
  }
  *crowd_->getEditableFilter(0) = filter_;
  measured_.assign(static_cast<std::size_t>(capacity), MeasuredPath{});
  // Reserved entry by entry because copying a vector does not copy its capacity. A corridor then
  // fits without allocating while agents are being stepped.
  for (MeasuredPath& m : measured_) m.polys.reserve(kMaxCorridorPolys);
  for (int i = 0; i < 4; ++i) {
    // Slot 0 already holds the first grade from the second round on, but the fields that differ
    // between grades are all overwritten below, so the others keep Detour's defaults.
    dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    params.adaptiveDivs = static_cast<unsigned char>(grades[static_cast<std::size_t>(i)].divisions);
    params.adaptiveRings = static_cast<unsigned char>(grades[static_cast<std::size_t>(i)].rings);
    params.adaptiveDepth = static_cast<unsigned char>(grades[static_cast<std::size_t>(i)].depth);
    crowd_->setObstacleAvoidanceParams(i, &params);
  }
  return true;
}

// Returns -1 when the crowd is full. Detour snaps the position to the nearest polygon; if there is
// none the agent still gets an index, but ReadAgents reports it as not walking.
int DetourBackend::AddAgent(vec3 position, const CrowdAgentParams& params) {
  const dtCrowdAgentParams p = ToDetour(params);
  return crowd_->addAgent(Ptr(position), &p);
}

// Parameters are matched to agents by position, so params needs at least as many entries as
// indices.
void DetourBackend::SetAgentParams(std::span<const int> indices, std::span<const CrowdAgentParams> params) {
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const dtCrowdAgentParams p = ToDetour(params[i]);
    crowd_->updateAgentParameters(indices[i], &p);
  }
}

// Fills states[i] from the agent at indices[i]. Each index must lie within the crowd's capacity,
// and states must be at least as long as indices.
void DetourBackend::ReadAgents(std::span<const int> indices, std::span<CrowdAgentState> states) {
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const dtCrowdAgent* ag = crowd_->getAgent(indices[i]);
    CrowdAgentState& s = states[i];
    s.walking = ag->state == DT_CROWDAGENT_STATE_WALKING;
    s.position = ToVec(ag->npos);
    s.velocity = ToVec(ag->vel);
    s.neighbours = ag->nneis;
    const int last = ag->ncorners - 1;
    // Detour keeps only the next few corners, so the last one is the path's end only when flagged
    // so. With no corners last is -1 and the arrays must not be read.
    s.endInSight = last >= 0 && (ag->cornerFlags[last] & DT_STRAIGHTPATH_END);
    s.lastCorner = last >= 0 ? ToVec(&ag->cornerVerts[last * 3]) : vec3(0.0f);
    s.target = TargetOf(ag->targetState);
    s.replanning = ag->targetReplan;
    s.firstPoly = ag->corridor.getFirstPoly();
    s.lastPoly = ag->corridor.getLastPoly();
    s.pathTarget = ToVec(ag->corridor.getTarget());
  }
}

// Returns the cached length while mesh version, position, target and polygons are unchanged, and
// measures again otherwise. On false length is left as it was.
bool DetourBackend::PathLength(int index, float& length) {
  const dtCrowdAgent& ag = *crowd_->getAgent(index);
  const dtPathCorridor& corridor = ag.corridor;
  const int polys = corridor.getPathCount();
  if (polys == 0) return false;
  // An agent standing at its goal is asked every step; its corridor seldom changes meanwhile.
  MeasuredPath& last = measured_[static_cast<std::size_t>(index)];
  const std::span<const dtPolyRef> path(corridor.getPath(), static_cast<std::size_t>(polys));
  // The cheap comparisons come first. The polygon comparison also checks the count, so a corridor
  // that merely begins like the old one does not match.
  if (last.meshVersion != meshVersion_ || !SameBits(last.from, ag.npos) || !SameBits(last.target, corridor.getTarget()) ||
      !std::equal(path.begin(), path.end(), last.polys.begin(), last.polys.end())) {
    last.meshVersion = meshVersion_;
    dtVcopy(last.from, ag.npos);
    dtVcopy(last.target, corridor.getTarget());
    last.polys.assign(path.begin(), path.end());
    last.found = MeasurePath(ag, last.length);
  }
  if (last.found) length = last.length;
  return last.found;
}

// Adds up the straight segments between corners: from (0,0,0) by (3,0,0) to (3,0,4) is 3 + 4 = 7.
// If the corridor holds an invalid polygon, Detour stops at that point and the length covers only
// the part before it.
bool DetourBackend::MeasurePath(const dtCrowdAgent& ag, float& length) {
  const dtPathCorridor& corridor = ag.corridor;
  int count = 0;
  const dtStatus status =
      crowd_->getNavMeshQuery()->findStraightPath(ag.npos, corridor.getTarget(), corridor.getPath(),
                                                  corridor.getPathCount(), corners_.data(), nullptr, nullptr, &count,
                                                  kMaxCorners);
  if (dtStatusFailed(status) || count == 0) return false;
  float total = dtVdist(ag.npos, corners_.data());
  for (int i = 1; i < count; ++i) total += dtVdist(&corners_[(i - 1) * 3], &corners_[i * 3]);
  // When the corner buffer fills up, the rest is taken as a straight line to the target, so the
  // sum can be too short but never too long. If the last corner is the target, this adds 0.
  if (status & DT_BUFFER_TOO_SMALL) total += dtVdist(&corners_[(count - 1) * 3], corridor.getTarget());
  length = total;
  return true;
}

// Rebuilding a tile changes the salt in its references, so an old polygon there no longer
// validates. An empty corridor counts as not intact.
bool DetourBackend::CorridorIntact(int index) {
  const dtPathCorridor& corridor = crowd_->getAgent(index)->corridor;
  const dtPolyRef* path = corridor.getPath();
  const int polys = corridor.getPathCount();
  if (polys == 0) return false;
  for (int i = 0; i < polys; ++i) {
    if (!navMesh_->isValidPolyRef(path[i])) return false;
  }
  return true;
}

}  // namespace

// The backend keeps a reference to log, so log must outlive it.
std::unique_ptr<NavBackend> MakeNavBackend(Log& log) {
  return std::make_unique<DetourBackend>(log);
}

}  // namespace engine

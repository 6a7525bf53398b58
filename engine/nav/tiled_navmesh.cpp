/*
 * Turns walkable surface boxes into a tiled Detour navmesh, carves obstacle boxes out of it and
 * answers nearest-point and path queries. Build lays out the grid, sets up an empty tile cache,
 * mesh and query, then voxelizes the tiles on several threads and adds the results on the calling
 * thread. Each tile is kept twice: as layers in the tile cache, from which obstacles are carved,
 * and as polygons in the Detour mesh, which queries read. Obstacle changes are queued in the tile
 * cache and reach the mesh only through Flush. A successful Build, an area rebuild and a flush of
 * queued work each raise version_.
 */
#include "engine/nav/tiled_navmesh.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNode.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "engine/nav/nav_carve.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Caps the layers made for one tile column. RebuildArea collects a column's old tiles in arrays of
// this size, so a column must not hold more than this or some would stay behind.
constexpr int kMaxLayers = 32;
// Size of the query's node pool, and so the most polygons one search can visit. A search that runs
// out ends with a partial path.
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxQueryTiles = 256;
// dtTileCache handles at most 64 requests and 64 tile rebuilds between updates, and drops the rest
// silently; batches are flushed before they reach either.
constexpr int kMaxBatchRequests = 64;
constexpr int kMaxBatchTiles = 64;
constexpr int kMaxBuildThreads = 8;
// Obstacle boxes are cut into pieces by this limit, while Detour stores touched tiles in a fixed
// array of its own size; the two must agree.
static_assert(kMaxTouchedTiles == DT_MAX_TOUCHED_TILES);

// Layers are kept as they are: a few hundred kilobytes for a large level, and no codec to ship.
class PassThroughCompressor final : public dtTileCacheCompressor {
 public:
  // Copying never grows the data, so the input size is an exact upper bound.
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
  // Runs both for tiles built by BuildDetourTile and for those the tile cache rebuilds, so a
  // polygon gets the same flag either way.
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      polyFlags[i] = polyAreas[i] != RC_NULL_AREA ? TiledNavMesh::kWalkableFlag : 0;
    }
  }
};

// Recast objects come from its own allocator and must go back through the matching free function,
// not delete. With these deleters every early return in RasterizeTile releases what it holds.
struct HeightfieldFree {
  void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* c) const { rcFreeCompactHeightfield(c); }
};
struct LayerSetFree {
  void operator()(rcHeightfieldLayerSet* l) const { rcFreeHeightfieldLayerSet(l); }
};

float* Ptr(vec3& v) {
  return &v.x;
}

}  // namespace

void TiledNavMesh::NavMeshFree::operator()(dtNavMesh* m) const {
  dtFreeNavMesh(m);
}
void TiledNavMesh::QueryFree::operator()(dtNavMeshQuery* q) const {
  dtFreeNavMeshQuery(q);
}
void TiledNavMesh::TileCacheFree::operator()(dtTileCache* t) const {
  dtFreeTileCache(t);
}

// The tile cache is later given raw pointers to the allocator, compressor and mesh process made
// here, so they have to outlive it. They are created once and reused by every Build.
TiledNavMesh::TiledNavMesh(Log& log)
    : log_(log),
      alloc_(std::make_unique<dtTileCacheAlloc>()),
      compressor_(std::make_unique<PassThroughCompressor>()),
      meshProcess_(std::make_unique<WalkableFlags>()) {
  filter_.setIncludeFlags(kWalkableFlag);
  filter_.setExcludeFlags(0);
}

TiledNavMesh::~TiledNavMesh() = default;

// Returns to the unbuilt state in which queries find nothing. The query goes first because it
// points into the mesh. Obstacle refs handed out earlier mean nothing once the tile cache is gone.
void TiledNavMesh::Clear() {
  query_.reset();
  navMesh_.reset();
  tileCache_.reset();
  grid_ = {};
  batchRequests_ = batchTiles_ = 0;
}

int TiledNavMesh::tileCount() const {
  if (!navMesh_) return 0;
  int count = 0;
  // The const pointer picks the public overload of getTile; the non-const one is private to
  // dtNavMesh.
  const dtNavMesh* mesh = navMesh_.get();
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    // The mesh has a fixed array of tile slots, and a slot without a header is empty. Each layer
    // takes a slot, so a column with two floors counts as two.
    const dtMeshTile* tile = mesh->getTile(i);
    if (tile && tile->header) ++count;
  }
  return count;
}

// Drops the old mesh before anything else, so a false return leaves no mesh at all rather than the
// previous one. Obstacles are not part of the input and have to be added again afterwards.
bool TiledNavMesh::Build(const NavSettings& settings, const std::vector<NavBox>& surfaces) {
  Clear();
  settings_ = settings;
  std::vector<SurfaceMesh> meshes = TriangulateAll(surfaces);
  if (meshes.empty()) return false;

  grid_ = NavGrid::Over(settings_, meshes);
  const float cs = settings_.cellSize;
  const float ch = settings_.cellHeight;

  const int maxTiles = grid_.DetourTiles();
  const int tileBits = grid_.TileBits();
  // Checked before any allocation, since a polygon reference has too few bits for an unlimited
  // number of tiles. Larger tiles mean fewer of them over the same level.
  if (!grid_.Addressable()) {
    log_.Error("Navmesh: the level needs " + std::to_string(grid_.width * grid_.depth) +
               " tiles, more than Detour can address; raise NavSettings::tileSize");
    Clear();
    return false;
  }

  // The tile cache takes agent sizes in world units, unlike rcConfig in RasterizeTile, which wants
  // them in voxels. Origin, cell sizes and tile size must match those used there, or rebuilt tiles
  // would not line up with their neighbours.
  dtTileCacheParams tcParams{};
  dtVcopy(tcParams.orig, Ptr(grid_.origin));
  tcParams.cs = cs;
  tcParams.ch = ch;
  tcParams.width = settings_.tileSize;
  tcParams.height = settings_.tileSize;
  tcParams.walkableHeight = settings_.agentHeight;
  tcParams.walkableRadius = settings_.agentRadius;
  tcParams.walkableClimb = settings_.maxClimb;
  tcParams.maxSimplificationError = kMaxSimplificationError;
  tcParams.maxTiles = grid_.width * grid_.depth * kLayersPerTile;
  tcParams.maxObstacles = settings_.maxObstacles;
  tileCache_.reset(dtAllocTileCache());
  if (!tileCache_ || dtStatusFailed(tileCache_->init(&tcParams, alloc_.get(), compressor_.get(), meshProcess_.get()))) {
    log_.Error("Navmesh: could not set up the tile cache");
    Clear();
    return false;
  }

  dtNavMeshParams nmParams{};
  dtVcopy(nmParams.orig, Ptr(grid_.origin));
  nmParams.tileWidth = grid_.tileWorld;
  nmParams.tileHeight = grid_.tileWorld;
  nmParams.maxTiles = maxTiles;
  // A 32-bit Detour reference has 22 bits to share between tile and polygon index; the rest is a
  // salt that exposes stale references. With 10 tile bits, 12 remain, which allows 4096 polygons
  // per tile.
  nmParams.maxPolys = 1 << (22 - tileBits);
  navMesh_.reset(dtAllocNavMesh());
  query_.reset(dtAllocNavMeshQuery());
  if (!navMesh_ || dtStatusFailed(navMesh_->init(&nmParams)) || !query_ ||
      dtStatusFailed(query_->init(navMesh_.get(), kQueryNodes))) {
    log_.Error("Navmesh: could not set up the Detour mesh");
    Clear();
    return false;
  }

  RasterizeAll(meshes);
  ++version_;
  return true;
}

// Voxelizes one grid column and splits it into layers, one above another where floors overlap.
// Runs on several threads at once, so it only reads members and keeps all working data local. An
// empty result means that no surface touches the tile or that a Recast step failed.
std::vector<TiledNavMesh::LayerData> TiledNavMesh::RasterizeTile(int tx, int ty,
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
    // Skips surfaces outside this tile's voxel bounds, so a tile costs only what lies near it.
    if (!voxels.Touches(m)) continue;
    const int nv = static_cast<int>(m.verts.size() / 3);
    const int nt = static_cast<int>(m.tris.size() / 3);
    // Reset for each surface because rcMarkWalkableTriangles writes only the triangles that are
    // flat enough; the others would keep the previous surface's values.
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
  // Clears floor with less headroom than the agent needs. It has to run before the compact
  // heightfield is built, as that takes over only walkable spans.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return out;
  // The compact heightfield has its own copy of the spans, so the solid one can be freed before
  // the next allocations.
  solid.reset();
  // Pulls the walkable area in by the agent radius, so the agent's centre can follow the mesh edge
  // without its body crossing a wall or a drop.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return out;
  std::unique_ptr<rcHeightfieldLayerSet, LayerSetFree> layers(rcAllocHeightfieldLayerSet());
  if (!layers || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *layers)) return out;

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
    // The header keeps these in single bytes, so a layer may be at most 255 cells on a side.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    LayerData data;
    // On success data.bytes belongs to the caller; AddLayers passes it to the tile cache or frees
    // it. A layer that cannot be encoded is left out and the others are kept.
    if (dtStatusSucceed(dtBuildTileCacheLayer(compressor_.get(), &header, layer.heights, layer.areas, layer.cons,
                                              &data.bytes, &data.size))) {
      out.push_back(data);
    }
  }
  return out;
}

// Takes a layer through regions, contours and polygons to Detour tile data in layer.detour. If a
// step fails or no polygon comes out, layer.detour stays unset and AddLayers adds only the cache
// layer.
void TiledNavMesh::BuildDetourTile(LayerData& layer) const {
  // What dtTileCache::buildNavMeshTile does for a tile no obstacle touches, but on this thread
  // with its own allocator; the tile cache redoes a tile the same way once an obstacle touches it.
  dtTileCacheAlloc alloc;
  dtTileCacheLayer* decoded = nullptr;
  if (dtStatusFailed(dtDecompressTileCacheLayer(&alloc, compressor_.get(), layer.bytes, layer.size, &decoded))) return;
  // Climb in whole voxels, rounded down: 0.5 over a cell height of 0.2 gives 2.
  const int climb = static_cast<int>(settings_.maxClimb / settings_.cellHeight);
  dtTileCacheContourSet* contours = dtAllocTileCacheContourSet(&alloc);
  dtTileCachePolyMesh* polys = dtAllocTileCachePolyMesh(&alloc);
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
    params.buildBvTree = false;
    dtVcopy(params.bmin, decoded->header->bmin);
    dtVcopy(params.bmax, decoded->header->bmax);
    // Must come before dtCreateNavMeshData, which copies the flags into the tile.
    meshProcess_->process(&params, polys->areas, polys->flags);
    dtCreateNavMeshData(&params, &layer.detour, &layer.detourSize);
  }
  // Reached on success and failure alike; the free functions accept null, so a half-finished chain
  // needs no special case.
  dtFreeTileCachePolyMesh(&alloc, polys);
  dtFreeTileCacheContourSet(&alloc, contours);
  dtFreeTileCacheLayer(&alloc, decoded);
}

// Passes each layer's buffers to the tile cache and the mesh, which free them when the tile is
// removed. A buffer that is refused is freed here. When the cache refuses a layer its polygons are
// dropped too, as a tile missing from the cache could never be carved.
void TiledNavMesh::AddLayers(int tx, int ty, std::vector<LayerData>& layers) {
  for (LayerData& layer : layers) {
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

void TiledNavMesh::RasterizeAll(const std::vector<SurfaceMesh>& meshes) {
  const int count = grid_.width * grid_.depth;
  std::vector<std::vector<LayerData>> results(static_cast<std::size_t>(count));
  std::atomic<int> next{0};
  auto work = [&] {
    // Each thread claims the next free index, so slow tiles do not hold up the rest. Indices run
    // row by row: with a width of 5, index 13 is tile 3,2. Every index goes to one thread, so the
    // result slots need no lock.
    for (int i = next++; i < count; i = next++) {
      std::vector<LayerData>& layers = results[static_cast<std::size_t>(i)];
      layers = RasterizeTile(i % grid_.width, i / grid_.width, meshes);
      for (LayerData& layer : layers) BuildDetourTile(layer);
    }
  };
  int threads =
      settings_.buildThreads > 0 ? settings_.buildThreads : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0, which becomes 1. With 16 cores and 5 tiles the count is 5:
  // four in the pool plus the calling thread.
  threads = std::clamp(threads, 1, std::min(kMaxBuildThreads, count));
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones running (and this one) share the tiles
    }
  }
  work();
  // The threads use locals of this function by reference, and the results are complete only once
  // all have finished.
  for (std::thread& t : pool) t.join();
  // Added in tile order whatever thread made them, so every run gives the same mesh.
  for (int i = 0; i < count; ++i) AddLayers(i % grid_.width, i / grid_.width, results[static_cast<std::size_t>(i)]);
}

bool TiledNavMesh::GridCovers(vec3 min, vec3 max) const {
  return navMesh_ && grid_.Covers(settings_, min, max);
}

void TiledNavMesh::AffectedArea(vec3 min, vec3 max, vec3& areaMin, vec3& areaMax) const {
  grid_.AffectedArea(settings_, min, max, areaMin, areaMax);
}

// Redoes every tile column the box can affect. The surfaces must be the full current list, not
// just the changed ones, because each column is emptied and voxelized from scratch.
void TiledNavMesh::RebuildArea(vec3 min, vec3 max, const std::vector<NavBox>& surfaces) {
  if (!navMesh_) return;
  // Applies queued obstacle requests while the tiles they concern still exist.
  Flush();
  const TileSpan span = grid_.AffectedTiles(settings_, min, max);
  std::vector<SurfaceMesh> meshes = TriangulateAll(surfaces);
  for (int ty = span.z0; ty <= span.z1; ++ty) {
    for (int tx = span.x0; tx <= span.x1; ++tx) {
      std::array<dtCompressedTileRef, kMaxLayers> cached{};
      int n = tileCache_->getTilesAt(tx, ty, cached.data(), kMaxLayers);
      for (int i = 0; i < n; ++i) tileCache_->removeTile(cached[static_cast<std::size_t>(i)], nullptr, nullptr);
      std::array<const dtMeshTile*, kMaxLayers> built{};
      const dtNavMesh* constMesh = navMesh_.get();
      n = constMesh->getTilesAt(tx, ty, built.data(), kMaxLayers);
      for (int i = 0; i < n; ++i) {
        navMesh_->removeTile(navMesh_->getTileRef(built[static_cast<std::size_t>(i)]), nullptr, nullptr);
      }
      std::vector<LayerData> layers = RasterizeTile(tx, ty, meshes);
      // These layers never went through BuildDetourTile, so only the cache layers are added here.
      // The next call makes the polygons from them.
      AddLayers(tx, ty, layers);
      tileCache_->buildNavMeshTilesAt(tx, ty, navMesh_.get());
    }
  }
  ++version_;
}

// Queues the box as one or more carve pieces and returns their refs, which RemoveObstacle needs
// later. The mesh does not change until a flush. A piece that finds no room is logged and skipped,
// so the list can be shorter than the number of pieces, or empty.
std::vector<std::uint32_t> TiledNavMesh::AddObstacle(const NavBox& box) {
  std::vector<std::uint32_t> pieces;
  if (!tileCache_) return pieces;
  // Lets CarveBoxes ask how many cached tiles a candidate piece would touch.
  auto countTiles = [this](vec3 bmin, vec3 bmax) {
    std::array<dtCompressedTileRef, kMaxQueryTiles> touched{};
    int count = 0;
    tileCache_->queryTiles(Ptr(bmin), Ptr(bmax), touched.data(), &count, kMaxQueryTiles);
    return count;
  };
  for (CarveBox& carve : CarveBoxes(box, settings_, countTiles)) {
    // Has to precede the add, so that a flush empties the queue before this piece joins it.
    ReserveBatch(carve.tiles);
    dtObstacleRef ref = 0;
    dtStatus status = carve.aligned
                          ? tileCache_->addBoxObstacle(Ptr(carve.bmin), Ptr(carve.bmax), &ref)
                          : tileCache_->addBoxObstacle(Ptr(carve.center), Ptr(carve.extents), carve.yaw, &ref);
    if (dtStatusFailed(status)) {
      log_.Error("Navmesh: no room for another obstacle (NavSettings::maxObstacles is " +
                 std::to_string(settings_.maxObstacles) + ")");
      continue;
    }
    ++batchRequests_;
    batchTiles_ += carve.tiles;
    pieces.push_back(ref);
  }
  return pieces;
}

// Queues removal of every piece AddObstacle returned. A ref that no longer names an obstacle is
// passed over.
void TiledNavMesh::RemoveObstacle(const std::vector<std::uint32_t>& pieces) {
  if (!tileCache_) return;
  for (std::uint32_t ref : pieces) {
    const dtTileCacheObstacle* ob = tileCache_->getObstacleByRef(ref);
    if (!ob) continue;
    // The touched tiles are known only once the obstacle has been processed; until then the
    // largest possible number is assumed.
    int tiles = ob->state == DT_OBSTACLE_PROCESSED ? ob->ntouched : DT_MAX_TOUCHED_TILES;
    ReserveBatch(tiles);
    if (dtStatusSucceed(tileCache_->removeObstacle(ref))) {
      ++batchRequests_;
      batchTiles_ += tiles;
    }
  }
}

// Flushes when one more request or its tiles would overflow the batch. With 60 tiles queued, a
// piece touching 8 would make 68, over the limit of 64, so the 60 are carried out first.
void TiledNavMesh::ReserveBatch(int tiles) {
  if (batchRequests_ + 1 > kMaxBatchRequests || batchTiles_ + tiles > kMaxBatchTiles) Flush();
}

void TiledNavMesh::Flush() {
  // With nothing queued the version stays as it is, so an idle flush does not look like a mesh
  // change.
  if (!tileCache_ || batchRequests_ == 0) return;
  bool upToDate = false;
  // One tile per update; the bound only guards against a cache that never settles.
  for (int i = 0; i < 4 * (kMaxBatchTiles + kMaxBatchRequests) && !upToDate; ++i) {
    if (dtStatusFailed(tileCache_->update(0.0f, navMesh_.get(), &upToDate))) break;
  }
  batchRequests_ = 0;
  batchTiles_ = 0;
  ++version_;
}

bool TiledNavMesh::FindNearest(vec3 point, vec3 halfExtents, dtPolyRef& ref, vec3& nearest) const {
  ref = 0;
  if (!query_) return false;
  // The mesh lies surfaceLift() above the real floor, so the point is raised to match. The result
  // stays at mesh height, and callers take the lift off again.
  vec3 lifted = point + vec3(0.0f, surfaceLift(), 0.0f);
  float out[3];
  // Detour reports success even when no polygon is in range, so the ref has to be checked as well.
  if (dtStatusFailed(query_->findNearestPoly(Ptr(lifted), Ptr(halfExtents), &filter_, &ref, out)) || ref == 0) {
    ref = 0;
    return false;
  }
  nearest = vec3(out[0], out[1], out[2]);
  return true;
}

// Fills polys with the corridor from start to goal and returns true, or with the corridor to the
// nearest point the search could reach and returns false. In both cases end is where the path
// stops. If no corridor is found, polys is empty and end equals start.
bool TiledNavMesh::ClosestReachable(dtPolyRef startRef, vec3 start, dtPolyRef goalRef, vec3 goal,
                                    std::vector<dtPolyRef>& polys, vec3& end) const {
  polys.assign(kMaxPathPolys, 0);
  int count = 0;
  dtStatus status =
      query_->findPath(startRef, goalRef, Ptr(start), Ptr(goal), &filter_, polys.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) {
    polys.clear();
    end = start;
    return false;
  }
  if (polys[static_cast<std::size_t>(count - 1)] == goalRef) {
    polys.resize(static_cast<std::size_t>(count));
    end = goal;
    return true;
  }
  // Unreachable: of every polygon the search reached, take the one that comes closest to the goal.
  const dtNodePool* pool = query_->getNodePool();
  const dtNode* best = nullptr;
  float bestDistance = 0.0f;
  // Node indices start at 1; 0 means no node.
  for (int i = 1; i <= pool->getNodeCount(); ++i) {
    const dtNode* node = pool->getNodeAtIdx(static_cast<unsigned>(i));
    if (!node || !node->id) continue;
    float closest[3];
    if (dtStatusFailed(query_->closestPointOnPoly(node->id, Ptr(goal), closest, nullptr))) continue;
    float d = dtVdistSqr(closest, Ptr(goal));
    // Distances are squared, and those within 1e-6 count as equal, so 1.0 and 1.0000005 tie and
    // the node with the lower total wins. This keeps rounding noise from choosing between polygons
    // that share the closest point.
    if (!best || d < bestDistance - 1e-6f || (d <= bestDistance + 1e-6f && node->total < best->total)) {
      best = node;
      bestDistance = d;
      end = vec3(closest[0], closest[1], closest[2]);
    }
  }
  polys.clear();
  // Follows parent links from the best node back to the start, whose parent index 0 yields null
  // and ends the loop. The list comes out goal first and is reversed below.
  for (const dtNode* n = best; n && polys.size() < static_cast<std::size_t>(kMaxPathPolys);
       n = pool->getNodeAtIdx(n->pidx)) {
    polys.push_back(n->id);
  }
  std::reverse(polys.begin(), polys.end());
  if (polys.empty()) end = start;
  return false;
}

// Snaps both ends to the mesh, finds the polygon corridor and pulls it tight into corner points.
// If either end has no polygon within searchExtents, the path comes back without corners.
NavPath TiledNavMesh::FindPath(vec3 from, vec3 to, vec3 searchExtents) const {
  NavPath path;
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  vec3 start;
  vec3 goal;
  if (!FindNearest(from, searchExtents, startRef, start) || !FindNearest(to, searchExtents, endRef, goal)) return path;
  std::vector<dtPolyRef> polys;
  vec3 end;
  bool complete = ClosestReachable(startRef, start, endRef, goal, polys, end);
  if (polys.empty()) return path;
  std::vector<float> corners(kMaxPathPolys * 3);
  int cornerCount = 0;
  query_->findStraightPath(Ptr(start), Ptr(end), polys.data(), static_cast<int>(polys.size()), corners.data(), nullptr,
                           nullptr, &cornerCount, kMaxPathPolys);
  const float lift = surfaceLift();
  for (int i = 0; i < cornerCount; ++i) {
    const float* c = &corners[static_cast<std::size_t>(i) * 3];
    // Takes the lift off again, so corners lie on the floor like the points passed in.
    path.corners.emplace_back(c[0], c[1] - lift, c[2]);
  }
  path.status = complete ? NavPath::Status::kComplete : NavPath::Status::kPartial;
  return path;
}

}  // namespace engine

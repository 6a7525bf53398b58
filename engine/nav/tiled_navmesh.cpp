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

#include "engine/platform/log.h"

namespace engine {

namespace {

constexpr int kLayersPerTile = 4;  // room in the tile grid for stacked floors
constexpr int kMaxLayers = 32;
constexpr int kMaxTileBits = 14;
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxQueryTiles = 256;
// dtTileCache handles at most 64 requests and 64 tile rebuilds between updates, and drops the rest
// silently; batches are flushed before they reach either.
constexpr int kMaxBatchRequests = 64;
constexpr int kMaxBatchTiles = 64;
constexpr int kMaxSplitDepth = 12;
constexpr float kAxisAlignedDegrees = 0.5f;
constexpr int kMaxBuildThreads = 8;
constexpr float kMaxSimplificationError = 1.3f;  // cells an outline may stray from the voxels

// Layers are kept as they are: a few hundred kilobytes for a large level, and no codec to ship.
class PassThroughCompressor final : public dtTileCacheCompressor {
 public:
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
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      polyFlags[i] = polyAreas[i] != RC_NULL_AREA ? TiledNavMesh::kWalkableFlag : 0;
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

int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

int Log2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

void AddTriangle(SurfaceMesh& mesh, vec3 a, vec3 b, vec3 c, vec3 outward) {
  // Recast's walkable test takes the normal as (b - a) x (c - a).
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
  int base = static_cast<int>(mesh.verts.size() / 3);
  for (vec3 v : {a, b, c}) mesh.verts.insert(mesh.verts.end(), {v.x, v.y, v.z});
  mesh.tris.insert(mesh.tris.end(), {base, base + 1, base + 2});
}

void AddQuad(SurfaceMesh& mesh, vec3 center, vec3 u, vec3 v, vec3 outward) {
  vec3 p00 = center - u - v;
  vec3 p10 = center + u - v;
  vec3 p11 = center + u + v;
  vec3 p01 = center - u + v;
  AddTriangle(mesh, p00, p10, p11, outward);
  AddTriangle(mesh, p00, p11, p01, outward);
}

// A flat surface is its top face; a thick one is a solid box, so the floor under it is not walkable.
SurfaceMesh Triangulate(const NavBox& box) {
  SurfaceMesh mesh;
  const vec3* a = box.halfAxes;
  constexpr float kFlat = 1e-4f;
  if (glm::length(a[0]) < kFlat || glm::length(a[2]) < kFlat) return mesh;
  if (glm::length(a[1]) < kFlat) {
    AddQuad(mesh, box.center, a[0], a[2], math::kUp);
  } else {
    for (int axis = 0; axis < 3; ++axis) {
      vec3 u = a[(axis + 1) % 3];
      vec3 v = a[(axis + 2) % 3];
      AddQuad(mesh, box.center + a[axis], u, v, a[axis]);
      AddQuad(mesh, box.center - a[axis], u, v, -a[axis]);
    }
  }
  mesh.min = box.Min();
  mesh.max = box.Max();
  return mesh;
}

std::vector<SurfaceMesh> TriangulateAll(const std::vector<NavBox>& surfaces) {
  std::vector<SurfaceMesh> meshes;
  meshes.reserve(surfaces.size());
  for (const NavBox& box : surfaces) {
    SurfaceMesh mesh = Triangulate(box);
    if (!mesh.tris.empty()) meshes.push_back(std::move(mesh));
  }
  return meshes;
}

float* Ptr(vec3& v) {
  return &v.x;
}

}  // namespace

// One tile-cache obstacle: a footprint rectangle turned by `yaw` (radians, +z toward +x) and a
// height range, already widened by the agent radius.
struct TiledNavMesh::Piece {
  float x;
  float z;
  float halfX;
  float halfZ;
  float yaw;
  float minY;
  float maxY;
  bool aligned;
};

void TiledNavMesh::NavMeshFree::operator()(dtNavMesh* m) const {
  dtFreeNavMesh(m);
}
void TiledNavMesh::QueryFree::operator()(dtNavMeshQuery* q) const {
  dtFreeNavMeshQuery(q);
}
void TiledNavMesh::TileCacheFree::operator()(dtTileCache* t) const {
  dtFreeTileCache(t);
}

TiledNavMesh::TiledNavMesh(Log& log)
    : log_(log),
      alloc_(std::make_unique<dtTileCacheAlloc>()),
      compressor_(std::make_unique<PassThroughCompressor>()),
      meshProcess_(std::make_unique<WalkableFlags>()) {
  filter_.setIncludeFlags(kWalkableFlag);
  filter_.setExcludeFlags(0);
}

TiledNavMesh::~TiledNavMesh() = default;

void TiledNavMesh::Clear() {
  query_.reset();
  navMesh_.reset();
  tileCache_.reset();
  gridWidth_ = gridDepth_ = 0;
  batchRequests_ = batchTiles_ = 0;
}

int TiledNavMesh::tileCount() const {
  if (!navMesh_) return 0;
  int count = 0;
  const dtNavMesh* mesh = navMesh_.get();
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (tile && tile->header) ++count;
  }
  return count;
}

bool TiledNavMesh::Build(const NavSettings& settings, const std::vector<NavBox>& surfaces) {
  Clear();
  settings_ = settings;
  std::vector<SurfaceMesh> meshes = TriangulateAll(surfaces);
  if (meshes.empty()) return false;

  vec3 min = meshes.front().min;
  vec3 max = meshes.front().max;
  for (const SurfaceMesh& m : meshes) {
    min = glm::min(min, m.min);
    max = glm::max(max, m.max);
  }
  const float cs = settings_.cellSize;
  const float ch = settings_.cellHeight;
  // Whole cells from the origin, so a floor at a multiple of the cell height lands on a cell edge.
  origin_ = vec3(std::floor(min.x / cs) * cs, (std::floor(min.y / ch) - 1.0f) * ch, std::floor(min.z / cs) * cs);
  maxY_ = max.y + settings_.agentHeight;
  tileWorld_ = static_cast<float>(settings_.tileSize) * cs;
  gridWidth_ = std::max(1, static_cast<int>(std::ceil((max.x - origin_.x) / tileWorld_)));
  gridDepth_ = std::max(1, static_cast<int>(std::ceil((max.z - origin_.z) / tileWorld_)));

  const int maxTiles = NextPow2(gridWidth_ * gridDepth_ * kLayersPerTile);
  const int tileBits = Log2(maxTiles);
  if (tileBits > kMaxTileBits) {
    log_.Error("Navmesh: the level needs " + std::to_string(gridWidth_ * gridDepth_) +
               " tiles, more than Detour can address; raise NavSettings::tileSize");
    Clear();
    return false;
  }

  dtTileCacheParams tcParams{};
  dtVcopy(tcParams.orig, Ptr(origin_));
  tcParams.cs = cs;
  tcParams.ch = ch;
  tcParams.width = settings_.tileSize;
  tcParams.height = settings_.tileSize;
  tcParams.walkableHeight = settings_.agentHeight;
  tcParams.walkableRadius = settings_.agentRadius;
  tcParams.walkableClimb = settings_.maxClimb;
  tcParams.maxSimplificationError = kMaxSimplificationError;
  tcParams.maxTiles = gridWidth_ * gridDepth_ * kLayersPerTile;
  tcParams.maxObstacles = settings_.maxObstacles;
  tileCache_.reset(dtAllocTileCache());
  if (!tileCache_ || dtStatusFailed(tileCache_->init(&tcParams, alloc_.get(), compressor_.get(), meshProcess_.get()))) {
    log_.Error("Navmesh: could not set up the tile cache");
    Clear();
    return false;
  }

  dtNavMeshParams nmParams{};
  dtVcopy(nmParams.orig, Ptr(origin_));
  nmParams.tileWidth = tileWorld_;
  nmParams.tileHeight = tileWorld_;
  nmParams.maxTiles = maxTiles;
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

std::vector<TiledNavMesh::LayerData> TiledNavMesh::RasterizeTile(int tx, int ty,
                                                                 const std::vector<SurfaceMesh>& meshes) const {
  std::vector<LayerData> out;
  const float cs = settings_.cellSize;
  const float ch = settings_.cellHeight;
  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = settings_.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(settings_.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings_.maxClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings_.agentRadius / cs));
  cfg.tileSize = settings_.tileSize;
  // Neighbouring geometry within the erosion reach shapes this tile's edge.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  const float border = static_cast<float>(cfg.borderSize) * cs;
  cfg.bmin[0] = origin_.x + static_cast<float>(tx) * tileWorld_ - border;
  cfg.bmin[1] = origin_.y;
  cfg.bmin[2] = origin_.z + static_cast<float>(ty) * tileWorld_ - border;
  cfg.bmax[0] = origin_.x + static_cast<float>(tx + 1) * tileWorld_ + border;
  cfg.bmax[1] = maxY_;
  cfg.bmax[2] = origin_.z + static_cast<float>(ty + 1) * tileWorld_ + border;

  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch)) return out;
  bool any = false;
  std::vector<unsigned char> areas;
  for (const SurfaceMesh& m : meshes) {
    if (m.max.x < cfg.bmin[0] || m.min.x > cfg.bmax[0] || m.max.z < cfg.bmin[2] || m.min.z > cfg.bmax[2]) continue;
    const int nv = static_cast<int>(m.verts.size() / 3);
    const int nt = static_cast<int>(m.tris.size() / 3);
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
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return out;
  solid.reset();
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
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    LayerData data;
    if (dtStatusSucceed(dtBuildTileCacheLayer(compressor_.get(), &header, layer.heights, layer.areas, layer.cons,
                                              &data.bytes, &data.size))) {
      out.push_back(data);
    }
  }
  return out;
}

void TiledNavMesh::BuildDetourTile(LayerData& layer) const {
  // What dtTileCache::buildNavMeshTile does for a tile no obstacle touches, but on this thread
  // with its own allocator; the tile cache redoes a tile the same way once an obstacle touches it.
  dtTileCacheAlloc alloc;
  dtTileCacheLayer* decoded = nullptr;
  if (dtStatusFailed(dtDecompressTileCacheLayer(&alloc, compressor_.get(), layer.bytes, layer.size, &decoded))) return;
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
    meshProcess_->process(&params, polys->areas, polys->flags);
    dtCreateNavMeshData(&params, &layer.detour, &layer.detourSize);
  }
  dtFreeTileCachePolyMesh(&alloc, polys);
  dtFreeTileCacheContourSet(&alloc, contours);
  dtFreeTileCacheLayer(&alloc, decoded);
}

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
  const int count = gridWidth_ * gridDepth_;
  std::vector<std::vector<LayerData>> results(static_cast<std::size_t>(count));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) {
      std::vector<LayerData>& layers = results[static_cast<std::size_t>(i)];
      layers = RasterizeTile(i % gridWidth_, i / gridWidth_, meshes);
      for (LayerData& layer : layers) BuildDetourTile(layer);
    }
  };
  int threads =
      settings_.buildThreads > 0 ? settings_.buildThreads : static_cast<int>(std::thread::hardware_concurrency());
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
  for (std::thread& t : pool) t.join();
  // Added in tile order whatever thread made them, so every run gives the same mesh.
  for (int i = 0; i < count; ++i) AddLayers(i % gridWidth_, i / gridWidth_, results[static_cast<std::size_t>(i)]);
}

bool TiledNavMesh::GridCovers(vec3 min, vec3 max) const {
  if (!navMesh_) return false;
  vec3 gridMax =
      origin_ + vec3(static_cast<float>(gridWidth_) * tileWorld_, 0.0f, static_cast<float>(gridDepth_) * tileWorld_);
  return min.x >= origin_.x && min.z >= origin_.z && max.x <= gridMax.x && max.z <= gridMax.z &&
         min.y >= origin_.y + settings_.cellHeight && max.y + settings_.agentHeight <= maxY_;
}

TiledNavMesh::TileSpan TiledNavMesh::AffectedTiles(vec3 min, vec3 max) const {
  // A tile sees geometry out to its border: the erosion radius plus three cells.
  const float reach = (std::ceil(settings_.agentRadius / settings_.cellSize) + 3.0f) * settings_.cellSize;
  auto tile = [this](float world, float origin, int count) {
    return std::clamp(static_cast<int>(std::floor((world - origin) / tileWorld_)), 0, count - 1);
  };
  return {tile(min.x - reach, origin_.x, gridWidth_), tile(max.x + reach, origin_.x, gridWidth_),
          tile(min.z - reach, origin_.z, gridDepth_), tile(max.z + reach, origin_.z, gridDepth_)};
}

void TiledNavMesh::AffectedArea(vec3 min, vec3 max, vec3& areaMin, vec3& areaMax) const {
  const TileSpan span = AffectedTiles(min, max);
  areaMin = vec3(origin_.x + static_cast<float>(span.x0) * tileWorld_, origin_.y,
                 origin_.z + static_cast<float>(span.z0) * tileWorld_);
  areaMax = vec3(origin_.x + static_cast<float>(span.x1 + 1) * tileWorld_, maxY_,
                 origin_.z + static_cast<float>(span.z1 + 1) * tileWorld_);
}

void TiledNavMesh::RebuildArea(vec3 min, vec3 max, const std::vector<NavBox>& surfaces) {
  if (!navMesh_) return;
  Flush();
  const TileSpan span = AffectedTiles(min, max);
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
      AddLayers(tx, ty, layers);
      tileCache_->buildNavMeshTilesAt(tx, ty, navMesh_.get());
    }
  }
  ++version_;
}

std::vector<std::uint32_t> TiledNavMesh::AddObstacle(const NavBox& box) {
  std::vector<std::uint32_t> pieces;
  if (!tileCache_) return pieces;
  Piece piece{};
  piece.minY = box.Min().y - settings_.agentHeight;  // low enough to cut the floor it stands on
  piece.maxY = box.Max().y + settings_.maxClimb;
  const vec3 up = glm::length(box.halfAxes[1]) > 1e-5f ? glm::normalize(box.halfAxes[1]) : math::kUp;
  const float lengthX = glm::length(box.halfAxes[0]);
  const float lengthZ = glm::length(box.halfAxes[2]);
  piece.x = box.center.x;
  piece.z = box.center.z;
  if (std::abs(up.y) > 0.999f && (lengthX > 1e-5f || lengthZ > 1e-5f)) {
    // Upright: a footprint turned about y. Yaw from whichever horizontal axis has length.
    float yaw = lengthZ >= lengthX ? std::atan2(box.halfAxes[2].x, box.halfAxes[2].z)
                                   : std::atan2(-box.halfAxes[0].z, box.halfAxes[0].x);
    piece.halfX = lengthX;
    piece.halfZ = lengthZ;
    float quarterTurns = yaw / (glm::pi<float>() * 0.5f);
    float nearest = std::round(quarterTurns);
    if (std::abs(quarterTurns - nearest) * 90.0f < kAxisAlignedDegrees) {
      if (static_cast<int>(nearest) % 2 != 0) std::swap(piece.halfX, piece.halfZ);
      piece.aligned = true;
      piece.yaw = 0.0f;
    } else {
      piece.aligned = false;
      piece.yaw = yaw;
    }
  } else {
    // Tilted: carve its bounding box.
    vec3 min = box.Min();
    vec3 max = box.Max();
    piece.halfX = (max.x - min.x) * 0.5f;
    piece.halfZ = (max.z - min.z) * 0.5f;
    piece.aligned = true;
    piece.yaw = 0.0f;
  }
  piece.halfX += settings_.agentRadius;
  piece.halfZ += settings_.agentRadius;
  AddPiece(piece, pieces, 0);
  return pieces;
}

void TiledNavMesh::AddPiece(const Piece& piece, std::vector<std::uint32_t>& out, int depth) {
  // Cells are marked by their centres: shrink by half a cell so a cell counts when its centre is
  // inside the widened box (the tile cache tests cell corners).
  const float half = settings_.cellSize * 0.5f;
  vec3 bmin;
  vec3 bmax;
  vec3 center;
  vec3 extents;
  if (piece.aligned) {
    bmin = vec3(piece.x - piece.halfX + half, piece.minY, piece.z - piece.halfZ + half);
    bmax = vec3(piece.x + piece.halfX - half, piece.maxY, piece.z + piece.halfZ - half);
  } else {
    center = vec3(piece.x - half, (piece.minY + piece.maxY) * 0.5f, piece.z - half);
    extents = vec3(piece.halfX - half, (piece.maxY - piece.minY) * 0.5f, piece.halfZ - half);
    float reach = 1.41f * std::max(extents.x, extents.z);  // the bounds dtTileCache itself uses
    bmin = vec3(center.x - reach, center.y - extents.y, center.z - reach);
    bmax = vec3(center.x + reach, center.y + extents.y, center.z + reach);
  }
  std::array<dtCompressedTileRef, kMaxQueryTiles> touched{};
  int count = 0;
  tileCache_->queryTiles(Ptr(bmin), Ptr(bmax), touched.data(), &count, kMaxQueryTiles);
  if (count == 0) return;
  if (count > DT_MAX_TOUCHED_TILES && depth < kMaxSplitDepth) {
    // An obstacle only remembers eight tiles: split it in two along its longer side.
    Piece a = piece;
    Piece b = piece;
    vec3 along = piece.halfX >= piece.halfZ ? vec3(std::cos(piece.yaw), 0.0f, -std::sin(piece.yaw))
                                            : vec3(std::sin(piece.yaw), 0.0f, std::cos(piece.yaw));
    float& halfA = piece.halfX >= piece.halfZ ? a.halfX : a.halfZ;
    float& halfB = piece.halfX >= piece.halfZ ? b.halfX : b.halfZ;
    halfA *= 0.5f;
    halfB *= 0.5f;
    a.x -= along.x * halfA;
    a.z -= along.z * halfA;
    b.x += along.x * halfB;
    b.z += along.z * halfB;
    AddPiece(a, out, depth + 1);
    AddPiece(b, out, depth + 1);
    return;
  }
  ReserveBatch(std::min(count, DT_MAX_TOUCHED_TILES));
  dtObstacleRef ref = 0;
  dtStatus status = piece.aligned ? tileCache_->addBoxObstacle(Ptr(bmin), Ptr(bmax), &ref)
                                  : tileCache_->addBoxObstacle(Ptr(center), Ptr(extents), piece.yaw, &ref);
  if (dtStatusFailed(status)) {
    log_.Error("Navmesh: no room for another obstacle (NavSettings::maxObstacles is " +
               std::to_string(settings_.maxObstacles) + ")");
    return;
  }
  ++batchRequests_;
  batchTiles_ += std::min(count, DT_MAX_TOUCHED_TILES);
  out.push_back(ref);
}

void TiledNavMesh::RemoveObstacle(const std::vector<std::uint32_t>& pieces) {
  if (!tileCache_) return;
  for (std::uint32_t ref : pieces) {
    const dtTileCacheObstacle* ob = tileCache_->getObstacleByRef(ref);
    if (!ob) continue;
    int tiles = ob->state == DT_OBSTACLE_PROCESSED ? ob->ntouched : DT_MAX_TOUCHED_TILES;
    ReserveBatch(tiles);
    if (dtStatusSucceed(tileCache_->removeObstacle(ref))) {
      ++batchRequests_;
      batchTiles_ += tiles;
    }
  }
}

void TiledNavMesh::ReserveBatch(int tiles) {
  if (batchRequests_ + 1 > kMaxBatchRequests || batchTiles_ + tiles > kMaxBatchTiles) Flush();
}

void TiledNavMesh::Flush() {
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
  vec3 lifted = point + vec3(0.0f, surfaceLift(), 0.0f);
  float out[3];
  if (dtStatusFailed(query_->findNearestPoly(Ptr(lifted), Ptr(halfExtents), &filter_, &ref, out)) || ref == 0) {
    ref = 0;
    return false;
  }
  nearest = vec3(out[0], out[1], out[2]);
  return true;
}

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
  for (int i = 1; i <= pool->getNodeCount(); ++i) {
    const dtNode* node = pool->getNodeAtIdx(static_cast<unsigned>(i));
    if (!node || !node->id) continue;
    float closest[3];
    if (dtStatusFailed(query_->closestPointOnPoly(node->id, Ptr(goal), closest, nullptr))) continue;
    float d = dtVdistSqr(closest, Ptr(goal));
    if (!best || d < bestDistance - 1e-6f || (d <= bestDistance + 1e-6f && node->total < best->total)) {
      best = node;
      bestDistance = d;
      end = vec3(closest[0], closest[1], closest[2]);
    }
  }
  polys.clear();
  for (const dtNode* n = best; n && polys.size() < static_cast<std::size_t>(kMaxPathPolys);
       n = pool->getNodeAtIdx(n->pidx)) {
    polys.push_back(n->id);
  }
  std::reverse(polys.begin(), polys.end());
  if (polys.empty()) end = start;
  return false;
}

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
    path.corners.emplace_back(c[0], c[1] - lift, c[2]);
  }
  path.status = complete ? NavPath::Status::kComplete : NavPath::Status::kPartial;
  return path;
}

}  // namespace engine

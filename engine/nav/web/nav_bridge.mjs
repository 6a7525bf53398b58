// The browser build's Recast/Detour: npm's @recast-navigation packages (Recast and Detour compiled
// to wasm). engine/nav/web/web_backend.cpp reaches it through Module.threadlineNav; everything
// crosses as plain numbers or typed arrays over the game's memory, as the two wasm modules never
// share memory. Per fixed step the crowd takes three calls: the agents' parameters, the update and
// the agents' states, each for all agents at once.
// The packages are handed in by the loader (nav_loader.js), which knows where they are served from.

const kMaxLayers = 32;
// dtTileCache's limits and obstacle states.
const kMaxRequests = 64;
const kMaxUpdates = 64;
const kMaxTouchedTiles = 8;
const kMaxQueryTiles = 256;
const kProcessing = 1;
const kProcessed = 2;
const kRemoving = 3;
const f32 = Math.fround;
const k141 = f32(1.41);  // dtTileCache's reach of a turned box, as a float
const kCorridorPath = 256;  // dtCrowd's corridors hold this many polygons
const kMaxPathPolys = 512;
const kQueryNodes = 2048;
// The words of one agent's state in readAgents: state, nneis, ncorners, the last corner's flags,
// targetState, targetReplan, the corridor's first and last polygon (integers), then npos, vel, the
// last corner and the corridor's target (floats).
const kStateWords = 20;
const kParamWords = 9;

class NavBridge {
  constructor(core) {
    this.core = core;
    this.navMesh = null;
    this.query = null;
    this.layerParams = null;
    this.crowd = null;
    this.obstacles = new Map();
    this.requests = [];
    this.updates = [];
    this.nextObstacle = 1;
    this.meshes = [];
    this.layers = new Map();
    this.nextLayer = 1;
    this.cfg = null;
    this.ctx = new core.RecastBuildContext(false);
    // The native query filter: walkable polygons only.
    this.filter = new core.QueryFilter();
    this.filter.includeFlags = 1;
    this.filter.excludeFlags = 0;
    this.compressor = new core.Raw.RecastFastLZCompressor();
    this.allocator = new core.Raw.RecastLinearAllocator(1 << 20);
    // As natively: polygons keep Recast's area, and only walkable ones get the walkable flag.
    this.meshProcess = new core.TileCacheMeshProcess((params, polyAreas, polyFlags) => {
      for (let i = 0; i < params.polyCount(); ++i) polyFlags.set(i, polyAreas.get(i) !== 0 ? 1 : 0);
    });
  }

  // Starts an empty tiled navmesh laid out as the native one (engine/nav/nav_grid.h). cfg: cs, ch,
  // tileSize, slope, walkableHeight, walkableClimb, walkableRadius (cells), borderSize, tile cache
  // walkable height, radius and climb (world), simplification error, maxTiles, maxPolys, origin,
  // tileWorld, maxObstacles.
  begin(cfg) {
    this.clear();
    this.cfg = cfg;
    const { NavMesh, NavMeshParams, NavMeshQuery } = this.core;
    this.navMesh = new NavMesh();
    const params = NavMeshParams.create({
      orig: { x: cfg.origin[0], y: cfg.origin[1], z: cfg.origin[2] },
      tileWidth: cfg.tileSize * cfg.cs, tileHeight: cfg.tileSize * cfg.cs,
      maxTiles: cfg.maxTiles, maxPolys: cfg.maxPolys,
    });
    params.raw.tileWidth = cfg.tileWorld;
    params.raw.tileHeight = cfg.tileWorld;
    if (!this.navMesh.initTiled(params)) {
      this.clear();
      return false;
    }
    this.query = new NavMeshQuery(this.navMesh, { maxNodes: 2048 });
    // For the one-layer tile caches of buildLayer: the native tile cache's parameters.
    this.layerParams = this.core.DetourTileCacheParams.create({
      orig: cfg.origin, cs: cfg.cs, ch: cfg.ch, width: cfg.tileSize, height: cfg.tileSize,
      walkableHeight: cfg.tcWalkableHeight, walkableRadius: cfg.tcWalkableRadius, walkableClimb: cfg.tcWalkableClimb,
      maxSimplificationError: cfg.maxSimplificationError, maxTiles: 4, maxObstacles: 1,
    });
    return true;
  }

  addMesh(verts, tris) {
    const { VerticesArray, TrianglesArray } = this.core;
    const v = new VerticesArray();
    v.copy(verts);
    const t = new TrianglesArray();
    t.copy(tris);
    this.meshes.push({ verts: v, tris: t, nv: verts.length / 3, nt: tris.length / 3 });
  }

  endMeshes() {
    for (const m of this.meshes) {
      m.verts.destroy();
      m.tris.destroy();
    }
    this.meshes = [];
  }

  // Rasterises tile (tx, ty) of a new mesh, keeps its layers for carving and builds their Detour
  // tiles in layer order, as the native first build adds them. Returns the number of layers.
  rasterizeTile(tx, ty, bmin, bmax, size, ids) {
    const layers = this.rasterizeLayers(tx, ty, bmin, bmax, size, ids);
    for (const layer of layers) {
      this.layers.set(this.nextLayer++, layer);
      this.buildLayer(layer, layer.areas);
    }
    return layers.length;
  }

  // TiledNavMesh::RebuildArea for one tile: its kept layers and Detour tiles go (in the order the
  // tile cache and the navmesh list them), the tile is rasterised again and built in the tile
  // cache's order. Obstacles over it must have been lifted.
  replaceTile(tx, ty, bmin, bmax, size, ids) {
    for (const id of this.layersAt(tx, ty)) this.layers.delete(id);
    const built = this.navMesh.getTilesAt(tx, ty, kMaxLayers);
    const refs = [];
    for (let i = 0; i < built.tileCount(); ++i) refs.push(this.navMesh.getTileRef(built.tiles(i)));
    for (const ref of refs) this.navMesh.removeTile(ref);
    for (const layer of this.rasterizeLayers(tx, ty, bmin, bmax, size, ids)) this.layers.set(this.nextLayer++, layer);
    for (const id of this.layersAt(tx, ty)) this.buildLayer(this.layers.get(id), this.layers.get(id).areas);
  }

  // Tile (tx, ty) from the meshes `ids` as tile-cache layers, as the native
  // TiledNavMesh::RasterizeTile makes them (no ledge filter).
  rasterizeLayers(tx, ty, bmin, bmax, size, ids) {
    if (ids.length === 0) return [];
    const c = this.core;
    const cfg = this.cfg;
    const ctx = this.ctx;
    const solid = c.allocHeightfield();
    const layers = [];
    try {
      if (!c.createHeightfield(ctx, solid, size, size, bmin, bmax, cfg.cs, cfg.ch)) return [];
      for (const id of ids) {
        const m = this.meshes[id];
        const areas = new c.TriangleAreasArray();
        areas.resize(m.nt);
        for (let i = 0; i < m.nt; ++i) areas.set(i, 0);
        c.markWalkableTriangles(ctx, cfg.slope, m.verts, m.nv, m.tris, m.nt, areas);
        const ok = c.rasterizeTriangles(ctx, m.verts, m.nv, m.tris, areas, m.nt, solid, cfg.walkableClimb);
        areas.destroy();
        if (!ok) return [];
      }
      c.filterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, solid);
      c.filterWalkableLowHeightSpans(ctx, cfg.walkableHeight, solid);
      const chf = c.allocCompactHeightfield();
      const set = c.allocHeightfieldLayerSet();
      try {
        if (!c.buildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, solid, chf)) return [];
        if (!c.erodeWalkableArea(ctx, cfg.walkableRadius, chf)) return [];
        if (!c.buildHeightfieldLayers(ctx, chf, cfg.borderSize, cfg.walkableHeight, set)) return [];
        for (let i = 0; i < Math.min(set.nlayers(), kMaxLayers); ++i) {
          const layer = set.layers(i);
          const b0 = layer.bmin();
          const b1 = layer.bmax();
          layers.push({
            tx, ty, tlayer: i,
            bmin: [b0.x, b0.y, b0.z], bmax: [b1.x, b1.y, b1.z],
            width: layer.width(), height: layer.height(),
            minx: layer.minx(), maxx: layer.maxx(), miny: layer.miny(), maxy: layer.maxy(),
            hmin: layer.hmin(), hmax: layer.hmax(),
            heights: this.copyCells(c.getHeightfieldLayerHeights(layer), layer),
            areas: this.copyCells(c.getHeightfieldLayerAreas(layer), layer),
            cons: this.copyCells(c.getHeightfieldLayerCons(layer), layer),
          });
        }
      } finally {
        c.freeCompactHeightfield(chf);
        c.freeHeightfieldLayerSet(set);
      }
    } finally {
      c.freeHeightfield(solid);
    }
    return layers;
  }

  // One byte per cell of `layer`, copied out of the port's memory (its arrays come without a size).
  copyCells(array, layer) {
    const at = array.raw.getDataPointer();
    return this.core.Raw.Module.HEAPU8.slice(at, at + layer.width() * layer.height());
  }

  // Builds (or rebuilds) the Detour tile of one layer with `areas` (its own, or carved), through a
  // tile cache holding only that layer: the same region, contour and polygon steps as the native
  // tile cache, which replaces the tile at the layer's place.
  buildLayer(layer, areas) {
    const c = this.core;
    const raw = c.Raw;
    const header = new raw.dtTileCacheLayerHeader();
    header.magic = c.Detour.DT_TILECACHE_MAGIC;
    header.version = c.Detour.DT_TILECACHE_VERSION;
    header.tx = layer.tx;
    header.ty = layer.ty;
    header.tlayer = layer.tlayer;
    for (let k = 0; k < 3; ++k) {
      header.set_bmin(k, layer.bmin[k]);
      header.set_bmax(k, layer.bmax[k]);
    }
    header.width = layer.width;
    header.height = layer.height;
    header.minx = layer.minx;
    header.maxx = layer.maxx;
    header.miny = layer.miny;
    header.maxy = layer.maxy;
    header.hmin = layer.hmin;
    header.hmax = layer.hmax;
    const arrays = [layer.heights, areas, layer.cons].map((data) => {
      const a = new c.UnsignedCharArray();
      a.copy(data);
      return a;
    });
    const data = new c.TileCacheData();
    const tileCache = new c.TileCache();
    try {
      const status = c.buildTileCacheLayer(this.compressor, header, arrays[0], arrays[1], arrays[2], data);
      if (c.statusFailed(status)) return false;
      if (!tileCache.init(this.layerParams, this.allocator, this.compressor, this.meshProcess)) return false;
      if (c.statusFailed(tileCache.addTile(data, 0).status)) return false;
      return !c.statusFailed(tileCache.buildNavMeshTilesAt(layer.tx, layer.ty, this.navMesh));
    } finally {
      tileCache.destroy();
      data.destroy();
      for (const a of arrays) a.destroy();
      raw.destroy(header);
    }
  }

  // The Detour tiles of the mesh.
  tileCount() {
    let tiles = 0;
    for (let i = 0; i < this.navMesh.getMaxTiles(); ++i) {
      if (this.navMesh.getTile(i).header()) ++tiles;
    }
    return tiles;
  }

  // Frees everything this bridge holds in the port's memory.
  destroy() {
    this.clear();
    const raw = this.core.Raw.Module;
    if (this.straight) {
      for (const key of ['verts', 'flags', 'refs', 'polys', 'view', 'count']) raw.destroy(this.straight[key]);
      this.straight = null;
    }
    raw.destroy(this.ctx.raw);
    raw.destroy(this.filter.raw);
    raw.destroy(this.compressor);
    raw.destroy(this.allocator);
  }

  clear() {
    this.destroyCrowd();
    this.endMeshes();
    if (this.query) this.query.destroy();
    if (this.navMesh) this.navMesh.destroy();
    if (this.layerParams) this.core.Raw.destroy(this.layerParams.raw);
    this.navMesh = this.query = this.layerParams = null;
    this.obstacles.clear();
    this.requests = [];
    this.updates = [];
    this.layers.clear();
  }

  // Obstacles as dtTileCache keeps them, so tiles are rebuilt in the native order and carved with
  // the same float steps: requests queue until flush, which works out the tiles each obstacle
  // touches, then rebuilds them one by one from their kept layers.
  // The port's tile cache cannot take axis-aligned boxes nor hand back its layers, hence this.

  // The kept layers at tile (tx, ty), as dtTileCache::getTilesAt lists them (newest first). Layer
  // ids are never reused, as a tile cache's refs change salt when a tile is replaced.
  layersAt(tx, ty) {
    const out = [];
    for (const [id, layer] of this.layers) {
      if (layer.tx === tx && layer.ty === ty) out.push(id);
    }
    return out.reverse();
  }

  // dtTileCache::queryTiles: the layers whose walkable bounds overlap [bmin, bmax].
  queryTiles(bmin, bmax) {
    const cs = this.cfg.cs;
    const tw = f32(this.cfg.tileSize * cs);
    const o = this.cfg.origin;
    const tx0 = Math.floor(f32(f32(bmin[0] - o[0]) / tw));
    const tx1 = Math.floor(f32(f32(bmax[0] - o[0]) / tw));
    const ty0 = Math.floor(f32(f32(bmin[2] - o[2]) / tw));
    const ty1 = Math.floor(f32(f32(bmax[2] - o[2]) / tw));
    const out = [];
    for (let ty = ty0; ty <= ty1; ++ty) {
      for (let tx = tx0; tx <= tx1; ++tx) {
        for (const ref of this.layersAt(tx, ty)) {
          const l = this.layers.get(ref);
          const tmin = [f32(l.bmin[0] + f32(l.minx * cs)), l.bmin[1], f32(l.bmin[2] + f32(l.miny * cs))];
          const tmax = [f32(l.bmin[0] + f32((l.maxx + 1) * cs)), l.bmax[1], f32(l.bmin[2] + f32((l.maxy + 1) * cs))];
          let overlap = true;
          for (let k = 0; k < 3; ++k) {
            if (bmin[k] > tmax[k] || bmax[k] < tmin[k]) overlap = false;
          }
          if (overlap && out.length < kMaxQueryTiles) out.push(ref);
        }
      }
    }
    return out;
  }

  countTiles(bmin, bmax) {
    return this.queryTiles(bmin, bmax).length;
  }

  // An axis-aligned box (bmin, bmax) or one turned by yaw (center, extents). 0 when full.
  addObstacle(aligned, a, b, yaw) {
    if (this.requests.length >= kMaxRequests || this.obstacles.size >= this.cfg.maxObstacles) return 0;
    const ob = { aligned, touched: [], pending: [], state: kProcessing };
    if (aligned) {
      ob.bmin = a;
      ob.bmax = b;
    } else {
      ob.center = a;
      ob.extents = b;
      const coshalf = f32(Math.cos(f32(0.5 * yaw)));
      const sinhalf = f32(Math.sin(f32(-0.5 * yaw)));
      ob.rotAux = [f32(coshalf * sinhalf), f32(f32(coshalf * coshalf) - 0.5)];
    }
    const id = this.nextObstacle++;
    this.obstacles.set(id, ob);
    this.requests.push({ add: true, id });
    return id;
  }

  removeObstacle(id) {
    if (!this.obstacles.has(id) || this.requests.length >= kMaxRequests) return false;
    this.requests.push({ add: false, id });
    return true;
  }

  // Tiles the obstacle was last carved into (every possible one while it is not yet processed); -1
  // for an unknown one.
  touchedTiles(id) {
    const ob = this.obstacles.get(id);
    if (!ob) return -1;
    return ob.state === kProcessed ? ob.touched.length : kMaxTouchedTiles;
  }

  obstacleBounds(ob) {
    if (ob.aligned) return [ob.bmin, ob.bmax];
    const c = ob.center;
    const e = ob.extents;
    const r = f32(k141 * Math.max(e[0], e[2]));
    return [[f32(c[0] - r), f32(c[1] - e[1]), f32(c[2] - r)], [f32(c[0] + r), f32(c[1] + e[1]), f32(c[2] + r)]];
  }

  flush() {
    if (!this.navMesh) return;
    for (;;) {
      if (this.updates.length === 0) {
        for (const req of this.requests) {
          const ob = this.obstacles.get(req.id);
          if (!ob) continue;
          if (req.add) {
            const [bmin, bmax] = this.obstacleBounds(ob);
            ob.touched = this.queryTiles(bmin, bmax).slice(0, kMaxTouchedTiles);
          } else {
            ob.state = kRemoving;
          }
          ob.pending = [];
          for (const ref of ob.touched) {
            if (this.updates.length >= kMaxUpdates) continue;
            if (!this.updates.includes(ref)) this.updates.push(ref);
            ob.pending.push(ref);
          }
        }
        this.requests = [];
        if (this.updates.length === 0) break;
      }
      const ref = this.updates.shift();
      this.rebuildLayer(ref);
      for (const [id, ob] of this.obstacles) {
        if (ob.state !== kProcessing && ob.state !== kRemoving) continue;
        const at = ob.pending.indexOf(ref);
        if (at >= 0) {
          ob.pending[at] = ob.pending[ob.pending.length - 1];
          ob.pending.pop();
        }
        if (ob.pending.length === 0) {
          if (ob.state === kProcessing) ob.state = kProcessed;
          else this.obstacles.delete(id);
        }
      }
    }
  }

  // dtTileCache::buildNavMeshTile: the layer with every obstacle that touches it marked unwalkable.
  rebuildLayer(ref) {
    const layer = this.layers.get(ref);
    if (!layer) return;  // replaced since the obstacle touched it
    const areas = layer.areas.slice();
    for (const ob of this.obstacles.values()) {
      if (ob.state === kRemoving || !ob.touched.includes(ref)) continue;
      if (ob.aligned) this.markBox(layer, areas, ob.bmin, ob.bmax);
      else this.markTurnedBox(layer, areas, ob);
    }
    this.buildLayer(layer, areas);
  }

  // dtMarkBoxArea for an axis-aligned box.
  markBox(layer, areas, bmin, bmax) {
    const o = layer.bmin;
    const ics = f32(1 / this.cfg.cs);
    const ich = f32(1 / this.cfg.ch);
    const w = layer.width;
    const h = layer.height;
    let minx = Math.floor(f32(f32(bmin[0] - o[0]) * ics));
    const miny = Math.floor(f32(f32(bmin[1] - o[1]) * ich));
    let minz = Math.floor(f32(f32(bmin[2] - o[2]) * ics));
    let maxx = Math.floor(f32(f32(bmax[0] - o[0]) * ics));
    const maxy = Math.floor(f32(f32(bmax[1] - o[1]) * ich));
    let maxz = Math.floor(f32(f32(bmax[2] - o[2]) * ics));
    if (maxx < 0 || minx >= w || maxz < 0 || minz >= h) return;
    minx = Math.max(minx, 0);
    maxx = Math.min(maxx, w - 1);
    minz = Math.max(minz, 0);
    maxz = Math.min(maxz, h - 1);
    for (let z = minz; z <= maxz; ++z) {
      for (let x = minx; x <= maxx; ++x) {
        const y = layer.heights[x + z * w];
        if (y < miny || y > maxy) continue;
        areas[x + z * w] = 0;
      }
    }
  }

  // dtMarkBoxArea for a box turned about y.
  markTurnedBox(layer, areas, ob) {
    const o = layer.bmin;
    const c = ob.center;
    const e = ob.extents;
    const [r0, r1] = ob.rotAux;
    const ics = f32(1 / this.cfg.cs);
    const ich = f32(1 / this.cfg.ch);
    const w = layer.width;
    const h = layer.height;
    const cx = f32(f32(c[0] - o[0]) * ics);
    const cz = f32(f32(c[2] - o[2]) * ics);
    const maxr = f32(k141 * Math.max(e[0], e[2]));
    let minx = Math.floor(f32(cx - f32(maxr * ics)));
    let maxx = Math.floor(f32(cx + f32(maxr * ics)));
    let minz = Math.floor(f32(cz - f32(maxr * ics)));
    let maxz = Math.floor(f32(cz + f32(maxr * ics)));
    const miny = Math.floor(f32(f32(f32(c[1] - e[1]) - o[1]) * ich));
    const maxy = Math.floor(f32(f32(f32(c[1] + e[1]) - o[1]) * ich));
    if (maxx < 0 || minx >= w || maxz < 0 || minz >= h) return;
    minx = Math.max(minx, 0);
    maxx = Math.min(maxx, w - 1);
    minz = Math.max(minz, 0);
    maxz = Math.min(maxz, h - 1);
    const xhalf = f32(f32(e[0] * ics) + 0.5);
    const zhalf = f32(f32(e[2] * ics) + 0.5);
    for (let z = minz; z <= maxz; ++z) {
      for (let x = minx; x <= maxx; ++x) {
        const x2 = f32(2 * f32(x - cx));
        const z2 = f32(2 * f32(z - cz));
        const xrot = f32(f32(r1 * x2) + f32(r0 * z2));
        if (xrot > xhalf || xrot < -xhalf) continue;
        const zrot = f32(f32(r1 * z2) - f32(r0 * x2));
        if (zrot > zhalf || zrot < -zhalf) continue;
        const y = layer.heights[x + z * w];
        if (y < miny || y > maxy) continue;
        areas[x + z * w] = 0;
      }
    }
  }

  // The port's memory, as views fetched afresh (a grown memory replaces them).
  heap() {
    return this.core.Raw.Module;
  }

  address(wrapper) {
    return this.core.Raw.Module.getPointer(wrapper);
  }

  // dtNavMeshQuery::findNearestPoly with the walkable filter: [ref, x, y, z] or null.
  nearestPoly(x, y, z, ex, ey, ez) {
    if (!this.query) return null;
    const r = this.query.findNearestPoly({ x, y, z }, { halfExtents: { x: ex, y: ey, z: ez }, filter: this.filter });
    if (!r.success || !r.nearestRef) return null;
    return [r.nearestRef, r.nearestPoint.x, r.nearestPoint.y, r.nearestPoint.z];
  }

  // Searches from (startRef, start) to (goalRef, goal): the polygons (empty when none).
  findPath(startRef, start, goalRef, goal) {
    const r = this.query.findPath(startRef, goalRef, { x: start[0], y: start[1], z: start[2] },
      { x: goal[0], y: goal[1], z: goal[2] }, { filter: this.filter, maxPathPolys: kMaxPathPolys });
    const polys = [];
    if (r.success) for (let k = 0; k < r.polys.size; ++k) polys.push(r.polys.get(k));
    r.polys.destroy();
    return polys;
  }

  // The node pool the last findPath searched, read from the port's memory (its bindings expose no
  // node pool): dtNavMeshQuery is m_nav, dtQueryData (56 bytes), m_tinyNodePool, m_nodePool; a
  // dtNodePool is m_nodes, m_first, m_next, m_maxNodes, m_hashSize, m_nodeCount; a dtNode is
  // pos[3], cost, total, pidx:24 state:2 flags:3, id (28 bytes).
  // Writes ref, parent index + 1 and total (as float bits) per node into `out`; returns the count.
  searchedNodes(out, max) {
    const m = this.heap();
    const query = this.address(this.query.raw.get_m_navQuery());
    const pool = m.HEAPU32[(query + 64) >> 2];
    if (m.HEAP32[(pool + 12) >> 2] !== kQueryNodes || m.HEAP32[(pool + 16) >> 2] !== kQueryNodes / 4) {
      throw new Error('navigation: unexpected dtNavMeshQuery layout');
    }
    const nodes = m.HEAPU32[pool >> 2];
    const count = Math.min(m.HEAP32[(pool + 20) >> 2], max);
    for (let i = 0; i < count; ++i) {
      const at = (nodes + i * 28) >> 2;
      out[i * 3] = m.HEAPU32[at + 6];
      out[i * 3 + 1] = m.HEAPU32[at + 5] & 0xffffff;
      out[i * 3 + 2] = m.HEAPU32[at + 4];
    }
    return count;
  }

  // The point of each polygon `refs` closest to (x, y, z) into `out` (3 floats each), and 1 or 0
  // into `found`.
  closestPoints(refs, x, y, z, out, found) {
    const raw = this.core.Raw.Module;
    const closest = new raw.Vec3();
    const over = new raw.BoolRef();
    for (let i = 0; i < refs.length; ++i) {
      found[i] = 0;
      if (!refs[i]) continue;
      const status = this.query.raw.closestPointOnPoly(refs[i], [x, y, z], closest, over);
      if (this.core.statusFailed(status)) continue;
      out[i * 3] = closest.x;
      out[i * 3 + 1] = closest.y;
      out[i * 3 + 2] = closest.z;
      found[i] = 1;
    }
    raw.destroy(closest);
    raw.destroy(over);
  }

  // dtNavMeshQuery::findStraightPath over `polys` with `query` (raw): the corners into `out`, and
  // the status; the count into count[0].
  straightPath(query, start, end, path, max, out, count) {
    const s = this.straight;
    const status = query.findStraightPath(start, end, path, s.verts, s.flags, s.refs, s.count, max, 0);
    const n = Math.min(s.count.value, out.length / 3);
    const m = this.heap();
    const at = s.verts.getDataPointer() >> 2;
    out.set(m.HEAPF32.subarray(at, at + n * 3));
    count[0] = n;
    return status >>> 0;
  }

  straightPathOver(sx, sy, sz, ex, ey, ez, polys, out, count) {
    if (!this.straight) this.makeScratch();
    const path = this.straight.polys;
    path.copy(Array.from(polys), polys.length);
    return this.straightPath(this.query.raw, [sx, sy, sz], [ex, ey, ez], path, kMaxPathPolys, out, count);
  }

  // Scratch arrays in the port's memory for straight paths, made once.
  makeScratch() {
    const raw = this.core.Raw.Module;
    const s = {
      verts: new raw.FloatArray(), flags: new raw.UnsignedCharArray(), refs: new raw.UnsignedIntArray(),
      polys: new raw.UnsignedIntArray(), view: new raw.UnsignedIntArray(), count: new raw.IntRef(),
    };
    s.verts.resize(kMaxPathPolys * 3);
    s.flags.resize(kMaxPathPolys);
    s.refs.resize(kMaxPathPolys);
    // The port's arrays are { data, size, isView }: `view` is pointed at an agent's corridor path.
    s.view.resize(3);
    const m = this.heap();
    const at = this.address(s.view);
    if (m.HEAPU32[at >> 2] !== s.view.getDataPointer() || m.HEAP32[(at + 4) >> 2] !== 3) {
      throw new Error('navigation: unexpected array layout');
    }
    s.view.free();
    s.viewAt = at;
    this.straight = s;
  }

  // Where the fields the crowd code reads sit in a dtCrowdAgent: found by writing two values through
  // each field's setter and seeing which bytes change, so the port's own layout is used.
  probeAgentLayout(agent) {
    const m = this.heap();
    const base = this.address(agent);
    const size = this.agentStride;
    const where = (align, write) => {
      write(0);
      const before = m.HEAPU8.slice(base, base + size);
      write(1);
      const after = m.HEAPU8.slice(base, base + size);
      write(2);
      for (let i = 0; i < size; ++i) {
        if (before[i] !== after[i]) return i - (i % align);
      }
      throw new Error('navigation: unexpected dtCrowdAgent layout');
    };
    const flt = [1.0000001, 1.0000002];
    const at = {
      state: where(1, (k) => { agent.state = k < 2 ? 5 + k : 0; }),
      nneis: where(4, (k) => { agent.nneis = k < 2 ? 5 + k : 0; }),
      ncorners: where(4, (k) => { agent.ncorners = k < 2 ? 5 + k : 0; }),
      cornerFlags: where(1, (k) => { agent.set_cornerFlags(0, k < 2 ? 5 + k : 0); }),
      targetState: where(1, (k) => { agent.targetState = k < 2 ? 5 + k : 0; }),
      targetReplan: where(1, (k) => { agent.targetReplan = k === 1; }),
      npos: where(4, (k) => { agent.set_npos(0, k < 2 ? flt[k] : 0); }),
      vel: where(4, (k) => { agent.set_vel(0, k < 2 ? flt[k] : 0); }),
      cornerVerts: where(4, (k) => { agent.set_cornerVerts(0, k < 2 ? flt[k] : 0); }),
      corridor: this.address(agent.get_corridor()) - base,
      params: this.address(agent.get_params()) - base,
    };
    // dtCrowdAgentParams: seven floats, updateFlags, obstacleAvoidanceType, queryFilterType.
    const p = agent.get_params();
    p.separationWeight = flt[0];
    p.obstacleAvoidanceType = 7;
    if (m.HEAPF32[(base + at.params + 24) >> 2] !== Math.fround(flt[0]) || m.HEAPU8[base + at.params + 29] !== 7) {
      throw new Error('navigation: unexpected dtCrowdAgentParams layout');
    }
    p.separationWeight = 0;
    p.obstacleAvoidanceType = 0;
    return at;
  }

  // The crowd, set up as the native AgentCrowd sets up its dtCrowd: the walkable filter and the
  // four avoidance grades (divs, rings, depth each).
  createCrowd(capacity, maxRadius, grades) {
    this.destroyCrowd();
    const raw = this.core.Raw.Module;
    this.crowd = new this.core.Crowd(this.navMesh, { maxAgents: capacity, maxAgentRadius: maxRadius });
    const filter = this.crowd.raw.getEditableFilter(0);
    filter.setIncludeFlags(1);
    filter.setExcludeFlags(0);
    for (let i = 0; i < 4; ++i) {
      const from = this.crowd.raw.getObstacleAvoidanceParams(0);
      const params = new raw.dtObstacleAvoidanceParams();
      for (const key of ['velBias', 'weightDesVel', 'weightCurVel', 'weightSide', 'weightToi', 'horizTime', 'gridSize',
        'adaptiveDivs', 'adaptiveRings', 'adaptiveDepth']) {
        params[key] = from[key];
      }
      params.velBias = 0.5;
      params.adaptiveDivs = grades[i * 3];
      params.adaptiveRings = grades[i * 3 + 1];
      params.adaptiveDepth = grades[i * 3 + 2];
      this.crowd.raw.setObstacleAvoidanceParams(i, params);
      raw.destroy(params);
    }
    this.crowdQuery = this.crowd.navMeshQuery.raw;
    this.agentParams = new raw.dtCrowdAgentParams();
    this.agents = this.address(this.crowd.raw.getAgent(0));
    this.agentStride = this.address(this.crowd.raw.getAgent(1)) - this.agents;
    this.at = this.probeAgentLayout(this.crowd.raw.getAgent(0));
    if (!this.straight) this.makeScratch();
  }

  destroyCrowd() {
    if (this.crowd) {
      this.crowd.destroy();
      this.core.Raw.Module.destroy(this.agentParams);
    }
    this.crowd = null;
  }

  // p: radius, height, maxAcceleration, maxSpeed, collisionQueryRange, pathOptimizationRange,
  // separationWeight, updateFlags, obstacleAvoidanceType.
  params(p, k) {
    const a = this.agentParams;
    a.radius = p[k];
    a.height = p[k + 1];
    a.maxAcceleration = p[k + 2];
    a.maxSpeed = p[k + 3];
    a.collisionQueryRange = p[k + 4];
    a.pathOptimizationRange = p[k + 5];
    a.separationWeight = p[k + 6];
    a.updateFlags = p[k + 7];
    a.obstacleAvoidanceType = p[k + 8];
    a.queryFilterType = 0;
    a.userData = 0;
    return a;
  }

  addAgent(x, y, z, p) {
    return this.crowd.raw.addAgent([x, y, z], this.params(p, 0));
  }

  // dtCrowd::updateAgentParameters (a copy into the agent's params) for agents `indices`, written
  // straight into the port's memory.
  setParams(indices, p) {
    const m = this.heap();
    const f = m.HEAPF32;
    const u8 = m.HEAPU8;
    for (let i = 0; i < indices.length; ++i) {
      const at = this.agents + indices[i] * this.agentStride + this.at.params;
      const k = i * kParamWords;
      for (let w = 0; w < 7; ++w) f[(at >> 2) + w] = p[k + w];
      u8[at + 28] = p[k + 7];
      u8[at + 29] = p[k + 8];
      u8[at + 30] = 0;
    }
  }

  removeAgent(index) {
    if (this.crowd) this.crowd.raw.removeAgent(index);
  }

  requestMoveTarget(index, ref, x, y, z) {
    return this.crowd.raw.requestMoveTarget(index, ref, [x, y, z]);
  }

  resetMoveTarget(index) {
    this.crowd.raw.resetMoveTarget(index);
  }

  update(dt) {
    this.crowd.raw.update(dt, undefined);
  }

  // The states of agents `indices` into `words` (kStateWords each; `ints` and `floats` view the same
  // memory), read from the port's memory. A dtPathCorridor is pos[3], target[3], path, npath,
  // maxPath.
  readAgents(indices, ints, floats) {
    const m = this.heap();
    const u8 = m.HEAPU8;
    const u32 = m.HEAPU32;
    const i32 = m.HEAP32;
    const f = m.HEAPF32;
    const at = this.at;
    for (let i = 0; i < indices.length; ++i) {
      const a = this.agents + indices[i] * this.agentStride;
      const c = a + at.corridor;
      if (i32[(c + 32) >> 2] !== kCorridorPath) throw new Error('navigation: unexpected dtPathCorridor layout');
      const npath = i32[(c + 28) >> 2];
      const path = u32[(c + 24) >> 2] >> 2;
      const n = i32[(a + at.ncorners) >> 2];
      const w = i * kStateWords;
      ints[w] = u8[a + at.state];
      ints[w + 1] = i32[(a + at.nneis) >> 2];
      ints[w + 2] = n;
      ints[w + 3] = n > 0 ? u8[a + at.cornerFlags + n - 1] : 0;
      ints[w + 4] = u8[a + at.targetState];
      ints[w + 5] = u8[a + at.targetReplan];
      ints[w + 6] = npath > 0 ? u32[path] : 0;
      ints[w + 7] = npath > 0 ? u32[path + npath - 1] : 0;
      for (let k = 0; k < 3; ++k) {
        floats[w + 8 + k] = f[((a + at.npos) >> 2) + k];
        floats[w + 11 + k] = f[((a + at.vel) >> 2) + k];
        floats[w + 14 + k] = n > 0 ? f[((a + at.cornerVerts) >> 2) + (n - 1) * 3 + k] : 0;
        floats[w + 17 + k] = f[(c >> 2) + 3 + k];
      }
    }
  }

  // The straight path over the agent's corridor from where it stands to the corridor's target, with
  // the crowd's query: npos and the target into out[at..at+5], the corners after them (up to
  // `max`), their count into count[countAt]; the Detour status (0 when the corridor is empty).
  // The corridor's polygons and both points are handed to Detour where they lie in its memory.
  corridorCorners(index, out, at, max, count, countAt) {
    const m = this.heap();
    const a = this.agents + index * this.agentStride;
    const c = a + this.at.corridor;
    const npath = m.HEAP32[(c + 28) >> 2];
    if (npath === 0) return 0;
    const v = this.straight.viewAt;
    m.HEAPU32[v >> 2] = m.HEAPU32[(c + 24) >> 2];
    m.HEAP32[(v + 4) >> 2] = npath;
    const s = this.straight;
    const start = a + this.at.npos;
    const end = c + 12;
    const status = this.crowdQuery.findStraightPath(start, end, s.view, s.verts, s.flags, s.refs, s.count, max, 0);
    m.HEAPU32[v >> 2] = 0;
    m.HEAP32[(v + 4) >> 2] = 0;
    const f = m.HEAPF32;
    for (let k = 0; k < 3; ++k) {
      out[at + k] = f[(start >> 2) + k];
      out[at + 3 + k] = f[(end >> 2) + k];
    }
    const n = Math.min(s.count.value, max);
    const verts = s.verts.getDataPointer() >> 2;
    out.set(f.subarray(verts, verts + n * 3), at + 6);
    count[countAt] = n;
    return status >>> 0;
  }
}

// One bridge per navigation system (a world), each with a mesh and a crowd of its own; C++ holds
// its number.
export async function createNavBridge(core) {
  await core.init();
  const bridges = [];
  return {
    bridges,
    open() {
      const free = bridges.indexOf(null);
      const id = free >= 0 ? free : bridges.length;
      bridges[id] = new NavBridge(core);
      return id;
    },
    close(id) {
      bridges[id].destroy();
      bridges[id] = null;
    },
  };
}

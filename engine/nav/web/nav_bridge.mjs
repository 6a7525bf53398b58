// The browser build's Recast/Detour: npm's @recast-navigation packages (Recast and Detour compiled
// to wasm). engine/nav/web/*.cpp reach it through Module.threadlineNav; everything crosses as plain
// numbers, so the two wasm modules never share memory.
// The packages are handed in by the loader (nav_loader.js), which knows where they are served from.

const kStatusComplete = 0;
const kStatusPartial = 1;
const kStatusInvalid = 2;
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

  // Counts the Detour tiles once the mesh is complete.
  finish() {
    let tiles = 0;
    for (let i = 0; i < this.navMesh.getMaxTiles(); ++i) {
      if (this.navMesh.getTile(i).header()) ++tiles;
    }
    return tiles;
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

  nearest(x, y, z, ex, ey, ez) {
    const r = this.nearestPoly(x, y, z, ex, ey, ez);
    return r ? { x: r[1], y: r[2], z: r[3] } : null;
  }

  // The straight path from one mesh point to another: its status and corners, start and end
  // included. A cut-off goal ends the path at the last polygon searched toward it.
  path(sx, sy, sz, gx, gy, gz, extent) {
    const invalid = { status: kStatusInvalid, corners: [] };
    const start = this.nearestPoly(sx, sy, sz, extent, extent, extent);
    const goal = this.nearestPoly(gx, gy, gz, extent, extent, extent);
    if (!start || !goal) return invalid;
    const from = start.slice(1);
    let end = goal.slice(1);
    const polys = this.findPath(start[0], from, goal[0], end);
    if (!polys) return invalid;
    const partial = polys[polys.length - 1] !== goal[0];
    if (partial) end = this.closestOnPoly(polys[polys.length - 1], end[0], end[1], end[2]) ?? from;
    const straight = this.query.findStraightPath({ x: from[0], y: from[1], z: from[2] }, { x: end[0], y: end[1], z: end[2] },
      polys, { maxStraightPathPoints: kMaxPathPolys });
    const corners = [];
    for (let i = 0; i < straight.straightPathCount * 3; ++i) corners.push(straight.straightPath.get(i));
    straight.straightPath.destroy();
    straight.straightPathFlags.destroy();
    straight.straightPathRefs.destroy();
    return { status: partial ? kStatusPartial : kStatusComplete, corners };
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
    this.crowdQuery = this.crowd.navMeshQuery;
    this.agentParams = new raw.dtCrowdAgentParams();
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
  params(p) {
    const a = this.agentParams;
    a.radius = p[0];
    a.height = p[1];
    a.maxAcceleration = p[2];
    a.maxSpeed = p[3];
    a.collisionQueryRange = p[4];
    a.pathOptimizationRange = p[5];
    a.separationWeight = p[6];
    a.updateFlags = p[7];
    a.obstacleAvoidanceType = p[8];
    a.queryFilterType = 0;
    a.userData = 0;
    return a;
  }

  addAgent(x, y, z, p) {
    return this.crowd.raw.addAgent([x, y, z], this.params(p));
  }

  updateAgent(index, p) {
    this.crowd.raw.updateAgentParameters(index, this.params(p));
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

  // The agent's dtPathCorridor, read from the port's memory (its bindings expose no getters):
  // float pos[3], float target[3], dtPolyRef* path, int npath, int maxPath.
  corridor(agent) {
    const m = this.core.Raw.Module;
    const at = m.getPointer(agent.get_corridor());
    const npath = m.HEAP32[(at + 28) >> 2];
    const maxPath = m.HEAP32[(at + 32) >> 2];
    if (maxPath !== kCorridorPath) throw new Error('navigation: unexpected dtPathCorridor layout');
    const pathAt = m.HEAPU32[(at + 24) >> 2];
    return {
      target: [m.HEAPF32[(at + 12) >> 2], m.HEAPF32[(at + 16) >> 2], m.HEAPF32[(at + 20) >> 2]],
      path: m.HEAPU32.slice(pathAt >> 2, (pathAt >> 2) + npath),
    };
  }

  // Floats: npos, vel, last corner, corridor target; ints: state, nneis, ncorners, last corner
  // flags, targetState, targetReplan, first and last corridor polygon.
  readAgent(index, f, i) {
    const a = this.crowd.raw.getAgent(index);
    const n = a.ncorners;
    const c = this.corridor(a);
    for (let k = 0; k < 3; ++k) {
      f[k] = a.get_npos(k);
      f[3 + k] = a.get_vel(k);
      f[6 + k] = n > 0 ? a.get_cornerVerts((n - 1) * 3 + k) : 0;
      f[9 + k] = c.target[k];
    }
    i[0] = a.state;
    i[1] = a.nneis;
    i[2] = n;
    i[3] = n > 0 ? a.get_cornerFlags(n - 1) : 0;
    i[4] = a.targetState;
    i[5] = a.targetReplan ? 1 : 0;
    i[6] = c.path.length > 0 ? c.path[0] : 0;
    i[7] = c.path.length > 0 ? c.path[c.path.length - 1] : 0;
  }

  // The straight path over the agent's corridor to its target, with the crowd's query.
  corridorCorners(index) {
    const a = this.crowd.raw.getAgent(index);
    const c = this.corridor(a);
    if (c.path.length === 0) return null;
    const start = { x: a.get_npos(0), y: a.get_npos(1), z: a.get_npos(2) };
    const end = { x: c.target[0], y: c.target[1], z: c.target[2] };
    const r = this.crowdQuery.findStraightPath(start, end, Array.from(c.path), { maxStraightPathPoints: kCorridorPath });
    const corners = [];
    for (let k = 0; k < r.straightPathCount * 3; ++k) corners.push(r.straightPath.get(k));
    r.straightPath.destroy();
    r.straightPathFlags.destroy();
    r.straightPathRefs.destroy();
    return { status: r.status, corners, target: c.target };
  }

  // dtNavMeshQuery::findNearestPoly with the walkable filter: [ref, x, y, z] or null.
  nearestPoly(x, y, z, ex, ey, ez) {
    if (!this.query) return null;
    const r = this.query.findNearestPoly({ x, y, z }, { halfExtents: { x: ex, y: ey, z: ez }, filter: this.filter });
    if (!r.success || !r.nearestRef) return null;
    return [r.nearestRef, r.nearestPoint.x, r.nearestPoint.y, r.nearestPoint.z];
  }

  // Searches from (startRef, start) to (goalRef, goal): the polygons, or null.
  findPath(startRef, start, goalRef, goal) {
    const r = this.query.findPath(startRef, goalRef, { x: start[0], y: start[1], z: start[2] },
      { x: goal[0], y: goal[1], z: goal[2] }, { filter: this.filter, maxPathPolys: kMaxPathPolys });
    const polys = [];
    if (r.success) for (let k = 0; k < r.polys.size; ++k) polys.push(r.polys.get(k));
    r.polys.destroy();
    return polys.length ? polys : null;
  }

  closestOnPoly(ref, x, y, z) {
    const r = this.query.closestPointOnPoly(ref, { x, y, z });
    return r.success ? [r.closestPoint.x, r.closestPoint.y, r.closestPoint.z] : null;
  }
}

export async function createNavBridge(core) {
  await core.init();
  return new NavBridge(core);
}

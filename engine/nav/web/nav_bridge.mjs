// The browser build's Recast/Detour: npm's @recast-navigation packages (Recast and Detour compiled
// to wasm). engine/nav/web/*.cpp reach it through Module.threadlineNav; everything crosses as plain
// numbers, so the two wasm modules never share memory.
// The packages are handed in by the loader (nav_loader.js), which knows where they are served from.

const kStatusComplete = 0;
const kStatusPartial = 1;
const kStatusInvalid = 2;
const kPartialResult = 1 << 6;  // DT_PARTIAL_RESULT in a Detour status

class NavBridge {
  constructor(core, generators) {
    this.core = core;
    this.generators = generators;
    this.navMesh = null;
    this.tileCache = null;
    this.query = null;
    this.crowd = null;
    this.obstacles = new Map();
    this.nextObstacle = 1;
    this.tiles = 0;
  }

  // cfg: cs, ch, tileSize, walkableSlopeAngle, walkableHeight, walkableClimb, walkableRadius (cells),
  // maxObstacles, bounds [[x, y, z], [x, y, z]].
  build(positions, indices, cfg) {
    this.clear();
    const result = this.generators.generateTileCache(positions, indices, {
      cs: cfg.cs, ch: cfg.ch, tileSize: cfg.tileSize, walkableSlopeAngle: cfg.walkableSlopeAngle,
      walkableHeight: cfg.walkableHeight, walkableClimb: cfg.walkableClimb, walkableRadius: cfg.walkableRadius,
      maxObstacles: cfg.maxObstacles, expectedLayersPerTile: 4, bounds: cfg.bounds,
    });
    if (!result.success) return 0;
    this.navMesh = result.navMesh;
    this.tileCache = result.tileCache;
    this.query = new this.core.NavMeshQuery(this.navMesh);
    let tiles = 0;
    for (let i = 0; i < this.navMesh.getMaxTiles(); ++i) {
      const tile = this.navMesh.getTile(i);
      if (tile.header()) ++tiles;
    }
    this.tiles = tiles;
    return Math.max(tiles, 1);
  }

  clear() {
    this.destroyCrowd();
    if (this.query) this.query.destroy();
    if (this.tileCache) this.tileCache.destroy();
    if (this.navMesh) this.navMesh.destroy();
    this.navMesh = this.tileCache = this.query = null;
    this.obstacles.clear();
    this.tiles = 0;
  }

  addBox(x, y, z, hx, hy, hz, angle) {
    const r = this.tileCache.addBoxObstacle({ x, y, z }, { x: hx, y: hy, z: hz }, angle);
    if (!r.success) return 0;
    const id = this.nextObstacle++;
    this.obstacles.set(id, r.obstacle);
    return id;
  }

  removeBox(id) {
    const obstacle = this.obstacles.get(id);
    if (!obstacle || !this.tileCache) return;
    this.tileCache.removeObstacle(obstacle);
    this.obstacles.delete(id);
  }

  flush() {
    if (!this.tileCache) return;
    for (let i = 0; i < 4096; ++i) {
      if (this.tileCache.update(this.navMesh).upToDate) return;
    }
  }

  nearest(x, y, z, ex, ey, ez) {
    if (!this.query) return null;
    const r = this.query.findClosestPoint({ x, y, z }, { halfExtents: { x: ex, y: ey, z: ez } });
    if (!r.success || r.polyRef === 0) return null;
    return r.point;
  }

  // The straight path from one mesh point to another: its status and corners, start and end included.
  path(sx, sy, sz, gx, gy, gz, extent) {
    if (!this.query) return { status: kStatusInvalid, corners: [] };
    const half = { halfExtents: { x: extent, y: extent, z: extent } };
    const start = this.query.findClosestPoint({ x: sx, y: sy, z: sz }, half);
    const goal = this.query.findClosestPoint({ x: gx, y: gy, z: gz }, half);
    if (!start.success || !goal.success || !start.polyRef || !goal.polyRef) return { status: kStatusInvalid, corners: [] };
    const found = this.query.findPath(start.polyRef, goal.polyRef, start.point, goal.point, { maxPathPolys: 1024 });
    if (!found.success || found.polys.size === 0) return { status: kStatusInvalid, corners: [] };
    const polys = [];
    for (let i = 0; i < found.polys.size; ++i) polys.push(found.polys.get(i));
    let end = goal.point;
    const partial = (found.status & kPartialResult) !== 0 || polys[polys.length - 1] !== goal.polyRef;
    if (partial) end = this.query.closestPointOnPoly(polys[polys.length - 1], goal.point).closestPoint;
    const straight = this.query.findStraightPath(start.point, end, polys, { maxStraightPathPoints: 256 });
    const corners = [];
    for (let i = 0; i < straight.straightPathCount * 3; ++i) corners.push(straight.straightPath.get(i));
    return { status: partial ? kStatusPartial : kStatusComplete, corners };
  }

  createCrowd(capacity, maxRadius) {
    this.destroyCrowd();
    this.crowd = new this.core.Crowd(this.navMesh, { maxAgents: capacity, maxAgentRadius: maxRadius });
  }

  destroyCrowd() {
    if (this.crowd) this.crowd.destroy();
    this.crowd = null;
  }

  addAgent(x, y, z, radius, height) {
    const agent = this.crowd.addAgent({ x, y, z }, { radius, height, maxSpeed: 0, maxAcceleration: 8 });
    return agent ? agent.agentIndex : -1;
  }

  removeAgent(index) {
    if (this.crowd) this.crowd.removeAgent(index);
  }

  // updateFlags: Detour's DT_CROWD_* bits.
  setParams(index, maxSpeed, maxAcceleration, radius, height, avoidanceType, updateFlags) {
    const agent = this.crowd.getAgent(index);
    if (!agent) return;
    agent.maxSpeed = maxSpeed;
    agent.maxAcceleration = maxAcceleration;
    agent.radius = radius;
    agent.height = height;
    agent.collisionQueryRange = radius * 4;
    agent.pathOptimizationRange = radius * 30;
    agent.separationWeight = 2;
    agent.obstacleAvoidanceType = avoidanceType;
    agent.updateFlags = updateFlags;
  }

  target(index, x, y, z) {
    const agent = this.crowd.getAgent(index);
    return agent ? agent.requestMoveTarget({ x, y, z }) : false;
  }

  resetTarget(index) {
    const agent = this.crowd.getAgent(index);
    if (agent) agent.resetMoveTarget();
  }

  teleport(index, x, y, z) {
    const agent = this.crowd.getAgent(index);
    if (agent) agent.teleport({ x, y, z });
  }

  update(dt) {
    // One Detour step of exactly dt: with one argument Crowd.update does no sub-stepping.
    if (this.crowd) this.crowd.update(dt);
  }

  // [px, py, pz, vx, vy, vz] of the agent.
  read(index) {
    const agent = this.crowd.getAgent(index);
    const p = agent.position();
    const v = agent.velocity();
    return [p.x, p.y, p.z, v.x, v.y, v.z];
  }
}

export async function createNavBridge(core, generators) {
  await core.init();
  return new NavBridge(core, generators);
}

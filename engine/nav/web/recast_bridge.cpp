#include "engine/nav/web/recast_bridge.h"

#include <emscripten/emscripten.h>

#include <cmath>

namespace engine::recast_bridge {

namespace {

// clang-format would break the JavaScript in these bodies (`!==` into `!= =`).
// clang-format off
EM_JS(int, JsAvailable, (), { return Module.threadlineNav ? 1 : 0; });

EM_JS(int, JsBuild, (const float* verts, int vertCount, const int* tris, int triCount, const float* cfg), {
  const c = HEAPF32.subarray(cfg >> 2, (cfg >> 2) + 15);
  const positions = Array.from(HEAPF32.subarray(verts >> 2, (verts >> 2) + vertCount * 3));
  const indices = Array.from(HEAP32.subarray(tris >> 2, (tris >> 2) + triCount * 3));
  return Module.threadlineNav.build(positions, indices, {
    cs: c[0], ch: c[1], tileSize: c[2], walkableSlopeAngle: c[3], walkableHeight: c[4], walkableClimb: c[5],
    walkableRadius: c[6], maxObstacles: c[7], bounds: [[c[8], c[9], c[10]], [c[11], c[12], c[13]]],
  });
});

EM_JS(void, JsClear, (), { Module.threadlineNav.clear(); });
EM_JS(int, JsAddBox, (float x, float y, float z, float hx, float hy, float hz, float yaw),
      { return Module.threadlineNav.addBox(x, y, z, hx, hy, hz, yaw); });
EM_JS(void, JsRemoveBox, (int id), { Module.threadlineNav.removeBox(id); });
EM_JS(void, JsFlush, (), { Module.threadlineNav.flush(); });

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

EM_JS(void, JsCreateCrowd, (int capacity, float maxRadius), { Module.threadlineNav.createCrowd(capacity, maxRadius); });
EM_JS(void, JsDestroyCrowd, (), { Module.threadlineNav.destroyCrowd(); });
EM_JS(int, JsAddAgent, (float x, float y, float z, float radius, float height),
      { return Module.threadlineNav.addAgent(x, y, z, radius, height); });
EM_JS(void, JsRemoveAgent, (int index), { Module.threadlineNav.removeAgent(index); });
EM_JS(void, JsSetParams, (int index, float speed, float accel, float radius, float height, int avoid, int flags),
      { Module.threadlineNav.setParams(index, speed, accel, radius, height, avoid, flags); });
EM_JS(int, JsTarget, (int index, float x, float y, float z), { return Module.threadlineNav.target(index, x, y, z) ? 1 : 0; });
EM_JS(void, JsResetTarget, (int index), { Module.threadlineNav.resetTarget(index); });
EM_JS(void, JsTeleport, (int index, float x, float y, float z), { Module.threadlineNav.teleport(index, x, y, z); });
EM_JS(void, JsUpdate, (float dt), { Module.threadlineNav.update(dt); });
EM_JS(void, JsRead, (int index, float* out), {
  const v = Module.threadlineNav.read(index);
  for (let i = 0; i < 6; ++i) HEAPF32[(out >> 2) + i] = v[i];
});
// clang-format on

constexpr int kMaxCorners = 256;

// The top face of a surface box as two triangles facing up.
void AddTopFace(const NavBox& box, std::vector<float>& verts, std::vector<int>& tris) {
  const vec3 top = box.center + box.halfAxes[1];
  const vec3 corners[4] = {top - box.halfAxes[0] - box.halfAxes[2], top + box.halfAxes[0] - box.halfAxes[2],
                           top + box.halfAxes[0] + box.halfAxes[2], top - box.halfAxes[0] + box.halfAxes[2]};
  const int base = static_cast<int>(verts.size() / 3);
  for (const vec3& c : corners) verts.insert(verts.end(), {c.x, c.y, c.z});
  const bool up = glm::cross(corners[1] - corners[0], corners[2] - corners[0]).y > 0.0f;
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) tris.push_back(base + order[up ? i : 5 - i]);
}

}  // namespace

bool Available() {
  return JsAvailable() != 0;
}

int Build(const NavSettings& s, const std::vector<NavBox>& surfaces) {
  if (surfaces.empty() || !Available()) return 0;
  std::vector<float> verts;
  std::vector<int> tris;
  vec3 lo(0.0f);
  vec3 hi(0.0f);
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    AddTopFace(surfaces[i], verts, tris);
    lo = i == 0 ? surfaces[i].Min() : glm::min(lo, surfaces[i].Min());
    hi = i == 0 ? surfaces[i].Max() : glm::max(hi, surfaces[i].Max());
  }
  // Room above the floors for the agents' height, as Recast needs a non-empty height range.
  hi.y += s.agentHeight;
  lo.y -= s.cellHeight;
  const float cfg[15] = {s.cellSize,
                         s.cellHeight,
                         static_cast<float>(s.tileSize),
                         s.maxSlope,
                         std::ceil(s.agentHeight / s.cellHeight),
                         std::floor(s.maxClimb / s.cellHeight),
                         std::ceil(s.agentRadius / s.cellSize),
                         static_cast<float>(s.maxObstacles),
                         lo.x,
                         lo.y,
                         lo.z,
                         hi.x,
                         hi.y,
                         hi.z,
                         0.0f};
  return JsBuild(verts.data(), static_cast<int>(verts.size() / 3), tris.data(), static_cast<int>(tris.size() / 3), cfg);
}

void Clear() {
  if (Available()) JsClear();
}

int AddBox(vec3 c, vec3 h, float yaw) {
  return JsAddBox(c.x, c.y, c.z, h.x, h.y, h.z, yaw);
}
void RemoveBox(int id) {
  JsRemoveBox(id);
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

NavPath Path(vec3 from, vec3 to, float extent) {
  std::vector<float> corners(kMaxCorners * 3);
  int count = 0;
  int status = JsPath(from.x, from.y, from.z, to.x, to.y, to.z, extent, corners.data(), kMaxCorners, &count);
  NavPath path;
  path.status = static_cast<NavPath::Status>(status);
  for (int i = 0; i < count; ++i) path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
  return path;
}

void CreateCrowd(int capacity, float maxRadius) {
  JsCreateCrowd(capacity, maxRadius);
}
void DestroyCrowd() {
  if (Available()) JsDestroyCrowd();
}
int AddAgent(vec3 p, float radius, float height) {
  return JsAddAgent(p.x, p.y, p.z, radius, height);
}
void RemoveAgent(int index) {
  JsRemoveAgent(index);
}
void SetAgentParams(int index, float maxSpeed, float maxAcceleration, float radius, float height, int avoidanceType,
                    int updateFlags) {
  JsSetParams(index, maxSpeed, maxAcceleration, radius, height, avoidanceType, updateFlags);
}
bool RequestTarget(int index, vec3 t) {
  return JsTarget(index, t.x, t.y, t.z) != 0;
}
void ResetTarget(int index) {
  JsResetTarget(index);
}
void Teleport(int index, vec3 p) {
  JsTeleport(index, p.x, p.y, p.z);
}
void UpdateCrowd(float dt) {
  JsUpdate(dt);
}
void ReadAgent(int index, vec3& position, vec3& velocity) {
  float out[6];
  JsRead(index, out);
  position = vec3(out[0], out[1], out[2]);
  velocity = vec3(out[3], out[4], out[5]);
}

}  // namespace engine::recast_bridge

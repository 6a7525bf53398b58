#include "engine/render/mesh.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr std::array<std::string_view, static_cast<std::size_t>(MeshKind::Count)> kNames = {
    "Box", "RoundedBox", "Cylinder", "Sphere", "Capsule", "Cone", "Plane"};

std::uint32_t Next(const MeshData& m) { return static_cast<std::uint32_t>(m.vertices.size()); }

void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Drops the triangles that collapse at poles and tips, and flips any whose winding disagrees
// with its vertices' normals, so every builder can emit faces without tracking handedness.
void Tidy(MeshData& m) {
  std::vector<std::uint32_t> kept;
  kept.reserve(m.indices.size());
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    std::uint32_t ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
    const MeshVertex& a = m.vertices[ia];
    const MeshVertex& b = m.vertices[ib];
    const MeshVertex& c = m.vertices[ic];
    vec3 faceNormal = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(faceNormal) < 1e-9f) continue;
    if (glm::dot(faceNormal, a.normal + b.normal + c.normal) < 0.0f) std::swap(ib, ic);
    kept.insert(kept.end(), {ia, ib, ic});
  }
  m.indices = std::move(kept);
}

// A flat quad from `corner` spanning `u` and `v`.
void AddQuad(MeshData& m, vec3 corner, vec3 u, vec3 v, vec3 normal) {
  std::uint32_t base = Next(m);
  m.vertices.push_back({corner, normal, {0, 0}});
  m.vertices.push_back({corner + u, normal, {1, 0}});
  m.vertices.push_back({corner + u + v, normal, {1, 1}});
  m.vertices.push_back({corner + v, normal, {0, 1}});
  AddTriangle(m, base, base + 1, base + 2);
  AddTriangle(m, base, base + 2, base + 3);
}

MeshData Box() {
  MeshData m;
  const vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    vec3 n = axes[a];
    vec3 u = axes[(a + 1) % 3];
    vec3 v = axes[(a + 2) % 3];
    for (float side : {0.5f, -0.5f}) {
      vec3 normal = n * (side > 0 ? 1.0f : -1.0f);
      AddQuad(m, normal * 0.5f - u * 0.5f - v * 0.5f, u, v, normal);
    }
  }
  return m;
}

// A grid over a parametric surface: `point(s, t)` and `normal(s, t)` for s, t in [0, 1].
template <class Point, class Normal>
void AddGrid(MeshData& m, int columns, int rows, Point point, Normal normal) {
  std::uint32_t base = Next(m);
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      float s = static_cast<float>(c) / static_cast<float>(columns);
      float t = static_cast<float>(r) / static_cast<float>(rows);
      m.vertices.push_back({point(s, t), normal(s, t), {s, t}});
    }
  }
  auto at = [&](int c, int r) { return base + static_cast<std::uint32_t>(r * (columns + 1) + c); };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      AddTriangle(m, at(c, r), at(c + 1, r), at(c + 1, r + 1));
      AddTriangle(m, at(c, r), at(c + 1, r + 1), at(c, r + 1));
    }
  }
}

vec3 Ring(float s, float radius, float y) {
  float angle = s * 2.0f * kPi;
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

void AddDisc(MeshData& m, int segments, float radius, float y, bool up) {
  vec3 normal{0, up ? 1.0f : -1.0f, 0};
  std::uint32_t centre = Next(m);
  m.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
  for (int i = 0; i <= segments; ++i) {
    float s = static_cast<float>(i) / static_cast<float>(segments);
    vec3 p = Ring(s, radius, y);
    m.vertices.push_back({p, normal, {p.x / (2 * radius) + 0.5f, p.z / (2 * radius) + 0.5f}});
  }
  for (int i = 0; i < segments; ++i) AddTriangle(m, centre, centre + 1 + static_cast<std::uint32_t>(i), centre + 2 + static_cast<std::uint32_t>(i));
}

// Round shapes are seen small from the game camera; on a software renderer every triangle costs
// setup time, so they get as few as keep their outline smooth at phone size.
constexpr int kSegments = 16;

MeshData Cylinder() {
  MeshData m;
  AddGrid(m, kSegments, 1, [](float s, float t) { return Ring(s, 0.5f, t * 2.0f - 1.0f); },
          [](float s, float) { return Ring(s, 1.0f, 0.0f); });
  AddDisc(m, kSegments, 0.5f, 1.0f, true);
  AddDisc(m, kSegments, 0.5f, -1.0f, false);
  return m;
}

vec3 SpherePoint(float s, float t) {
  float polar = t * kPi;  // 0 at the bottom pole
  return {std::cos(s * 2 * kPi) * std::sin(polar), -std::cos(polar), std::sin(s * 2 * kPi) * std::sin(polar)};
}

MeshData Sphere() {
  MeshData m;
  AddGrid(m, kSegments, kSegments / 2, [](float s, float t) { return SpherePoint(s, t) * 0.5f; }, SpherePoint);
  return m;
}

// Two half spheres of radius 0.5 joined by a cylinder, 2 tall in all.
MeshData Capsule() {
  MeshData m;
  constexpr int kHalf = kSegments / 4;
  AddGrid(m, kSegments, kHalf, [](float s, float t) { return SpherePoint(s, t * 0.5f) * 0.5f - vec3(0, 0.5f, 0); },
          [](float s, float t) { return SpherePoint(s, t * 0.5f); });
  AddGrid(m, kSegments, 1, [](float s, float t) { return Ring(s, 0.5f, t - 0.5f); },
          [](float s, float) { return Ring(s, 1.0f, 0.0f); });
  AddGrid(m, kSegments, kHalf,
          [](float s, float t) { return SpherePoint(s, 0.5f + t * 0.5f) * 0.5f + vec3(0, 0.5f, 0); },
          [](float s, float t) { return SpherePoint(s, 0.5f + t * 0.5f); });
  return m;
}

MeshData Cone() {
  MeshData m;
  // The side's normal leans up by the slope: radius 0.5 over height 1.
  const float slopeY = 0.5f / std::sqrt(1.25f);
  const float slopeR = 1.0f / std::sqrt(1.25f);
  AddGrid(m, kSegments, 1, [](float s, float t) { return Ring(s, 0.5f * (1.0f - t), t - 0.5f); },
          [=](float s, float) { return Ring(s, slopeR, slopeY); });
  AddDisc(m, kSegments, 0.5f, -0.5f, false);
  return m;
}

MeshData Plane() {
  MeshData m;
  AddQuad(m, {-0.5f, 0, -0.5f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  return m;
}

// A unit box whose edges are rounded with radius kRound: a small sphere's octants pushed out to
// the corners, so faces, edges and corners come out of one grid per face direction.
MeshData RoundedBox() {
  constexpr float kRound = 0.12f;
  constexpr float kInner = 0.5f - kRound;
  constexpr int kSteps = 2;  // grid cells per rounded edge
  MeshData m;
  const vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    for (float side : {1.0f, -1.0f}) {
      vec3 n = axes[a] * side;
      vec3 u = axes[(a + 1) % 3];
      vec3 v = axes[(a + 2) % 3];
      // Parameter runs: a rounded strip, the flat middle, a rounded strip.
      auto coord = [](float s, float& inner, float& bend) {
        // s in [0, 1] over 2 * kSteps + 1 cells: kSteps round, 1 flat, kSteps round.
        float cells = s * (2 * kSteps + 1);
        if (cells < kSteps) {
          inner = -kInner;
          bend = -(1.0f - cells / kSteps);
        } else if (cells > kSteps + 1) {
          inner = kInner;
          bend = (cells - kSteps - 1) / kSteps;
        } else {
          inner = -kInner + (cells - kSteps) * 2 * kInner;
          bend = 0.0f;
        }
      };
      auto surface = [=](float s, float t, bool wantNormal) {
        float iu, bu, iv, bv;
        coord(s, iu, bu);
        coord(t, iv, bv);
        // Each face takes half of its rounded edges: up to 45 degrees toward u and v.
        float au = bu * kPi * 0.25f;
        float av = bv * kPi * 0.25f;
        vec3 dir = glm::normalize(n * std::cos(au) * std::cos(av) + u * std::sin(au) * std::cos(av) + v * std::sin(av) * std::cos(au));
        if (wantNormal) return dir;
        return n * kInner + u * iu + v * iv + dir * kRound;
      };
      constexpr int kCells = 2 * kSteps + 1;
      AddGrid(m, kCells, kCells, [=](float s, float t) { return surface(s, t, false); },
              [=](float s, float t) { return surface(s, t, true); });
    }
  }
  return m;
}

}  // namespace

std::string_view MeshKindName(MeshKind kind) {
  auto i = static_cast<std::size_t>(kind);
  return i < kNames.size() ? kNames[i] : "Unknown";
}

std::optional<MeshKind> MeshKindFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<MeshKind>(i);
  }
  return std::nullopt;
}

MeshData BuildMesh(MeshKind kind) {
  MeshData m;
  switch (kind) {
    case MeshKind::Box: m = Box(); break;
    case MeshKind::RoundedBox: m = RoundedBox(); break;
    case MeshKind::Cylinder: m = Cylinder(); break;
    case MeshKind::Sphere: m = Sphere(); break;
    case MeshKind::Capsule: m = Capsule(); break;
    case MeshKind::Cone: m = Cone(); break;
    case MeshKind::Plane: m = Plane(); break;
    case MeshKind::Count: break;
  }
  Tidy(m);
  return m;
}

}  // namespace engine

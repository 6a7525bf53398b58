/*
 * Builds each kind of mesh and checks its geometry against the properties that drawing and culling
 * depend on: exact bounds, unit normals, a bounding radius that no vertex exceeds, and triangles
 * that have an area and wind outwards. The expected bounds come in as test parameters, one case
 * for each kind. A separate test takes the kind names to text and back.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/render/view_frustum.h"

namespace {

using engine::MeshKind;
using engine::vec3;

struct MeshCase {
  MeshKind kind;
  vec3 boundsMin;
  vec3 boundsMax;
};

class BuiltMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(BuiltMesh, HasItsDocumentedSizeAndOutwardFaces) {
  const MeshCase& c = GetParam();
  engine::MeshData mesh = engine::BuildMesh(c.kind);
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);

  // Starts each bound at the opposite extreme so that the first vertex replaces both. The negated
  // max is needed because numeric_limits<float>::min() is the smallest positive normal value, not
  // the lowest one.
  vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const engine::MeshVertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    // Every shape is convex around the origin, so normals point away from it (or along a flat face).
    EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f) << engine::MeshKindName(c.kind);
    // What culling takes as the mesh's reach.
    EXPECT_LE(glm::length(v.position), engine::MeshBoundingRadius(c.kind)) << engine::MeshKindName(c.kind);
  }
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(lo[a], c.boundsMin[a], 1e-3f) << engine::MeshKindName(c.kind) << " axis " << a;
    EXPECT_NEAR(hi[a], c.boundsMax[a], 1e-3f) << engine::MeshKindName(c.kind) << " axis " << a;
  }

  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    // Has to stop the test before the lookups below, which would read past the vertices on a bad
    // index.
    for (int k = 0; k < 3; ++k) ASSERT_LT(mesh.indices[i + static_cast<std::size_t>(k)], mesh.vertices.size());
    const auto& a = mesh.vertices[mesh.indices[i]];
    const auto& b = mesh.vertices[mesh.indices[i + 1]];
    const auto& d = mesh.vertices[mesh.indices[i + 2]];
    // The length of this cross product is twice the triangle's area, so a triangle with repeated
    // or collinear corners comes out near zero.
    vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    EXPECT_GT(glm::length(face), 1e-9f) << engine::MeshKindName(c.kind) << " triangle " << i / 3 << " has no area";
    // Counter-clockwise seen from outside: the face normal agrees with the surface's.
    EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << engine::MeshKindName(c.kind) << " triangle " << i / 3;
  }
}

// Cylinder and capsule are two units tall and the others fit a unit cube; the plane has no height,
// so both its y bounds are 0. A new kind needs a case here to have its geometry checked.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BuiltMesh,
    ::testing::Values(MeshCase{MeshKind::Box, vec3(-0.5f), vec3(0.5f)}, MeshCase{MeshKind::RoundedBox, vec3(-0.5f), vec3(0.5f)},
                      MeshCase{MeshKind::Sphere, vec3(-0.5f), vec3(0.5f)},
                      MeshCase{MeshKind::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                      MeshCase{MeshKind::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                      MeshCase{MeshKind::Cone, vec3(-0.5f), vec3(0.5f)},
                      MeshCase{MeshKind::Plane, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}}),
    [](const auto& test) { return std::string(engine::MeshKindName(test.param.kind)); });

TEST(MeshKindNames, RoundTripAndRejectUnknown) {
  // Count is the end marker of the enum, so kinds added before it are covered without a change
  // here.
  for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
    auto kind = static_cast<MeshKind>(k);
    EXPECT_EQ(engine::MeshKindFromName(engine::MeshKindName(kind)), kind);
  }
  EXPECT_EQ(engine::MeshKindFromName("Teapot"), std::nullopt);
}

}  // namespace

#include "engine/render/view_frustum.h"

#include <algorithm>
#include <cmath>

namespace engine {

ViewFrustum::ViewFrustum(const mat4& viewProjection) {
  // A point is in view when -w <= x, y, z <= w in clip space: each bound is a plane made of the
  // matrix's last row plus or minus one of the others.
  auto row = [&](int r) {
    return vec4(viewProjection[0][r], viewProjection[1][r], viewProjection[2][r], viewProjection[3][r]);
  };
  for (int axis = 0; axis < 3; ++axis) {
    planes_[static_cast<std::size_t>(2 * axis)] = row(3) + row(axis);
    planes_[static_cast<std::size_t>(2 * axis + 1)] = row(3) - row(axis);
  }
  for (vec4& plane : planes_) {
    float length = glm::length(vec3(plane));
    if (length > 0.0f) plane /= length;
  }
}

bool ViewFrustum::MayShowSphere(vec3 centre, float radius) const {
  return std::all_of(planes_.begin(), planes_.end(),
                     [&](const vec4& plane) { return glm::dot(vec3(plane), centre) + plane.w >= -radius; });
}

bool ViewFrustum::MayShowMesh(MeshKind mesh, const mat4& meshToWorld) const {
  float stretch = std::max(
      {glm::length(vec3(meshToWorld[0])), glm::length(vec3(meshToWorld[1])), glm::length(vec3(meshToWorld[2]))});
  return MayShowSphere(vec3(meshToWorld[3]), MeshBoundingRadius(mesh) * stretch);
}

float MeshBoundingRadius(MeshKind mesh) {
  switch (mesh) {
    case MeshKind::Box:
    case MeshKind::RoundedBox:
      return 0.8661f;  // half the unit cube's diagonal
    case MeshKind::Cylinder:
      return 1.1181f;  // radius 0.5 at height 1
    case MeshKind::Sphere:
      return 0.5001f;
    case MeshKind::Capsule:
      return 1.0001f;
    case MeshKind::Cone:
    case MeshKind::Plane:
      return 0.7072f;
    case MeshKind::Count:
      break;
  }
  return 0.0f;
}

}  // namespace engine

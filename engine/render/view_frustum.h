#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

// The six planes of a camera's view volume, for leaving out what cannot be seen.
class ViewFrustum {
 public:
  explicit ViewFrustum(const mat4& viewProjection);

  // True when a sphere at `centre` (world) of `radius` may be in view; false only when it is
  // wholly outside one of the planes.
  bool MayShowSphere(vec3 centre, float radius) const;
  // The same for a built-in mesh drawn through `meshToWorld`.
  bool MayShowMesh(MeshKind mesh, const mat4& meshToWorld) const;

 private:
  std::array<vec4, 6> planes_{};  // inside where dot(plane.xyz, p) + plane.w >= 0
};

// Radius of the sphere around the origin that holds the mesh at its built-in size.
float MeshBoundingRadius(MeshKind mesh);

}  // namespace engine

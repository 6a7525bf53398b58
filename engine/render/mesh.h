#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// The shapes the game is built from, all made in code. Sizes before a renderer's own size:
// Box, RoundedBox, Sphere: 1 x 1 x 1. Cylinder, Capsule: 1 wide, 2 tall. Cone: base 1 wide at
// y = -0.5, tip at y = 0.5. Plane: 1 x 1 in the xz plane, facing +y. All centred on the origin.
enum class MeshKind : std::uint8_t { Box, RoundedBox, Cylinder, Sphere, Capsule, Cone, Plane, Count };

std::string_view MeshKindName(MeshKind kind);
std::optional<MeshKind> MeshKindFromName(std::string_view name);

struct MeshVertex {
  vec3 position;
  vec3 normal;
  vec2 uv;
};

// Triangles wound counter-clockwise seen from outside, as the renderer culls back faces.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

MeshData BuildMesh(MeshKind kind);

}  // namespace engine

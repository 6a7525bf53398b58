#pragma once

#include <string_view>

namespace engine::shaders {

// GLSL bodies without a #version line; they compile as GLSL 3.30 core and as GLSL ES 3.00.
extern const std::string_view kMeshVertex;
extern const std::string_view kMeshFragment;
// Defines that pick a mesh shader variant, put in front of both stages.
constexpr std::string_view kTexturedDefine = "#define TEXTURED 1\n";
constexpr std::string_view kDissolveDefine = "#define DISSOLVE 1\n";
extern const std::string_view kShadowVertex;
extern const std::string_view kShadowFragment;
extern const std::string_view kUiVertex;
extern const std::string_view kUiFragment;
// Defines that pick a UI fragment shader variant.
constexpr std::string_view kUiAtlasDefine = "#define ATLAS 1\n";
constexpr std::string_view kUiShapeDefine = "#define SHAPE 1\n";
constexpr std::string_view kUiFillDefine = "#define FILL 1\n";

// Vertex attribute slots shared by the shaders and the buffers that feed them.
constexpr unsigned kPosition = 0, kNormal = 1, kUv = 2, kModel = 3 /* 3..6 */, kColor = 7, kParams = 8;
constexpr unsigned kShadowCorner = 0, kShadowCentreRadius = 1, kShadowOpacity = 2;
// Corners of the polygon a blob shadow is drawn on, about its centre.
constexpr int kShadowSides = 8;
constexpr unsigned kUiClip = 0, kUiUv = 1, kUiLocal = 2, kUiColor = 3, kUiShape = 4, kUiFill = 5;

// UI modes, in the shape attribute's x.
constexpr float kUiSolid = 0, kUiFont = 1, kUiBoldFont = 2, kUiIcon = 3, kUiRoundedRect = 4, kUiEllipse = 5,
                kUiRing = 6;

}  // namespace engine::shaders

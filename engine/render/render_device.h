#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/math.h"
#include "engine/render/font_atlas.h"
#include "engine/render/gl_objects.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/sprite.h"

namespace engine {

// One drawn copy of a mesh, laid out as the instance attributes the mesh shader reads.
struct MeshInstance {
  mat4 model{1.0f};
  vec4 color{1.0f};
  vec4 params{0.0f};  // x: dissolve
};

// A run of instances with the same mesh, texture and shader variant, drawn with one call.
struct MeshBatch {
  MeshKind mesh = MeshKind::Box;
  std::shared_ptr<const Texture> texture;  // null: the material's colour alone
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  bool blend = false;
  bool dissolve = false;  // the noise variant: only for materials being dissolved
};

struct ShadowInstance {
  vec4 centreRadius{0.0f};  // world centre on the ground, radius
  float opacity = 0.0f;
};

struct SceneLighting {
  vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
  vec3 color{1.0f};
  vec3 ambientSky{0.6f};
  vec3 ambientGround{0.4f};
};

// One UI vertex: clip-space position (world canvases keep their perspective), atlas uv, the
// position 0..1 within the shape, colour, shape (mode, width, height, parameter) and fill
// (method, amount, on).
struct UiVertex {
  vec4 clip;
  vec2 uv;
  vec2 local;
  vec4 color;
  vec4 shape;
  vec3 fill;
};

struct RenderDeviceOptions {
  std::string fontPath = FontAtlas::kDefaultPath;
  std::string boldFontPath = FontAtlas::kDefaultBoldPath;
  float fontPixelHeight = 48.0f;
};

// Everything the renderer keeps on the GPU: programs, meshes, atlases and the frame the scene
// is drawn into. The frame lives in its own framebuffer, so it can be read back or saved after
// it was shown. Needs a current GL 3.3 core or GLES 3.0 context for its whole life.
class RenderDevice {
 public:
  static constexpr int kIconCell = 128;

  // Null with the reason when the context cannot run the shaders. A missing font is not fatal:
  // text is then not drawn and fontError() says why.
  static std::unique_ptr<RenderDevice> Create(const RenderDeviceOptions& options, std::string* error);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  void BeginFrame(glm::ivec2 size, vec4 clearColor);
  void DrawMeshes(const mat4& viewProjection, const SceneLighting& light, std::span<const MeshInstance> instances,
                  std::span<const MeshBatch> batches);
  void DrawShadows(const mat4& viewProjection, std::span<const ShadowInstance> shadows);
  void DrawUi(std::span<const UiVertex> triangles);
  // Finishes the frame and writes the screenshots asked for during it.
  void EndFrame();

  // Waits until the GPU has carried out everything asked of it (benchmarks time whole frames).
  void Finish();

  // Shows the last frame in the default framebuffer of `windowSize` pixels, scaled to fit.
  void Present(glm::ivec2 windowSize);

  glm::ivec2 frameSize() const { return frameSize_; }
  bool hasFrame() const { return frameValid_; }
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  // GL draw calls since BeginFrame.
  int drawCalls() const { return drawCalls_; }
  // RGBA8, bottom row first.
  std::vector<std::uint8_t> ReadPixels() const;
  std::array<std::uint8_t, 4> ReadPixel(int x, int y) const;
  // The last frame as a PNG, top row first. False (with a reason) without a frame or on a write error.
  bool WritePng(const std::string& path, std::string* error = nullptr) const;
  // Saved when the frame under way ends.
  void RequestScreenshot(std::string path) { pendingShots_.push_back(std::move(path)); }

  // The bold face is loaded the first time it is asked for; without it bold text uses the regular.
  const FontAtlas* font(bool bold);
  bool hasBoldFont();
  const std::string& fontError() const { return fontError_; }
  // Set when a UI shader variant built on first use fails; its UI is then not drawn.
  const std::string& shaderError() const { return shaderError_; }
  // Atlas uv of an icon's cell: (u0, v0, u1, v1) with v0 at the icon's top row. Icons are
  // rasterised into the atlas the first time they are asked for.
  vec4 IconUv(SpriteShape shape);

  const std::string& glVersion() const { return glVersion_; }
  const std::string& glRenderer() const { return glRenderer_; }

 private:
  struct GpuMesh {
    GlName vertexArray;
    GlName vertices;
    GlName indices;
    int indexCount = 0;
  };
  struct MeshProgram {
    GlName program;
    int viewProjection = -1, lightDirection = -1, lightColor = -1, ambientSky = -1, ambientGround = -1;
  };
  // A vertex buffer refilled every frame; it grows but is never reallocated at the same size.
  struct StreamBuffer {
    GlName name;
    std::size_t capacity = 0;
    void Upload(const void* data, std::size_t bytes);
  };
  struct GpuTexture {
    GlName name;
    std::weak_ptr<const Texture> owner;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
  };

  RenderDevice() = default;
  bool Init(const RenderDeviceOptions& options, std::string* error);
  bool BuildMeshPrograms(GlslDialect dialect, std::string* error);
  // The UI program of a variant (kind + 3 * filled), built the first time it is needed.
  unsigned UiProgram(std::size_t variant);
  void BuildMeshes();
  void BuildAtlases(const RenderDeviceOptions& options);
  void ResizeFrame(glm::ivec2 size);
  void ReadRect(int x, int y, int width, int height, std::uint8_t* rgba) const;
  unsigned TextureFor(const std::shared_ptr<const Texture>& texture);
  void DropUnusedTextures();

  // Indexed by variant: 1 textured, 2 dissolving, 3 both.
  std::array<MeshProgram, 4> meshPrograms_;
  GlName shadowProgram_;
  std::array<GlName, 6> uiPrograms_;  // kinds: solid, atlas, shape; then the same filled
  std::array<bool, 6> uiProgramTried_{};
  std::string shaderError_;
  GlslDialect dialect_{};
  std::array<GpuMesh, static_cast<std::size_t>(MeshKind::Count)> meshes_;
  StreamBuffer instanceBuffer_;
  GlName shadowArray_, shadowCorners_;
  StreamBuffer shadowInstances_;
  GlName uiArray_;
  StreamBuffer uiBuffer_;
  GlName frameBuffer_, frameColor_, frameDepth_;
  GlName fontTexture_, boldFontTexture_, iconTexture_;
  std::unique_ptr<FontAtlas> font_, boldFont_;
  std::string fontError_;
  std::string boldFontPath_;
  bool boldTried_ = false;
  std::array<vec4, 64> iconUv_{};
  std::array<bool, 64> iconReady_{};
  glm::ivec2 iconAtlasSize_{0, 0};
  std::unordered_map<const Texture*, GpuTexture> textures_;
  glm::ivec2 frameSize_{0, 0};
  std::uint64_t framesDrawn_ = 0;
  int drawCalls_ = 0;
  bool frameValid_ = false;  // the framebuffer holds a finished frame
  std::vector<std::string> pendingShots_;
  std::string glVersion_, glRenderer_;
  int shadowViewProjection_ = -1;
};

}  // namespace engine

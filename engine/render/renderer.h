#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/render/render_device.h"
#include "engine/render/ui_painter.h"
#include "engine/render/view_frustum.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class Camera;
class GameObject;

// What the last frame drew.
struct RenderStats {
  int meshInstances = 0;
  int culled = 0;  // mesh draws left out because they lie outside the view
  int batches = 0;
  int shadows = 0;
  int uiTriangles = 0;
  int drawCalls = 0;  // GL draw calls of the whole frame
  bool hadCamera = false;
};

// Draws the world after LateUpdate: every enabled MeshRenderer on an active object through the
// highest-depth enabled camera, blob shadows on the ground, then the UI from the layout's draw
// list. Meshes outside the view are left out; the rest are drawn instanced, one call per mesh,
// texture and shader variant, opaque ones near to far so hidden pixels are not shaded. The frame
// is the device screen's size. The device belongs to the window and must outlive the world this
// system is added to.
class Renderer final : public WorldSystem {
 public:
  static constexpr vec4 kNoCameraColor{0.1f, 0.1f, 0.12f, 1.0f};

  // One mesh draw waiting to be sorted into its batch.
  struct Pending {
    float depth;  // along the view
    std::uint32_t instance;
    std::uint32_t layer;  // the material's place on its renderer: later ones cover earlier ones
    MeshKind mesh;
    const std::shared_ptr<const Texture>* texture;  // the material's, alive through this frame
    bool blend;
    bool dissolve;
  };

  explicit Renderer(RenderDevice& device) : device_(device) {}

  void LateFrame(World& world) override;

  RenderDevice& device() { return device_; }
  const RenderStats& lastStats() const { return stats_; }

 private:
  void Collect(GameObject& object, const mat4& view, const ViewFrustum& frustum);
  void BuildBatches();

  RenderDevice& device_;
  RenderStats stats_;
  bool fontErrorLogged_ = false;
  bool shaderErrorLogged_ = false;
  SceneLighting light_;
  bool sawLight_ = false;
  std::vector<MeshInstance> unsorted_;
  std::vector<MeshInstance> instances_;
  std::vector<Pending> pending_;
  std::vector<MeshBatch> batches_;
  std::vector<ShadowInstance> shadows_;
  std::vector<UiDrawItem> uiItems_;
  std::vector<UiVertex> uiVertices_;
  UiPainter painter_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/render/render_device.h"
#include "engine/render/ui_painter.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class Camera;
class GameObject;

// What the last frame drew.
struct RenderStats {
  int meshInstances = 0;
  int batches = 0;
  int shadows = 0;
  int uiTriangles = 0;
  int drawCalls = 0;  // GL draw calls of the whole frame
  bool hadCamera = false;
};

// Draws the world after LateUpdate: every enabled MeshRenderer on an active object through the
// highest-depth enabled camera, blob shadows on the ground, then the UI from the layout's draw
// list. The frame is the device screen's size. The device belongs to the window and must outlive
// the world this system is added to.
class Renderer final : public WorldSystem {
 public:
  static constexpr vec4 kNoCameraColor{0.1f, 0.1f, 0.12f, 1.0f};

  explicit Renderer(RenderDevice& device) : device_(device) {}

  void LateFrame(World& world) override;

  RenderDevice& device() { return device_; }
  const RenderStats& lastStats() const { return stats_; }

 private:
  struct Pending {
    std::uint64_t key;  // opaque: mesh and texture; blended: order far to near
    std::uint32_t instance;
    MeshKind mesh;
    const std::shared_ptr<const Texture>* texture;  // the material's, alive through this frame
    bool blend;
  };

  void Collect(GameObject& object, const mat4& view);
  void BuildBatches();

  RenderDevice& device_;
  RenderStats stats_;
  bool fontErrorLogged_ = false;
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

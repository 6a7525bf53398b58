/*
 * Draws one frame of the world. LateFrame opens the frame, walks the object tree with Collect to
 * gather mesh draws, shadows and the light, lets BuildBatches sort and group the draws, then hands
 * them to the device, with the UI last so it lands on top. Collect must finish before any drawing,
 * since the light may turn up anywhere in the tree. The working lists are members that are cleared
 * and refilled, so their memory is reused. Without a camera only the clear colour and the UI are
 * drawn.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

using Pending = Renderer::Pending;

namespace {

// A light from above, in front and a little to the right, as a default sun.
SceneLighting DefaultLight() {
  SceneLighting light;
  light.direction = glm::normalize(vec3(0.35f, -1.0f, 0.55f));
  // Colours come from a default-constructed DirectionalLight, so a world without a light gets the
  // same ones as a world with an untouched light component.
  DirectionalLight defaults;
  light.color = defaults.color * defaults.intensity;
  light.ambientSky = defaults.ambientSky;
  light.ambientGround = defaults.ambientGround;
  return light;
}

// Draw order. Opaque first, grouped into batches (shader variant, mesh, texture) and near to far
// within a batch, so the depth test skips shading what is hidden; then blended far to near. A
// renderer's later materials draw after its earlier ones at the same depth, so they cover them;
// the instance index settles the rest, so the order is the same every frame.
bool DrawsBefore(const Pending& a, const Pending& b) {
  if (a.blend != b.blend) return !a.blend;
  if (a.blend) {
    if (a.depth != b.depth) return a.depth > b.depth;
  } else {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.dissolve != b.dissolve) return !a.dissolve;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    // Order by address only serves to bring equal textures together; std::less gives a total order
    // even for unrelated pointers, where a plain < need not.
    if (a.texture->get() != b.texture->get()) return std::less<const Texture*>()(a.texture->get(), b.texture->get());
    if (a.depth != b.depth) return a.depth < b.depth;
  }
  // Blended materials of one renderer share a depth and their layer is not compared, so this
  // index, handed out in material order, is what keeps later ones on top.
  return a.instance < b.instance;
}

}  // namespace

void Renderer::LateFrame(World& world) {
  stats_ = {};
  if (!fontErrorLogged_ && !device_.fontError().empty()) {
    world.log().Error(device_.fontError() + "; text is not drawn");
    fontErrorLogged_ = true;
  }
  glm::ivec2 size = world.device().ScreenSize();
  // At least 1 each way, so a 0 by 0 screen still gives the projection a usable shape.
  vec2 screen{static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1))};
  Camera* camera = UiLayout::FindActiveCamera(world);
  stats_.hadCamera = camera != nullptr;

  device_.BeginFrame(size, camera ? camera->clearColor : kNoCameraColor);
  if (camera) {
    mat4 view = camera->ViewMatrix();
    mat4 viewProjection = camera->ViewProjection(screen);
    unsorted_.clear();
    pending_.clear();
    shadows_.clear();
    light_ = DefaultLight();
    sawLight_ = false;
    ViewFrustum frustum(viewProjection);
    for (Transform* root : world.roots()) Collect(root->gameObject(), view, frustum);
    BuildBatches();
    device_.DrawMeshes(viewProjection, light_, instances_, batches_);
    device_.DrawShadows(viewProjection, shadows_);
    stats_.meshInstances = static_cast<int>(instances_.size());
    stats_.batches = static_cast<int>(batches_.size());
    stats_.shadows = static_cast<int>(shadows_.size());
  }

  UiLayout::CollectDrawList(world, screen, camera, uiItems_);
  painter_.Build(uiItems_, device_, uiVertices_);
  device_.DrawUi(uiVertices_);
  // Checked after DrawUi because UI shader variants are built on first use; the flag keeps a
  // lasting error to one log line.
  if (!shaderErrorLogged_ && !device_.shaderError().empty()) {
    world.log().Error(device_.shaderError() + "; that UI is not drawn");
    shaderErrorLogged_ = true;
  }
  stats_.uiTriangles = static_cast<int>(uiVertices_.size() / 3);
  stats_.drawCalls = device_.drawCalls();
  device_.EndFrame();
}

void Renderer::Collect(GameObject& object, const mat4& view, const ViewFrustum& frustum) {
  if (!object.activeInHierarchy()) return;
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    // Exact type checks: these classes are final, and this runs for every component each frame.
    const Component& component = *c;
    const std::type_info& type = typeid(component);
    if (type == typeid(MeshRenderer)) {
      const auto& r = static_cast<const MeshRenderer&>(*c);
      mat4 model = r.MeshToWorld();
      if (!frustum.MayShowMesh(r.mesh, model)) {
        // Counts draws, not renderers: a hidden mesh with three materials adds 3.
        stats_.culled += static_cast<int>(r.materials().size());
        continue;
      }
      // Depth of the mesh's origin, shared by all its materials; the sort reads larger as farther.
      float depth = (view * model[3]).z;
      std::uint32_t layer = 0;
      for (const auto& material : r.materials()) {
        MeshInstance instance{model, material->color(), vec4(material->dissolve(), 0.0f, 0.0f, 0.0f)};
        bool blend = material->color().a < 0.999f;
        bool dissolve = material->dissolve() > 0.0f;
        // Takes the index before the push below, so the first draw gets 0. An index stays valid
        // when unsorted_ reallocates.
        pending_.push_back({depth, static_cast<std::uint32_t>(unsorted_.size()), layer++, r.mesh, &material->texture(),
                            blend, dissolve});
        unsorted_.push_back(instance);
      }
    } else if (type == typeid(BlobShadow)) {
      const auto& s = static_cast<const BlobShadow&>(*c);
      vec3 p = object.transform().position();
      // Stays at groundHeight however high the object is, raised slightly so it does not fight the
      // ground for depth.
      vec3 centre(p.x, s.groundHeight + 0.01f, p.z);
      if (frustum.MayShowSphere(centre, s.radius)) shadows_.push_back({vec4(centre, s.radius), s.opacity});
    } else if (type == typeid(DirectionalLight) && !sawLight_) {
      const auto& l = static_cast<const DirectionalLight&>(*c);
      light_.direction = object.transform().forward();
      light_.color = l.color * l.intensity;
      light_.ambientSky = l.ambientSky;
      light_.ambientGround = l.ambientGround;
      sawLight_ = true;
    }
  }
  for (Transform* child : object.transform().children()) Collect(child->gameObject(), view, frustum);
}

// Merges only neighbours in the sorted order: opaque draws A A B become runs (first 0, count 2)
// and (first 2, count 1), while blended A B A stays three batches to keep far to near.
void Renderer::BuildBatches() {
  std::sort(pending_.begin(), pending_.end(), DrawsBefore);
  instances_.clear();
  batches_.clear();
  for (const Pending& p : pending_) {
    auto index = static_cast<std::uint32_t>(instances_.size());
    instances_.push_back(unsorted_[p.instance]);
    if (!batches_.empty()) {
      MeshBatch& last = batches_.back();
      if (last.mesh == p.mesh && last.texture == *p.texture && last.blend == p.blend && last.dissolve == p.dissolve) {
        ++last.count;
        continue;
      }
    }
    batches_.push_back({p.mesh, *p.texture, index, 1, p.blend, p.dissolve});
  }
}

}  // namespace engine

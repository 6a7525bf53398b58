#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// Draws one of the built-in meshes at its object, `offset` and `size` in the object's local
// space. A renderer with several materials draws the mesh once per material, in order, so a
// second material covers the first (clothes over skin). Not drawn while disabled or while its
// object is inactive in the hierarchy.
class MeshRenderer final : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  vec3 offset{0.0f};
  vec3 size{1.0f};

  MeshRenderer();
  MeshRenderer(MeshKind kind, vec4 color);
  MeshRenderer(MeshKind kind, std::shared_ptr<Material> material);

  // The first material; every renderer has at least one.
  Material& material() const { return *materials_.front(); }
  const std::shared_ptr<Material>& sharedMaterial() const { return materials_.front(); }
  void SetMaterial(std::shared_ptr<Material> material);
  std::span<const std::shared_ptr<Material>> materials() const { return materials_; }
  // An empty list or null entries are replaced by a plain white material.
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
  // Gives this renderer its own copies, so changing them leaves other renderers untouched.
  void MakeMaterialsUnique();

  // Local space of the drawn mesh to world space.
  mat4 MeshToWorld() const;

  std::string TypeName() const override { return "MeshRenderer"; }
  bool TakesFrameCalls() const override { return false; }
  void DumpFields(FieldWriter& out) const override;

 private:
  // Renderers are made with every good: their lists and default materials use recycled memory.
  std::vector<std::shared_ptr<Material>, PoolAllocator<std::shared_ptr<Material>>> materials_;
};

// A soft dark disc on the ground under a character, fading out toward its edge.
class BlobShadow final : public Component {
 public:
  float radius = 0.6f;
  float opacity = 0.35f;
  float groundHeight = 0.0f;  // world y of the floor it lies on

  std::string TypeName() const override { return "BlobShadow"; }
  void DumpFields(FieldWriter& out) const override;
};

// The scene's sun: it shines along its object's forward. Without one the renderer uses a default
// light from above and in front.
class DirectionalLight final : public Component {
 public:
  vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 0.62f;
  vec3 ambientSky{0.44f, 0.47f, 0.52f};     // ambient on faces turned up
  vec3 ambientGround{0.30f, 0.28f, 0.27f};  // ambient on faces turned down

  std::string TypeName() const override { return "DirectionalLight"; }
  void DumpFields(FieldWriter& out) const override;
};

// "#RRGGBBAA", as dumps show colours.
std::string ColorToHex(vec4 color);

}  // namespace engine

/*
 * Keeps each renderer's material list usable, builds the matrix that places its mesh and writes
 * the fields that dumps show. The constructors and setters replace missing materials with fresh
 * white ones, so the list has at least one entry and no nulls. The accessors and DumpFields rely
 * on that when they dereference the first material unchecked.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/field_writer.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
std::shared_ptr<Material> NewMaterial(vec4 color = vec4(1.0f)) {
  return std::allocate_shared<Material>(PoolAllocator<Material>(), color);
}
}  // namespace

MeshRenderer::MeshRenderer() : materials_{NewMaterial()} {}

MeshRenderer::MeshRenderer(MeshKind kind, vec4 color) : mesh(kind), materials_{NewMaterial(color)} {}

MeshRenderer::MeshRenderer(MeshKind kind, std::shared_ptr<Material> material) : mesh(kind) {
  SetMaterials({std::move(material)});
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
  materials_.front() = material ? std::move(material) : NewMaterial();
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  // The two vectors use different allocators, so the pointers are moved one by one rather than the
  // whole buffer being taken over.
  materials_.assign(std::make_move_iterator(materials.begin()), std::make_move_iterator(materials.end()));
  if (materials_.empty()) materials_.push_back(nullptr);
  for (auto& m : materials_) {
    if (!m) m = NewMaterial();
  }
}

void MeshRenderer::MakeMaterialsUnique() {
  for (auto& m : materials_) m = m->Clone();
}

mat4 MeshRenderer::MeshToWorld() const {
  // Size applies before offset: with size 2 and offset 1 along x, a vertex at 0.5 goes to 1.0 and
  // then to 2.0 in the object's space.
  mat4 local = glm::scale(glm::translate(mat4(1.0f), offset), size);
  return transform().localToWorldMatrix() * local;
}

void MeshRenderer::DumpFields(FieldWriter& out) const {
  out.String("mesh", MeshKindName(mesh));
  out.String("color", ColorToHex(material().color()));
  if (material().HasProperty(Material::kDissolve)) out.Float("dissolve", material().dissolve());
  if (materials_.size() > 1) out.Int("materials", static_cast<long long>(materials_.size()));
}

void BlobShadow::DumpFields(FieldWriter& out) const { out.Float("radius", radius); }

void DirectionalLight::DumpFields(FieldWriter& out) const { out.Float("intensity", intensity); }

std::string ColorToHex(vec4 color) {
  // Clamping keeps each channel to two hex digits, so '#', eight digits and the terminator exactly
  // fill `text`; 0.5 rounds to 128, printed as 80.
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
  return text;
}

}  // namespace engine

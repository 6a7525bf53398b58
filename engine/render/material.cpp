/*
 * Holds texture pixels and a material's named float properties. Properties live in a list searched
 * by name, which SetFloat extends on first use.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace engine {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
  // Short data is padded with 255, opaque white, and long data is cut; a negative side counts as
  // zero.
  rgba_.resize(static_cast<std::size_t>(std::max(0, width_) * std::max(0, height_) * 4), 255);
}

Material::Material(vec4 color, std::string name) : name_(std::move(name)), color_(color) {}

void Material::SetFloat(std::string_view property, float value) {
  // Mirrors the value in dissolve_ as well as in the list.
  if (property == kDissolve) dissolve_ = value;
  for (auto& p : floats_) {
    if (p.name == property) {
      p.value = value;
      return;
    }
  }
  floats_.push_back({std::string(property), value});
}

float Material::GetFloat(std::string_view property) const {
  for (const auto& p : floats_) {
    if (p.name == property) return p.value;
  }
  // An unset property reads like one set to zero; HasProperty tells them apart.
  return 0.0f;
}

bool Material::HasProperty(std::string_view property) const {
  return std::any_of(floats_.begin(), floats_.end(), [&](const Property& p) { return p.name == property; });
}

}  // namespace engine

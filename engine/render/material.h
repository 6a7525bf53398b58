#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// RGBA8 pixels made in code, bottom row first. The renderer uploads a texture the first time it
// is drawn and again after Touch().
class Texture {
 public:
  Texture(int width, int height, std::vector<std::uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return rgba_; }
  std::vector<std::uint8_t>& pixels() { return rgba_; }
  // Tells the renderer the pixels changed.
  void Touch() { ++version_; }

  std::uint64_t version() const { return version_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
  std::uint64_t version_ = 1;
};

// How a surface looks: a colour, an optional texture multiplied by it, and named float
// properties the shader reads ("_DissolveValue": 0 = whole, 1 = dissolved away). Materials are
// shared between renderers; Clone() gives one its own copy to change alone.
class Material {
 public:
  static constexpr std::string_view kDissolve = "_DissolveValue";

  explicit Material(vec4 color = vec4(1.0f), std::string name = {});

  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  vec4 color() const { return color_; }
  void SetColor(vec4 color) { color_ = color; }
  const std::shared_ptr<const Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }

  void SetFloat(std::string_view property, float value);
  // 0 for a property never set.
  float GetFloat(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  // Shortcut for the property every draw reads.
  float dissolve() const { return dissolve_; }

 private:
  struct Property {
    std::string name;
    float value;
  };
  std::string name_;
  vec4 color_;
  std::shared_ptr<const Texture> texture_;
  std::vector<Property> floats_;
  float dissolve_ = 0.0f;
};

}  // namespace engine

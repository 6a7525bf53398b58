#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class FillMethod : std::uint8_t {
  Horizontal,  // fills from the left edge
  Vertical,    // fills from the bottom edge
  Radial360,   // fills clockwise from the top
};

// A sprite drawn in its rectangle, tinted by `color`. An empty sprite draws a plain rectangle.
class Image final : public Graphic {
 public:
  Sprite sprite;
  bool preserveAspect = false;  // keep the sprite square, centred in the rectangle
  float fillAmount = 1.0f;      // 0..1, the part of the sprite drawn
  FillMethod fillMethod = FillMethod::Horizontal;

  Image() = default;
  explicit Image(Sprite s) : sprite(std::move(s)) {}

  UiDrawKind drawKind() const override { return UiDrawKind::Sprite; }
  std::string TypeName() const override { return "Image"; }
  void DumpFields(FieldWriter& out) const override;
};

}  // namespace engine

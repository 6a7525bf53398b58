#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

// Where text sits inside its rectangle.
enum class TextAnchor : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A text label. Layout knows only the rectangle; the renderer, which has the font metrics, places
// the glyphs inside it by `alignment`. Labels do not take raycasts by default, so a caption never
// hides the joystick or a button behind it.
class Text final : public Graphic {
 public:
  std::string text;
  int fontSize = 36;  // canvas units (the height of a line before the canvas scale)
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  // A rim round every glyph so the label reads on any floor: its width in canvas units (0: none).
  float outlineWidth = 0.0f;
  vec4 outlineColor{0.1f, 0.1f, 0.14f, 0.9f};

  Text() {
    color = vec4(0.196f, 0.196f, 0.196f, 1.0f);
    raycastTarget = false;
  }

  UiDrawKind drawKind() const override { return UiDrawKind::Text; }
  std::string TypeName() const override { return "Text"; }
  void DumpFields(FieldWriter& out) const override;
};

// Horizontal placement of an alignment: 0 left, 0.5 centre, 1 right.
float HorizontalFraction(TextAnchor a);
// Vertical placement of an alignment: 0 bottom, 0.5 middle, 1 top.
float VerticalFraction(TextAnchor a);

}  // namespace engine

#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
class RectTransform;

enum class UiDrawKind : std::uint8_t { Sprite, Text };

// Something the UI draws inside its object's RectTransform. A graphic is drawn and hit-tested only
// while it is enabled, its object is active in the hierarchy and it sits under an enabled canvas.
class Graphic : public Component {
 public:
  vec4 color{1.0f};
  // Whether the graphic blocks the pointer ("is the pointer over UI", button presses). Colour and
  // alpha play no part: a fully transparent image that takes raycasts still blocks.
  bool raycastTarget = true;

  virtual UiDrawKind drawKind() const = 0;
  // The layout on the same object; a graphic without one is never drawn nor hit.
  RectTransform* rectTransform() const;
  // The root canvas this graphic draws on, or null.
  Canvas* canvas() const;

  void DumpFields(FieldWriter& out) const override;

 protected:
  Graphic() = default;
};

}  // namespace engine

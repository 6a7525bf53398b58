/*
 * Looks up a graphic's layout and root canvas afresh from its object on each call, keeping
 * neither, and dumps its colour, alpha and raycast flag.
 */
#include "engine/ui/graphic.h"

#include "engine/core/field_writer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
  return gameObject().GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
  return Canvas::RootOf(gameObject());
}

void Graphic::DumpFields(FieldWriter& out) const {
  out.Vec3("color", vec3(color));
  out.Float("alpha", color.a);
  out.Bool("raycastTarget", raycastTarget);
}

}  // namespace engine

/*
 * Dumps an image's sprite name, its fill amount only when below 1, then the shared graphic fields.
 */
#include "engine/ui/image.h"

#include "engine/core/field_writer.h"

namespace engine {

void Image::DumpFields(FieldWriter& out) const {
  out.String("sprite", sprite.empty() ? std::string_view{} : std::string_view(sprite.name));
  if (fillAmount < 1.0f) out.Float("fillAmount", fillAmount);
  Graphic::DumpFields(out);
}

}  // namespace engine

/*
 * Reads an anchor's value as row * 3 + column, so the enum's order matters: MiddleRight is 5,
 * giving column 2 (1.0) and row 1 (0.5).
 */
#include "engine/ui/text.h"

#include "engine/core/field_writer.h"

namespace engine {

float HorizontalFraction(TextAnchor a) {
  return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}

float VerticalFraction(TextAnchor a) {
  return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

void Text::DumpFields(FieldWriter& out) const {
  out.String("text", text);
  out.Int("fontSize", fontSize);
  Graphic::DumpFields(out);
}

}  // namespace engine

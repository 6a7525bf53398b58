#pragma once

#include <vector>

#include "engine/render/render_device.h"
#include "engine/render/text_layout.h"
#include "engine/ui/ui_layout.h"

namespace engine {

// Turns the UI draw list into triangles for the UI shader: sprites as shapes the shader draws
// or as icons from the atlas, text as glyph quads placed by the font's metrics.
class UiPainter {
 public:
  // Pressed buttons darken their graphics by this much.
  static constexpr float kPressedTint = 0.78f;

  void Build(const std::vector<UiDrawItem>& items, RenderDevice& device, std::vector<UiVertex>& out);

 private:
  void AddImage(const UiDrawItem& item, RenderDevice& device, vec4 color, std::vector<UiVertex>& out);
  void AddText(const UiDrawItem& item, RenderDevice& device, vec4 color, std::vector<UiVertex>& out);

  TextScratch textScratch_;
  std::vector<LaidGlyph> glyphs_;
};

}  // namespace engine

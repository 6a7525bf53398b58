#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font_atlas.h"

namespace engine {

struct LaidGlyph {
  vec2 min;  // local units, y up
  vec2 max;
  vec2 uvMin;
  vec2 uvMax;
};

struct TextBox {
  vec2 origin{0.0f};  // bottom-left corner of the rectangle
  vec2 size{0.0f};
  vec2 align{0.5f};   // 0 left / bottom, 0.5 centre, 1 right / top
};

// Code points [begin, end) of the decoded text drawn on one line, and the line's width.
struct TextLine {
  std::size_t begin;
  std::size_t end;
  float width;
};

// Working storage LayoutText reuses from call to call, so a frame's labels lay out without
// allocating.
struct TextScratch {
  std::vector<std::uint32_t> codepoints;
  std::vector<TextLine> lines;
};

// Places the glyphs of `text` (UTF-8, '\n' breaks lines) inside `box`, `fontSize` local units per
// line, wrapping at spaces where a line would pass the box's width. Text may overflow the box.
void LayoutText(const FontAtlas& font, const std::string& text, float fontSize, const TextBox& box,
                std::vector<LaidGlyph>& out);
void LayoutText(const FontAtlas& font, const std::string& text, float fontSize, const TextBox& box,
                TextScratch& scratch, std::vector<LaidGlyph>& out);

// Width of the widest line, without wrapping.
float MeasureText(const FontAtlas& font, const std::string& text, float fontSize);

}  // namespace engine

/*
 * Turns UTF-8 text into positioned glyph quads, and measures text without placing it. Both paths
 * decode to codepoints and let BreakLines split them into index ranges with widths; LayoutText
 * then aligns the block and each line in the box. Y grows upwards, so later lines have smaller
 * baselines.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

namespace engine {

namespace {

float Advance(const FontAtlas& font, std::uint32_t cp, float scale) { return font.Find(cp).advance * scale; }

// Greedy wrap: break at the last space that keeps the line inside `maxWidth`; a single word
// longer than the box stays whole on its own line.
void BreakLines(const FontAtlas& font, const std::vector<std::uint32_t>& cps, float scale, float maxWidth,
                std::vector<TextLine>& lines) {
  std::size_t start = 0;
  // The test includes the end, so empty input or a trailing newline still yields an empty last
  // line.
  while (start <= cps.size()) {
    float width = 0.0f;
    std::size_t lastSpace = std::string::npos;
    float widthAtSpace = 0.0f;
    std::size_t i = start;
    bool broke = false;
    for (; i < cps.size() && cps[i] != '\n'; ++i) {
      float a = Advance(font, cps[i], scale);
      if (cps[i] == ' ') {
        lastSpace = i;
        // Taken before the space is added, so the space at a break does not count towards
        // alignment. With advances of 10 and a limit of 35, "ab cd" breaks at the c, giving a
        // first line of width 20.
        widthAtSpace = width;
      } else if (maxWidth > 0.0f && width + a > maxWidth && lastSpace != std::string::npos) {
        lines.push_back({start, lastSpace, widthAtSpace});
        start = lastSpace + 1;
        broke = true;
        break;
      }
      width += a;
    }
    if (broke) continue;
    lines.push_back({start, i, width});
    if (i >= cps.size()) break;
    start = i + 1;  // past the '\n'
  }
}

}  // namespace

void LayoutText(const FontAtlas& font, const std::string& text, float fontSize, const TextBox& box,
                std::vector<LaidGlyph>& out) {
  TextScratch scratch;
  LayoutText(font, text, fontSize, box, scratch, out);
}

void LayoutText(const FontAtlas& font, const std::string& text, float fontSize, const TextBox& box,
                TextScratch& scratch, std::vector<LaidGlyph>& out) {
  out.clear();
  if (text.empty() || fontSize <= 0.0f) return;
  std::vector<std::uint32_t>& cps = scratch.codepoints;
  std::vector<TextLine>& lines = scratch.lines;
  DecodeUtf8(text, cps);
  float scale = fontSize / font.pixelHeight();
  // BreakLines appends, so lines from an earlier call must go first.
  lines.clear();
  BreakLines(font, cps, scale, box.size.x, lines);

  float lineAdvance = font.lineAdvance() * scale;
  float blockHeight = static_cast<float>(lines.size() - 1) * lineAdvance + (font.ascent() - font.descent()) * scale;
  // An align.y of 0 rests the block on the box's bottom and 1 puts it at the top. A block of 20 in
  // a box of 100 at 0.5 spans 40 to 60.
  float blockTop = box.origin.y + blockHeight + (box.size.y - blockHeight) * box.align.y;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const TextLine& line = lines[l];
    float x = box.origin.x + (box.size.x - line.width) * box.align.x;
    float baseline = blockTop - font.ascent() * scale - static_cast<float>(l) * lineAdvance;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const FontAtlas::Glyph& g = font.Find(cps[i]);
      // Blanks emit no quad but still advance x. 0xA0 is not a break point in BreakLines.
      bool blank = cps[i] == ' ' || cps[i] == 0xA0;
      if (!blank && g.boxMax.x > g.boxMin.x && g.boxMax.y > g.boxMin.y) {
        out.push_back({vec2(x, baseline) + g.boxMin * scale, vec2(x, baseline) + g.boxMax * scale, g.uvMin, g.uvMax});
      }
      x += g.advance * scale;
    }
  }
}

float MeasureText(const FontAtlas& font, const std::string& text, float fontSize) {
  std::vector<std::uint32_t> cps = DecodeUtf8(text);
  std::vector<TextLine> lines;
  // A limit of 0 turns wrapping off, so only newlines split the text.
  BreakLines(font, cps, fontSize / font.pixelHeight(), 0.0f, lines);
  float widest = 0.0f;
  for (const TextLine& l : lines) widest = std::max(widest, l.width);
  return widest;
}

}  // namespace engine

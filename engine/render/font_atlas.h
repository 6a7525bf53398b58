#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A TrueType font rasterised once into an 8-bit coverage atlas (printable ASCII, Latin-1 and a
// few symbols). Glyph boxes are in baked pixels with y up from the baseline.
class FontAtlas {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kDefaultBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  struct Glyph {
    vec2 boxMin{0.0f};  // relative to the pen on the baseline
    vec2 boxMax{0.0f};
    vec2 uvMin{0.0f};   // atlas texture coordinates, v = 0 at the first (top) row
    vec2 uvMax{0.0f};
    float advance = 0.0f;
  };

  // Null with a message naming the file when it cannot be read or parsed.
  static std::unique_ptr<FontAtlas> Load(const std::string& ttfPath, float pixelHeight, std::string* error);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // first row at the top

  float pixelHeight() const { return pixelHeight_; }  // ascent - descent, baked pixels
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative
  float lineAdvance() const { return ascent_ - descent_ + lineGap_; }

  // The glyph for a code point; '?' for one the atlas lacks.
  const Glyph& Find(std::uint32_t codepoint) const;

 private:
  struct Range {
    std::uint32_t first;
    std::vector<Glyph> glyphs;
  };
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  float pixelHeight_ = 0.0f;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineGap_ = 0.0f;
  std::vector<Range> ranges_;
  Glyph fallback_;
};

// Decodes UTF-8; malformed bytes come out as U+FFFD. The second form replaces `out`'s contents
// and keeps its capacity.
std::vector<std::uint32_t> DecodeUtf8(const std::string& text);
void DecodeUtf8(const std::string& text, std::vector<std::uint32_t>& out);

}  // namespace engine

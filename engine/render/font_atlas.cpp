/*
 * Bakes a font into a single-channel atlas and decodes UTF-8 text into the code points used to
 * look glyphs up. Load reads the file, estimates a square size, packs the ranges in kRanges,
 * doubling the side after a failed try, and then turns the packer's records into glyphs. Find
 * serves those glyphs afterwards and falls back to the one for '?'.
 */
#include "engine/render/font_atlas.h"

#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace engine {

namespace {

struct CodeRange {
  std::uint32_t first;
  int count;
};
// Printable ASCII, Latin-1, and the arrows, multiplication sign and check marks HUDs use.
constexpr CodeRange kRanges[] = {{0x20, 95}, {0xA0, 96}, {0x2190, 4}, {0x2713, 2}, {0x20AC, 1}, {0x2022, 1}};

constexpr int kOversample = 2;
constexpr int kPadding = 2;

constexpr int kSmallestSide = 512;
constexpr int kLargestSide = 4096;
// Packed rectangles leave some of the atlas empty.
constexpr double kPackingSlack = 1.25;

// The smallest atlas side whose area holds every glyph's packed rectangle, with some slack.
int FirstSide(const stbtt_fontinfo& info, float scale) {
  double area = 0.0;
  for (const CodeRange& range : kRanges) {
    for (int c = 0; c < range.count; ++c) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      // Measured at the oversampled scale, because that is the size at which the packer
      // rasterises.
      stbtt_GetCodepointBitmapBoxSubpixel(&info, static_cast<int>(range.first) + c, scale * kOversample,
                                          scale * kOversample, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
      // Padding and oversampling widen the box by 2 + 2 - 1 = 3 on both axes, so a 10 by 12 bitmap
      // counts as 13 by 15.
      area += static_cast<double>(x1 - x0 + kPadding + kOversample - 1) * (y1 - y0 + kPadding + kOversample - 1);
    }
  }
  // The side doubles from 512: an area of 300000 with slack asks for 375000, more than 512 * 512 =
  // 262144, so 1024 is chosen. It stops at 4096 even if that is too small, so Load still makes one
  // try.
  int side = kSmallestSide;
  while (side < kLargestSide && static_cast<double>(side) * side < area * kPackingSlack) side *= 2;
  return side;
}

// An unreadable file and an empty one both give an empty vector, which Load reports as missing.
std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& ttfPath, float pixelHeight, std::string* error) {
  std::vector<unsigned char> data = ReadFile(ttfPath);
  stbtt_fontinfo info{};
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    if (error) {
      *error = "Cannot load the UI font " + ttfPath + (data.empty() ? " (file missing: install fonts-dejavu-core)" : " (not a TrueType font)");
    }
    return nullptr;
  }
  auto atlas = std::unique_ptr<FontAtlas>(new FontAtlas());
  atlas->pixelHeight_ = pixelHeight;
  float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Font units times scale give baked pixels; this scale makes ascent minus descent equal
  // pixelHeight.
  atlas->ascent_ = static_cast<float>(ascent) * scale;
  atlas->descent_ = static_cast<float>(descent) * scale;
  atlas->lineGap_ = static_cast<float>(gap) * scale;

  // Grow the atlas until every range fits, starting from the side the glyphs' area asks for: a
  // failed try still rasterises every glyph that fitted.
  std::vector<std::vector<stbtt_packedchar>> packed;
  for (int side = FirstSide(info, scale); side <= kLargestSide; side *= 2) {
    atlas->width_ = side;
    atlas->height_ = side;
    atlas->pixels_.assign(static_cast<std::size_t>(side * side), 0);
    stbtt_pack_context pack{};
    // Breaking here leaves `packed` empty, since a failed try clears it, so the check after the
    // loop reports the failure.
    if (!stbtt_PackBegin(&pack, atlas->pixels_.data(), side, side, 0, kPadding, nullptr)) break;
    stbtt_PackSetOversampling(&pack, kOversample, kOversample);
    // Sized for all ranges before pointers into it are taken below, so the packer writes to
    // storage that does not move.
    packed.assign(std::size(kRanges), {});
    std::vector<stbtt_pack_range> ranges;
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
      packed[i].resize(static_cast<std::size_t>(kRanges[i].count));
      stbtt_pack_range r{};
      r.font_size = pixelHeight;
      r.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
      r.num_chars = kRanges[i].count;
      r.chardata_for_range = packed[i].data();
      ranges.push_back(r);
    }
    int ok = stbtt_PackFontRanges(&pack, data.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    if (ok) break;
    // An empty `packed` is the mark of failure after the loop.
    packed.clear();
  }
  if (packed.empty()) {
    if (error) *error = "Cannot fit the font " + ttfPath + " into an atlas";
    return nullptr;
  }

  for (std::size_t i = 0; i < std::size(kRanges); ++i) {
    Range range{kRanges[i].first, {}};
    for (int c = 0; c < kRanges[i].count; ++c) {
      float x = 0.0f, y = 0.0f;
      stbtt_aligned_quad q{};
      // The pen starts at 0 and the call moves it on, so x ends up as the advance. The last
      // argument turns off snapping to whole pixels.
      stbtt_GetPackedQuad(packed[i].data(), atlas->width_, atlas->height_, c, &x, &y, &q, 0);
      Glyph g;
      // stb measures y down from the baseline; glyph boxes here go up.
      g.boxMin = {q.x0, -q.y1};
      g.boxMax = {q.x1, -q.y0};
      g.uvMin = {q.s0, q.t0};
      g.uvMax = {q.s1, q.t1};
      g.advance = x;
      range.glyphs.push_back(g);
    }
    atlas->ranges_.push_back(std::move(range));
  }
  // Must follow the loop above, as Find searches the ranges it fills. The copy then answers for
  // code points outside them.
  atlas->fallback_ = atlas->Find('?');
  return atlas;
}

const FontAtlas::Glyph& FontAtlas::Find(std::uint32_t codepoint) const {
  for (const Range& r : ranges_) {
    // 'A' is 0x41, so in the range starting at 0x20 it is glyph 33.
    if (codepoint >= r.first && codepoint < r.first + r.glyphs.size()) return r.glyphs[codepoint - r.first];
  }
  return fallback_;
}

std::vector<std::uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<std::uint32_t> out;
  DecodeUtf8(text, out);
  return out;
}

void DecodeUtf8(const std::string& text, std::vector<std::uint32_t>& out) {
  out.clear();
  // A code point takes at least one byte, so the byte count is enough room.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start a
    // sequence.
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
    bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    // The mask keeps the lead byte's payload. For E2 82 AC, 0xE2 & 0x0F is 2, then the loop makes
    // 0x82 and finally 0x20AC.
    std::uint32_t cp = extra <= 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; valid && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so decoding picks up again at the next valid lead byte, even
      // inside a broken sequence.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

}  // namespace engine

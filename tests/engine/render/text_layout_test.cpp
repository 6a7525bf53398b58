/*
 * Lays out short texts with a real font atlas and checks where the glyph boxes land, without
 * opening a window. The font is loaded once for the whole suite and shared by the tests, which
 * only read it. Most tests go through one helper with a fixed text size and box origin, then
 * compare the outer edges of the glyphs or one layout with another. Distances are in the units of
 * the box, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/text_layout.h"

namespace {

using engine::vec2;

class TextLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // The atlas is taken out of its owning pointer and kept in a plain static one, so
    // TearDownTestSuite has to delete it.
    font = engine::FontAtlas::Load(engine::FontAtlas::kDefaultPath, 48.0f, &error).release();
    ASSERT_NE(font, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete font;
    font = nullptr;
  }

  // Text size is 40 and the box starts at (100, 50), so the default size puts its right edge at
  // 700 and its top at 250. Alignment runs from 0 to 1 on each axis: x from left to right, y from
  // bottom to top.
  std::vector<engine::LaidGlyph> Lay(const std::string& text, vec2 align, vec2 size = {600.0f, 200.0f}) {
    std::vector<engine::LaidGlyph> out;
    engine::LayoutText(*font, text, 40.0f, {vec2(100.0f, 50.0f), size, align}, out);
    return out;
  }
  static float Left(const std::vector<engine::LaidGlyph>& g) {
    // Starts beyond any real position so the first glyph replaces it; an empty list would return
    // this number unchanged.
    float v = 1e9f;
    for (auto& x : g) v = std::min(v, x.min.x);
    return v;
  }
  static float Right(const std::vector<engine::LaidGlyph>& g) {
    float v = -1e9f;
    for (auto& x : g) v = std::max(v, x.max.x);
    return v;
  }
  static float Bottom(const std::vector<engine::LaidGlyph>& g) {
    float v = 1e9f;
    for (auto& x : g) v = std::min(v, x.min.y);
    return v;
  }
  static float Top(const std::vector<engine::LaidGlyph>& g) {
    float v = -1e9f;
    for (auto& x : g) v = std::max(v, x.max.y);
    return v;
  }

  static engine::FontAtlas* font;
};

engine::FontAtlas* TextLayout::font = nullptr;

TEST_F(TextLayout, AlignmentPlacesTheLineInsideTheBox) {
  const float boxLeft = 100.0f, boxRight = 700.0f, boxBottom = 50.0f, boxTop = 250.0f;
  // Three layouts cover both axes: top left, middle, and bottom right.
  auto left = Lay("Coins 120", {0.0f, 1.0f});
  auto centre = Lay("Coins 120", {0.5f, 0.5f});
  auto right = Lay("Coins 120", {1.0f, 0.0f});
  ASSERT_EQ(left.size(), 8u);  // the space has no picture

  EXPECT_NEAR(Left(left), boxLeft, 5.0f);
  EXPECT_NEAR(Right(right), boxRight, 5.0f);
  EXPECT_NEAR((Left(centre) + Right(centre)) * 0.5f, (boxLeft + boxRight) * 0.5f, 5.0f);
  // Same line, moved as a whole.
  EXPECT_NEAR(Right(left) - Left(left), Right(right) - Left(right), 1e-3f);

  EXPECT_LE(Top(left), boxTop);
  EXPECT_GT(Top(left), boxTop - 15.0f);
  EXPECT_GE(Bottom(right), boxBottom - 12.0f);  // descenders may dip a little below the line
  EXPECT_LT(Bottom(right), boxBottom + 15.0f);
  EXPECT_NEAR((Bottom(centre) + Top(centre)) * 0.5f, (boxBottom + boxTop) * 0.5f, 8.0f);
}

TEST_F(TextLayout, LongTextWrapsAtSpacesInsideTheWidth) {
  auto glyphs = Lay("one two three four five six seven", {0.0f, 1.0f}, {220.0f, 400.0f});
  std::set<int> baselines;
  for (auto& g : glyphs) {
    EXPECT_LE(g.max.x, 100.0f + 220.0f + 1.0f);
    baselines.insert(static_cast<int>(std::lround(g.min.y / 10.0f)));
  }
  EXPECT_GE(baselines.size(), 3u);
  // A line break comes before the box edge, never inside a word: the first line is "one two".
  auto firstLine = Lay("one two", {0.0f, 1.0f}, {220.0f, 400.0f});
  // The space gives no glyph, so "one two" has six. The first six glyphs of the long text must sit
  // at the same heights, and the seventh, the "t" of "three", clearly lower.
  for (std::size_t i = 0; i < firstLine.size(); ++i) EXPECT_FLOAT_EQ(glyphs[i].min.y, firstLine[i].min.y);
  EXPECT_LT(glyphs[firstLine.size()].min.y, firstLine.back().min.y - 20.0f);
}

// The renderer keeps one scratch for every label of every frame: nothing of an earlier, longer
// text may leak into the next one.
TEST_F(TextLayout, ReusedScratchLaysOutLikeAFreshOne) {
  engine::TextScratch scratch;
  std::vector<engine::LaidGlyph> reused;
  const engine::TextBox box{vec2(100.0f, 50.0f), {220.0f, 400.0f}, {0.0f, 1.0f}};
  // Fills both the scratch and the output list with a long text. The next call must replace the
  // contents of both, leaving just the two glyphs of the short one.
  engine::LayoutText(*font, "one two three four five six seven", 40.0f, box, scratch, reused);
  engine::LayoutText(*font, "A\nB", 40.0f, box, scratch, reused);
  std::vector<engine::LaidGlyph> fresh = Lay("A\nB", {0.0f, 1.0f}, {220.0f, 400.0f});
  ASSERT_EQ(reused.size(), fresh.size());
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    EXPECT_EQ(reused[i].min, fresh[i].min);
    EXPECT_EQ(reused[i].max, fresh[i].max);
    EXPECT_EQ(reused[i].uvMin, fresh[i].uvMin);
  }
}

TEST_F(TextLayout, NewlineStartsALineBelow) {
  auto two = Lay("A\nA", {0.0f, 1.0f});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_FLOAT_EQ(two[0].min.x, two[1].min.x);
  // The atlas was loaded at size 48 and the text is drawn at 40, so the line advance shrinks by
  // 40/48: an advance of 60 would become 50.
  EXPECT_NEAR(two[0].min.y - two[1].min.y, font->lineAdvance() * 40.0f / 48.0f, 0.01f);
}

TEST_F(TextLayout, Utf8AndUnknownCharactersStillGetGlyphs) {
  // The literal is split before the "2" because a hex escape takes in every hex digit that follows
  // it.
  EXPECT_EQ(engine::DecodeUtf8("x\xC3\x97" "2\xE2\x82\xAC"), (std::vector<std::uint32_t>{'x', 0xD7, '2', 0x20AC}));
  EXPECT_EQ(engine::DecodeUtf8("\xC3"), std::vector<std::uint32_t>{0xFFFD});
  // Each bad byte becomes one replacement, and decoding picks up again at the next byte.
  EXPECT_EQ(engine::DecodeUtf8("\xC3x"), (std::vector<std::uint32_t>{0xFFFD, 'x'}));
  EXPECT_EQ(engine::DecodeUtf8("\xE2\x82"), (std::vector<std::uint32_t>{0xFFFD, 0xFFFD}));
  EXPECT_EQ(engine::DecodeUtf8("\xFF" "a\xF0\x9F\x98\x80"), (std::vector<std::uint32_t>{0xFFFD, 'a', 0x1F600}));
  // A code point the atlas lacks draws as '?', not as nothing.
  auto glyphs = Lay("\xE4\xB8\xAD", {0.0f, 0.0f});
  ASSERT_EQ(glyphs.size(), 1u);
  auto question = Lay("?", {0.0f, 0.0f});
  // Equal atlas coordinates mean both texts show the same picture.
  EXPECT_EQ(glyphs[0].uvMin, question[0].uvMin);
}

}  // namespace

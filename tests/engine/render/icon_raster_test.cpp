/*
 * Rasterizes icons into 64 by 64 coverage masks and checks their general properties instead of
 * exact pixels. An icon has to fill a reasonable share of its square, keep mostly clear of the
 * edge and differ from the icons before it; the arrow also has to be the right way up.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/render/icon_raster.h"

namespace {

constexpr int kSide = 64;

TEST(IconRaster, EveryIconIsADistinctShapeInsideItsSquare) {
  // Keyed by the whole mask, so two shapes with identical bytes collide. A failed emplace keeps
  // the first entry, which lets the message name the shape that was there before.
  std::map<std::vector<std::uint8_t>, engine::SpriteShape> seen;
  for (engine::SpriteShape shape : engine::Sprites::AllShapes()) {
    if (engine::IsAnalyticShape(shape)) continue;
    std::vector<std::uint8_t> mask = engine::RasterizeIcon(shape, kSide);
    ASSERT_EQ(mask.size(), static_cast<std::size_t>(kSide * kSide));
    long covered = 0;
    long border = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        int v = mask[static_cast<std::size_t>(y * kSide + x)];
        covered += v;
        if (x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1) border += v;
      }
    }
    double share = static_cast<double>(covered) / (255.0 * kSide * kSide);
    std::string name(engine::Sprites::ShapeName(shape));
    EXPECT_GT(share, 0.08) << name;
    EXPECT_LT(share, 0.85) << name;
    // The limit is 4080, the sum of 16 fully covered pixels out of the 252 on the border.
    EXPECT_LT(border, 255 * kSide / 4) << name << " bleeds over its edge";
    auto [it, fresh] = seen.emplace(mask, shape);
    EXPECT_TRUE(fresh) << name << " looks like " << engine::Sprites::ShapeName(it->second);
  }
  EXPECT_GE(seen.size(), 20u);
}

TEST(IconRaster, ArrowPointsUpWithTheFirstRowAtTheTop) {
  std::vector<std::uint8_t> mask = engine::RasterizeIcon(engine::SpriteShape::Arrow, kSide);
  // Adds up one row of the mask; integer division makes the rows compared below 25 and 51.
  auto rowCoverage = [&](int row) {
    long sum = 0;
    for (int x = 0; x < kSide; ++x) sum += mask[static_cast<std::size_t>(row * kSide + x)];
    return sum;
  };
  // The head (wide) sits above the shaft (narrow): row kSide * 0.4 is in the head.
  EXPECT_GT(rowCoverage(kSide * 4 / 10), rowCoverage(kSide * 8 / 10) * 2);
}

}  // namespace

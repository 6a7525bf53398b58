/*
 * Checks that sprite shapes can be looked up by name, through Find and through Get, which returns
 * an empty sprite when nothing matches.
 */
#include "engine/ui/sprite.h"

#include <gtest/gtest.h>

using engine::Sprite;
using engine::Sprites;
using engine::SpriteShape;

namespace {

TEST(Sprites, EveryShapeIsFoundByItsName) {
  for (SpriteShape shape : Sprites::AllShapes()) {
    std::string_view name = Sprites::ShapeName(shape);
    SCOPED_TRACE(std::string(name));
    EXPECT_NE(name, "None");
    Sprite s = Sprites::Get(name);
    EXPECT_EQ(s.shape, shape);
    EXPECT_EQ(s.name, name);
    EXPECT_FALSE(s.empty());
  }
}

TEST(Sprites, NamesIgnoreCaseAndSeparators) {
  EXPECT_EQ(Sprites::Get("vibrate_off").shape, SpriteShape::VibrateOff);
  EXPECT_EQ(Sprites::Get("COIN").shape, SpriteShape::Coin);
  EXPECT_EQ(Sprites::Get("rounded rect").shape, SpriteShape::RoundedRect);
  // Case and separators are forgiven but letters are not: a name one letter short or one too long
  // finds nothing.
  EXPECT_FALSE(Sprites::Find("Vibrat").has_value());
  EXPECT_FALSE(Sprites::Find("VibrateOffX").has_value());
  EXPECT_TRUE(Sprites::Get("no such icon").empty());
  EXPECT_TRUE(Sprites::Get("None").empty());
}

}  // namespace

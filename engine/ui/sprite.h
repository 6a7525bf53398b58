#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// Every sprite is drawn in code: the renderer rasterises the shape as a coverage mask and tints it
// with the image's colour. Icons are built from simple shapes so they stay crisp at any size.
enum class SpriteShape : std::uint8_t {
  None,  // no sprite: an image draws a plain rectangle in its colour
  Rect,
  RoundedRect,  // corner radius: Sprite::cornerRadius
  Circle,
  Ring,  // ring width: Sprite::thickness
  Coin,
  Cash,
  Gear,
  Vibrate,
  VibrateOff,
  Arrow,  // points up (+y); rotate the object for other directions
  Person,
  Shirt,
  Dress,
  Pants,
  Check,
  Cross,
  Bag,
  Lock,
  Plus,
  Star,
  Heart,
  Smile,
  Frown,
  Yarn,
  Leaf,
  Cloud,
  Speaker,
  SpeakerOff,
  // The goods, as they look on the shelf and in the hand.
  Fleece,      // a curly tuft of wool
  Sweater,     // long sleeves and a ribbed hem
  Cocoon,      // a banded oval
  Spool,       // a reel wound with thread
  CottonBoll,  // three puffs on a pointed husk
  FabricRoll,  // a bolt of cloth, its rolled end showing
};

// A sprite made in code: a shape and a name (the name is what dumps and logs show).
struct Sprite {
  SpriteShape shape = SpriteShape::None;
  std::string name;
  float cornerRadius = 0.25f;  // RoundedRect: fraction of the shorter side
  float thickness = 0.2f;      // Ring: fraction of the outer radius
  vec4 tint{1.0f};             // the sprite's own colour, times the image's

  Sprite() = default;
  explicit Sprite(SpriteShape s, std::string spriteName = {});

  bool empty() const { return shape == SpriteShape::None; }
  bool operator==(const Sprite&) const = default;
};

// The built-in sprites by name ("Coin", "coin", "RoundedRect", "vibrate_off" all work: case and
// underscores are ignored). Holds no state: the table is fixed at compile time.
class Sprites {
 public:
  // An empty sprite (shape None) when no built-in has that name.
  static Sprite Get(std::string_view name);
  static std::optional<Sprite> Find(std::string_view name);
  // The canonical name of a shape ("Coin", "VibrateOff"); "None" for None.
  static std::string_view ShapeName(SpriteShape shape);
  static std::span<const SpriteShape> AllShapes();  // every shape except None
};

}  // namespace engine

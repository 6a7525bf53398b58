/*
 * Maps sprite names to shapes and back through one constant table, kShapes. Find walks it with a
 * loose name comparison and Get turns a miss into an empty sprite; ShapeName reads it the other
 * way, and the Sprite constructor uses that to name a sprite given no name. AllShapes hands out a
 * second constant array derived from the same table, so the span it returns stays valid for the
 * whole program.
 */
#include "engine/ui/sprite.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

struct NamedShape {
  SpriteShape shape;
  std::string_view name;
};

// None must stay the first row, because MakeAllShapes drops row 0 without looking at it. A shape
// with no row here cannot be found by name and reads as "None" in ShapeName.
constexpr std::array kShapes{
    NamedShape{SpriteShape::None, "None"},
    NamedShape{SpriteShape::Rect, "Rect"},
    NamedShape{SpriteShape::RoundedRect, "RoundedRect"},
    NamedShape{SpriteShape::Circle, "Circle"},
    NamedShape{SpriteShape::Ring, "Ring"},
    NamedShape{SpriteShape::Coin, "Coin"},
    NamedShape{SpriteShape::Cash, "Cash"},
    NamedShape{SpriteShape::Gear, "Gear"},
    NamedShape{SpriteShape::Vibrate, "Vibrate"},
    NamedShape{SpriteShape::VibrateOff, "VibrateOff"},
    NamedShape{SpriteShape::Arrow, "Arrow"},
    NamedShape{SpriteShape::Person, "Person"},
    NamedShape{SpriteShape::Shirt, "Shirt"},
    NamedShape{SpriteShape::Dress, "Dress"},
    NamedShape{SpriteShape::Pants, "Pants"},
    NamedShape{SpriteShape::Check, "Check"},
    NamedShape{SpriteShape::Cross, "Cross"},
    NamedShape{SpriteShape::Bag, "Bag"},
    NamedShape{SpriteShape::Lock, "Lock"},
    NamedShape{SpriteShape::Plus, "Plus"},
    NamedShape{SpriteShape::Star, "Star"},
    NamedShape{SpriteShape::Heart, "Heart"},
    NamedShape{SpriteShape::Smile, "Smile"},
    NamedShape{SpriteShape::Frown, "Frown"},
    NamedShape{SpriteShape::Yarn, "Yarn"},
    NamedShape{SpriteShape::Leaf, "Leaf"},
    NamedShape{SpriteShape::Fleece, "Fleece"},
    NamedShape{SpriteShape::Sweater, "Sweater"},
    NamedShape{SpriteShape::Cocoon, "Cocoon"},
    NamedShape{SpriteShape::Spool, "Spool"},
    NamedShape{SpriteShape::CottonBoll, "CottonBoll"},
    NamedShape{SpriteShape::FabricRoll, "FabricRoll"},
    NamedShape{SpriteShape::Cloud, "Cloud"},
    NamedShape{SpriteShape::Speaker, "Speaker"},
    NamedShape{SpriteShape::SpeakerOff, "SpeakerOff"},
};

constexpr auto MakeAllShapes() {
  std::array<SpriteShape, kShapes.size() - 1> all{};
  for (std::size_t i = 1; i < kShapes.size(); ++i) all[i - 1] = kShapes[i].shape;
  return all;
}
constexpr auto kAllShapes = MakeAllShapes();

// Compares ignoring case and underscores, so "vibrate_off" finds "VibrateOff".
bool SameName(std::string_view query, std::string_view name) {
  // Counts the characters of `name` matched so far. Separators are skipped in the query alone, so
  // the table's names must contain none.
  std::size_t j = 0;
  for (char c : query) {
    if (c == '_' || c == ' ' || c == '-') continue;
    if (j >= name.size()) return false;
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, which a signed char can hold.
    auto lower = [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); };
    if (lower(c) != lower(name[j])) return false;
    ++j;
  }
  // Rejects a mere prefix: "vib" stops at j = 3 while "Vibrate" has 7 characters.
  return j == name.size();
}

}  // namespace

Sprite::Sprite(SpriteShape s, std::string spriteName) : shape(s), name(std::move(spriteName)) {
  if (name.empty()) name = std::string(Sprites::ShapeName(s));
}

std::optional<Sprite> Sprites::Find(std::string_view name) {
  for (const NamedShape& entry : kShapes) {
    // Asking for "none" therefore gives nullopt, the same as an unknown name.
    if (entry.shape != SpriteShape::None && SameName(name, entry.name)) return Sprite(entry.shape);
  }
  return std::nullopt;
}

Sprite Sprites::Get(std::string_view name) {
  return Find(name).value_or(Sprite{});
}

std::string_view Sprites::ShapeName(SpriteShape shape) {
  for (const NamedShape& entry : kShapes) {
    if (entry.shape == shape) return entry.name;
  }
  return "None";
}

std::span<const SpriteShape> Sprites::AllShapes() {
  return kAllShapes;
}

}  // namespace engine

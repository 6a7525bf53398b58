/*
 * Turns a frame's UI draw items into one flat list of triangle vertices, keeping the order of the
 * items. Build drops what would not show, settles each item's colour once, then sends text and
 * images down separate paths that both end in Emit. Each quad carries its mode and size in the
 * shape attribute, so different kinds of item can share the same list. The text layout storage is
 * kept in the painter between calls, so two Build calls on one painter must not overlap.
 */
#include "engine/render/ui_painter.h"

#include <algorithm>

#include "engine/render/icon_raster.h"
#include "engine/render/shaders.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Corners are in the item's local units, y up. The zero defaults matter: shape.x of 0 equals
// kUiSolid, and fill.z stays 0 unless AddImage marks the image as partly filled.
struct Quad {
  vec2 min;
  vec2 max;
  vec4 uv{0.0f};  // u0, v0 (top), u1, v1 (bottom)
  vec4 shape{0.0f};
  vec3 fill{0.0f};
};

void Emit(const mat4& toClip, const Quad& q, vec4 color, std::vector<UiVertex>& out) {
  const vec2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  UiVertex v[4];
  for (int i = 0; i < 4; ++i) {
    vec2 p = q.min + (q.max - q.min) * local[i];
    v[i].clip = toClip * vec4(p, 0.0f, 1.0f);
    v[i].local = local[i];
    // Local y runs up while v0 is the top of the image, so v is swapped: corner (1, 0), bottom
    // right, gets (u1, v1).
    v[i].uv = {local[i].x < 0.5f ? q.uv.x : q.uv.z, local[i].y < 0.5f ? q.uv.w : q.uv.y};
    v[i].color = color;
    v[i].shape = q.shape;
    v[i].fill = q.fill;
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2, six vertices without an index
  // buffer.
  out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// Button colour states: darker while held, faded while not interactable.
vec4 Tinted(const UiDrawItem& item) {
  vec4 color = item.color;
  if (!item.graphic) return color;
  // Searching the parents lets a label or icon inside a button change along with its background.
  const Button* button = item.graphic->gameObject().GetComponentInParent<Button>();
  if (!button || !button->isActiveAndEnabled()) return color;
  // Tested before pressed(), so a button disabled while held looks disabled: white at alpha 1
  // becomes 0.78 grey at alpha 0.5.
  if (!button->interactable) return {vec3(color) * UiPainter::kPressedTint, color.a * 0.5f};
  if (button->pressed()) return {vec3(color) * UiPainter::kPressedTint, color.a};
  return color;
}

}  // namespace

void UiPainter::Build(const std::vector<UiDrawItem>& items, RenderDevice& device, std::vector<UiVertex>& out) {
  out.clear();
  for (const UiDrawItem& item : items) {
    if (!item.quad.visible) continue;
    vec4 color = Tinted(item);
    if (color.a <= 0.0f) continue;
    if (item.kind == UiDrawKind::Text) {
      AddText(item, device, color, out);
    } else {
      AddImage(item, device, color, out);
    }
  }
}

void UiPainter::AddImage(const UiDrawItem& item, RenderDevice& device, vec4 color, std::vector<UiVertex>& out) {
  Quad q;
  q.min = item.localRect.min();
  q.max = item.localRect.max();
  const Sprite empty;
  const Sprite& sprite = item.image ? item.image->sprite : empty;
  // A 200 by 80 rectangle gives an 80 by 80 quad about the same centre.
  if (item.image && item.image->preserveAspect && !sprite.empty()) {
    // Built-in sprites are square.
    float side = std::min(item.localRect.width, item.localRect.height);
    vec2 centre = item.localRect.center();
    q.min = centre - vec2(side * 0.5f);
    q.max = centre + vec2(side * 0.5f);
  }
  // Taken after the aspect fit, so the shader receives the size really drawn.
  vec2 size = q.max - q.min;
  switch (sprite.shape) {
    case SpriteShape::None:
    case SpriteShape::Rect: q.shape = {shaders::kUiSolid, size, 0.0f}; break;
    case SpriteShape::RoundedRect:
      // The radius is a fraction of the shorter side: 0.25 on a 200 by 80 quad is 20 local units.
      q.shape = {shaders::kUiRoundedRect, size, sprite.cornerRadius * std::min(size.x, size.y)};
      break;
    case SpriteShape::Circle: q.shape = {shaders::kUiEllipse, size, 0.0f}; break;
    case SpriteShape::Ring: q.shape = {shaders::kUiRing, size, std::clamp(sprite.thickness, 0.0f, 1.0f)}; break;
    default:
      q.shape = {shaders::kUiIcon, size, 0.0f};
      q.uv = device.IconUv(sprite.shape);
      break;
  }
  // A full image keeps the zero fill; a negative amount is raised to 0.
  if (item.image && item.image->fillAmount < 1.0f) {
    q.fill = {static_cast<float>(item.image->fillMethod), std::max(0.0f, item.image->fillAmount), 1.0f};
  }
  Emit(item.localToClip, q, color, out);
}

void UiPainter::AddText(const UiDrawItem& item, RenderDevice& device, vec4 color, std::vector<UiVertex>& out) {
  if (!item.text || item.text->text.empty()) return;
  const FontAtlas* font = device.font(item.text->bold);
  if (!font) return;
  TextBox box{item.localRect.min(), item.localRect.size(),
              {HorizontalFraction(item.text->alignment), VerticalFraction(item.text->alignment)}};
  LayoutText(*font, item.text->text, static_cast<float>(item.text->fontSize), box, textScratch_, glyphs_);
  float mode = item.text->bold && device.hasBoldFont() ? shaders::kUiBoldFont : shaders::kUiFont;
  const float rim = item.text->outlineWidth;
  if (rim > 0.0f) {
    // Eight copies round each glyph, under it: a rim without a shader of its own.
    const vec4 rimColor{vec3(item.text->outlineColor), item.text->outlineColor.a * color.a};
    // About 1/√2, which puts the diagonal copies at the same distance from the glyph as the
    // straight ones.
    constexpr float kDiagonal = 0.7071f;
    const vec2 offsets[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal},
                             {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};
    // Rims of the whole text go in before the first glyph proper, so a rim cannot cover its
    // neighbour's face. An outlined glyph costs nine quads, 54 vertices.
    for (const vec2 offset : offsets) {
      for (const LaidGlyph& g : glyphs_) {
        Quad q;
        q.min = g.min + offset * rim;
        q.max = g.max + offset * rim;
        q.uv = {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y};
        q.shape = {mode, g.max - g.min, 0.0f};
        Emit(item.localToClip, q, rimColor, out);
      }
    }
  }
  for (const LaidGlyph& g : glyphs_) {
    Quad q;
    q.min = g.min;
    q.max = g.max;
    q.uv = {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y};
    q.shape = {mode, g.max - g.min, 0.0f};
    Emit(item.localToClip, q, color, out);
  }
}

}  // namespace engine

#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Camera;
class Canvas;
class Image;
class Text;
class Transform;
class World;

// A rectangle as it appears on the screen.
struct UiQuad {
  // Pixels from the bottom left: the rectangle's bottom-left, top-left, top-right and bottom-right
  // corners (a rotated or perspective rectangle gives a general convex quad).
  std::array<vec2, 4> corners{};
  float depth = 0.0f;    // world canvases: distance of the centre along the camera's view; 0 otherwise
  bool visible = false;  // false under no canvas, with no camera for a world canvas, or behind it

  // Inside or on an edge of a visible, non-degenerate quad.
  bool Contains(vec2 screenPoint) const;
};

// One graphic to draw, in back-to-front order.
struct UiDrawItem {
  UiDrawKind kind = UiDrawKind::Sprite;
  const Graphic* graphic = nullptr;  // valid until the scene changes (use within the frame)
  const Image* image = nullptr;      // kind Sprite: sprite, preserveAspect, fillAmount, fillMethod
  const Text* text = nullptr;        // kind Text: text, fontSize, alignment, bold
  UiQuad quad;
  Rect localRect;              // the graphic's rectangle in its local units
  mat4 localToClip{1.0f};      // local (x, y, 0, 1) to GL clip space (NDC -1..1, y up)
  float pixelsPerUnit = 1.0f;  // screen pixels per local unit at the centre (glyph raster size)
  vec4 color{1.0f};
  const Canvas* canvas = nullptr;
  bool worldSpace = false;
  int sortingOrder = 0;
};

// Layout of UI trees on the screen: the one place that turns a RectTransform into pixels, shared by
// the renderer (draw list) and the pointer (hit test), so what is hit is what is drawn.
//
// Draw order, back to front: world canvases (by sortingOrder, then farther first, then hierarchy),
// then screen canvases (by sortingOrder, then hierarchy); within a canvas, depth first in
// hierarchy order (a parent before its children, siblings in order).
class UiLayout {
 public:
  // The camera the scene is seen through: the enabled camera on an active object with the highest
  // depth (the first found, breadth first from the roots, on a tie). Null when there is none.
  static Camera* FindActiveCamera(World& world);

  // Local (x, y, z) of the element to screen pixels (screen canvas; z kept as scaled) or to world
  // units (world canvas). False under no canvas.
  static bool LocalToCanvasSpace(const Transform& element, vec2 screenSize, mat4& out);
  // The element's rectangle with its parent chain measured for `screenSize`. A node without a
  // RectTransform has an empty rectangle at its origin (children anchor to that point), except
  // the root of a canvas.
  static Rect RectOf(const RectTransform& element, vec2 screenSize);
  static Rect RectOf(const Transform& node, vec2 screenSize);

  // `camera` is used for world canvases only (null: not visible).
  static UiQuad ScreenQuad(const RectTransform& element, vec2 screenSize, const Camera* camera);
  static UiQuad ScreenQuad(const Graphic& graphic, vec2 screenSize, const Camera* camera);
  static mat4 LocalToClip(const RectTransform& element, vec2 screenSize, const Camera* camera);

  // Every visible graphic in draw order, seen through FindActiveCamera. Clears `out` first and
  // keeps its capacity. Also brings the Transforms of UI trees up to date with their layout.
  static void CollectDrawList(World& world, vec2 screenSize, std::vector<UiDrawItem>& out);
  static void CollectDrawList(World& world, vec2 screenSize, const Camera* camera, std::vector<UiDrawItem>& out);

  // Writes every UI element's layout position into its Transform (see RectTransform). A tree where
  // nothing changed since its last pass is left alone (see CanvasTree::Settled). Returns how many
  // trees were laid out.
  static int SyncTransforms(World& world, vec2 screenSize);

  // The world device's screen size as floats.
  static vec2 ScreenSizeOf(World& world);
  // The root's rectangle around its pivot (the screen in canvas units, or a world canvas's
  // sizeDelta) and, for a screen canvas, its pixels per unit. False when the screen gives no scale.
  static bool RootRectOf(const Canvas& canvas, const RectTransform* rootRect, vec2 screenSize, Rect& rect,
                         float& scale);

 private:
  struct Resolved;
  // A canvas that lays out a tree of its own: live, enabled and not nested under another canvas.
  static Canvas* LayoutRoot(const Ref<Canvas>& ref);
  static bool Resolve(const Transform& element, vec2 screenSize, Resolved& out);
  static void CollectItems(World& world, vec2 screenSize, const Camera* camera, bool findCamera, bool raycastOnly,
                           std::vector<UiDrawItem>& out);
  friend class EventSystem;
};

}  // namespace engine

#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// An axis-aligned rectangle: position is its minimum (bottom-left) corner.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static Rect MinMax(vec2 min, vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  vec2 min() const { return {x, y}; }
  vec2 max() const { return {x + width, y + height}; }
  vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  vec2 size() const { return {width, height}; }
  // Bottom-left, top-left, top-right, bottom-right, at z = 0.
  std::array<vec3, 4> Corners() const {
    return {vec3(x, y, 0.0f), vec3(x, y + height, 0.0f), vec3(x + width, y + height, 0.0f), vec3(x + width, y, 0.0f)};
  }
  // Minimum edges inside, maximum edges outside, so touching rectangles never share a point.
  bool Contains(vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

// Layout of a UI object inside its parent's rectangle, in canvas units (a screen canvas has
// 1080 x 1920 of them at the reference resolution).
//
// Position. The object's Transform stays the owner of its local position, so the hierarchy, local
// rotation and local scale (pulses) compose as for any object, and game code may move an element
// either way:
//  - SetAnchoredPosition(p) writes localPosition = anchor reference point + p at once;
//  - transform().SetLocalPosition(q) (the joystick, tweens) is adopted: the element is drawn and
//    hit at q at once, and anchoredPosition() reads q minus the anchor reference point.
// The anchored position is what is kept when the parent's rectangle changes (a screen resize, a
// parent's sizeDelta): layout is computed on demand from the fields, and the UI pass of each frame
// (EventSystem update, draw list) writes the result back into the Transform and takes over any
// local position written there since. Parenting a UI object
// with SetParent(parent, true) keeps its world pose, which changes its local position; build UI
// trees with CreateObject(name, parent) or SetParent(parent, false).
//
// The local space of an element has its origin at its pivot; rect() is expressed in it.
//
// The fields are written through setters, which tell the layout pass (Transform::NoteSubtreeChange),
// so a UI tree where nothing changed is not laid out again.
class RectTransform final : public Component {
 public:
  vec2 anchorMin() const { return anchorMin_; }  // fractions of the parent's rectangle
  vec2 anchorMax() const { return anchorMax_; }
  vec2 pivot() const { return pivot_; }          // fraction of this rectangle that sits at the local origin
  vec2 sizeDelta() const { return sizeDelta_; }  // size beyond the span between the anchors
  void SetAnchors(vec2 min, vec2 max);
  void SetPivot(vec2 pivot);
  void SetSizeDelta(vec2 size);

  vec2 anchoredPosition() const;
  void SetAnchoredPosition(vec2 p);
  // Fills the parent's rectangle, inset by `inset` on every side.
  void Stretch(float inset = 0.0f);

  // The rectangle in local units, around the pivot. The root of a screen canvas measures the
  // screen in canvas units; the root of a world canvas is sizeDelta.
  Rect rect() const;
  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  std::array<vec3, 4> LocalCorners() const;
  // Under a screen canvas: screen pixels (z = 0), as a screen overlay has no other world.
  // Under a world canvas: world units. Outside any canvas: the Transform's world space.
  std::array<vec3, 4> WorldCorners() const;

  std::string TypeName() const override { return "RectTransform"; }
  void DumpFields(FieldWriter& out) const override;

 private:
  friend class UiLayout;
  friend class CanvasTree;

  // The local position this layout stands for, with the parent measured as `parentRect`.
  vec2 EffectiveLocalPosition(const Rect& parentRect) const;
  vec2 AnchorReference(const Rect& parentRect) const;
  Rect RectIn(const Rect& parentRect) const;
  // Writes the effective local position into the Transform; adopts one written there (and then
  // returns true: the next pass may still move it by a rounding step).
  bool SyncTransform(const Rect& parentRect);

  vec2 anchorMin_{0.5f, 0.5f};
  vec2 anchorMax_{0.5f, 0.5f};
  vec2 pivot_{0.5f, 0.5f};
  vec2 sizeDelta_{100.0f, 100.0f};
  vec2 anchoredPosition_{0.0f};
  vec2 written_{0.0f};  // the local x, y this component last put into (or took from) the Transform
};

}  // namespace engine

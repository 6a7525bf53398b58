/*
 * Turns anchors, pivot, size and anchored position into a local position and a rectangle, and
 * reconciles them with a Transform that other code may move. The shared state is written_, the x,
 * y last exchanged with the Transform: a difference means an outside move, which wins over
 * anchoredPosition_. Parent and own rectangles come from UiLayout, which walks down from the
 * canvas and calls back into EffectiveLocalPosition and RectIn.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/field_writer.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

vec2 XY(vec3 v) {
  return {v.x, v.y};
}

Rect ParentRect(const Transform& t, vec2 screenSize) {
  return t.parent() ? UiLayout::RectOf(*t.parent(), screenSize) : Rect{};
}

}  // namespace

void RectTransform::SetAnchors(vec2 min, vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  transform().NoteSubtreeChange();
}

void RectTransform::SetPivot(vec2 pivot) {
  pivot_ = pivot;
  transform().NoteSubtreeChange();
}

void RectTransform::SetSizeDelta(vec2 size) {
  sizeDelta_ = size;
  transform().NoteSubtreeChange();
}

// The pivot picks the point between the anchors: in a parent from (-540, -960) sized 1080 x 1920,
// anchors at (0, 1) give (-540, 960), and anchors 0 to 1 with a centred pivot give (0, 0).
vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
  return parentRect.min() + parentRect.size() * glm::mix(anchorMin_, anchorMax_, pivot_);
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
  vec2 size = parentRect.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

vec2 RectTransform::EffectiveLocalPosition(const Rect& parentRect) const {
  vec2 local = XY(transform().localPosition());
  if (local != written_) return local;  // moved through its Transform since the last sync
  return AnchorReference(parentRect) + anchoredPosition_;
}

bool RectTransform::SyncTransform(const Rect& parentRect) {
  Transform& t = transform();
  vec3 local = t.localPosition();
  // An outside move is turned back into an anchored position: with the reference at (100, 0), a
  // local position of (160, 0) becomes (60, 0).
  if (XY(local) != written_) {
    anchoredPosition_ = XY(local) - AnchorReference(parentRect);
    written_ = XY(local);
    return true;
  }
  vec2 want = AnchorReference(parentRect) + anchoredPosition_;
  if (want != XY(local)) t.SetLocalPosition({want, local.z});
  written_ = want;
  return false;
}

vec2 RectTransform::anchoredPosition() const {
  vec2 local = XY(transform().localPosition());
  if (local == written_) return anchoredPosition_;
  return local - AnchorReference(ParentRect(transform(), UiLayout::ScreenSizeOf(world())));
}

void RectTransform::SetAnchoredPosition(vec2 p) {
  anchoredPosition_ = p;
  Transform& t = transform();
  t.NoteSubtreeChange();
  vec2 want = AnchorReference(ParentRect(t, UiLayout::ScreenSizeOf(world()))) + p;
  t.SetLocalPosition({want, t.localPosition().z});
  written_ = want;
}

void RectTransform::Stretch(float inset) {
  anchorMin_ = vec2(0.0f);
  anchorMax_ = vec2(1.0f);
  // Both sides lose the inset, so 20 makes a 1080-wide parent yield 1080 - 40 = 1040.
  sizeDelta_ = vec2(-2.0f * inset);
  SetAnchoredPosition(vec2(0.0f));
}

Rect RectTransform::rect() const {
  return UiLayout::RectOf(*this, UiLayout::ScreenSizeOf(world()));
}

std::array<vec3, 4> RectTransform::LocalCorners() const {
  return rect().Corners();
}

std::array<vec3, 4> RectTransform::WorldCorners() const {
  std::array<vec3, 4> corners = LocalCorners();
  mat4 m;
  bool screen = false;
  if (UiLayout::LocalToCanvasSpace(transform(), UiLayout::ScreenSizeOf(world()), m)) {
    if (Canvas* c = Canvas::RootOf(gameObject())) screen = c->isScreenSpace();
  } else {
    m = transform().localToWorldMatrix();
  }
  for (vec3& c : corners) {
    c = vec3(m * vec4(c, 1.0f));
    // An element rotated out of the canvas plane would otherwise keep a z that means nothing in
    // pixels.
    if (screen) c.z = 0.0f;
  }
  return corners;
}

void RectTransform::DumpFields(FieldWriter& out) const {
  vec2 p = anchoredPosition();
  out.Vec3("anchoredPosition", vec3(p, 0.0f));
  out.Vec3("sizeDelta", vec3(sizeDelta_, 0.0f));
}

}  // namespace engine

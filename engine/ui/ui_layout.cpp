/*
 * Computes where UI elements land on the screen and builds the ordered list of graphics to draw or
 * hit-test. Resolve walks from the topmost canvas down to an element, accumulating a matrix and a
 * rectangle; Project turns that pair into a screen quad and, when asked, a clip matrix.
 * CollectItems sorts the root canvases back to front and runs both steps for each graphic it
 * visits. The draw-list calls first run SyncTransforms, which writes settled positions back into
 * the Transforms and skips canvases where nothing changed.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/camera.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_registry.h"

namespace engine {

// What Resolve yields for one element. `rect` is in the element's own local units around its
// pivot, so it has to go through `toSpace` before it is compared with anything outside the
// element.
struct UiLayout::Resolved {
  const Canvas* canvas = nullptr;
  mat4 toSpace{1.0f};  // local -> screen pixels (screen canvas) or world (world canvas)
  Rect rect;
};

namespace {

// Deeper UI trees than this are treated as outside any canvas.
constexpr int kMaxDepth = 64;

vec2 XY(vec3 v) {
  return {v.x, v.y};
}

float Cross(vec2 a, vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// The root-to-node chain of transforms, or 0 when deeper than kMaxDepth.
int ChainOf(const Transform& node, std::array<const Transform*, kMaxDepth>& chain) {
  int n = 0;
  for (const Transform* t = &node; t; t = t->parent()) {
    // A chain of exactly 64 transforms still fits; a 65th makes the result 0, which Resolve then
    // sees as having no canvas.
    if (n == kMaxDepth) return 0;
    chain[static_cast<std::size_t>(n++)] = t;
  }
  std::reverse(chain.begin(), chain.begin() + n);
  return n;
}

// Hierarchy order: roots in the world's order, then an ancestor before its descendants, then
// siblings in order.
bool HierarchyBefore(const World& world, const Transform& a, const Transform& b) {
  std::array<const Transform*, kMaxDepth> ca{}, cb{};
  int na = ChainOf(a, ca);
  int nb = ChainOf(b, cb);
  int i = 0;
  while (i < na && i < nb && ca[static_cast<std::size_t>(i)] == cb[static_cast<std::size_t>(i)]) ++i;
  // One chain is the start of the other, so the shorter one belongs to the ancestor and comes
  // first. Equal lengths mean the same node, and false keeps the ordering strict as std::sort
  // requires.
  if (i == na || i == nb) return na < nb;
  const Transform* x = ca[static_cast<std::size_t>(i)];
  const Transform* y = cb[static_cast<std::size_t>(i)];
  // The chains agree up to i - 1, so x and y share a parent and their sibling indices are
  // comparable. At i = 0 they are roots, which have no common parent, and the world's root list
  // decides.
  if (i > 0) return x->GetSiblingIndex() < y->GetSiblingIndex();
  const auto& roots = world.roots();
  return std::find(roots.begin(), roots.end(), x) < std::find(roots.begin(), roots.end(), y);
}

// Finds the scene camera only when a world canvas needs it: that search visits every object.
class CameraSource {
 public:
  CameraSource(World& world, const Camera* camera, bool find) : world_(world), camera_(camera), find_(find) {}
  const Camera* Get() {
    if (find_) {
      camera_ = UiLayout::FindActiveCamera(world_);
      // Cleared even when the search found nothing, so a scene without a camera is searched once
      // per collection and not once per canvas.
      find_ = false;
    }
    return camera_;
  }

 private:
  World& world_;
  const Camera* camera_;
  bool find_;
};

}  // namespace

// The sign of the area gives the winding, and multiplying by it makes the test work for either
// direction, so mirrored elements can still be hit. The unit square in corner order (0,0), (0,1),
// (1,1), (1,0) sums to -2; for p = (-1, 0.5) the first edge gives a cross product of 1, and 1 * -2
// is negative, so p is outside. Points exactly on an edge count as inside.
bool UiQuad::Contains(vec2 p) const {
  if (!visible) return false;
  float area = 0.0f;
  for (std::size_t i = 0; i < 4; ++i) area += Cross(corners[i], corners[(i + 1) % 4]);
  // A quad seen edge-on has no inside. With an area of 0 each product below would be 0, and every
  // point would pass.
  if (std::abs(area) < 1e-6f) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    vec2 edge = corners[(i + 1) % 4] - corners[i];
    if (Cross(edge, p - corners[i]) * area < 0.0f) return false;
  }
  return true;
}

namespace {

int LevelOf(const Transform& t) {
  int level = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++level;
  return level;
}

int IndexAmongRoots(const World& world, const Transform& root) {
  const auto& roots = world.roots();
  return static_cast<int>(std::find(roots.begin(), roots.end(), &root) - roots.begin());
}

// The order a breadth-first walk from the roots meets two nodes on the same level: their
// parents' order, then their own among siblings.
bool BreadthFirstBefore(const World& world, const Transform& a, const Transform& b, int level) {
  if (&a == &b) return false;
  if (a.parent() == b.parent()) {
    return level == 0 ? IndexAmongRoots(world, a) < IndexAmongRoots(world, b)
                      : a.GetSiblingIndex() < b.GetSiblingIndex();
  }
  // Both nodes are on the same level and their parents differ, so neither is a root and both
  // parents exist. The recursion climbs until the parents meet or the nodes are roots.
  return BreadthFirstBefore(world, *a.parent(), *b.parent(), level - 1);
}

// Where a scene search from the roots, breadth first and component by component, meets a camera.
bool SearchedBefore(const World& world, const Camera& a, const Camera& b) {
  if (&a == &b) return false;
  const Transform& ta = a.transform();
  const Transform& tb = b.transform();
  // Cameras on the same object are ordered by their place in its component list.
  if (&ta == &tb) {
    const auto& components = a.gameObject().components();
    for (const auto& c : components) {
      if (c.get() == &a) return true;
      if (c.get() == &b) return false;
    }
    return false;
  }
  int la = LevelOf(ta);
  int lb = LevelOf(tb);
  // Breadth first means that a shallower camera comes before any deeper one, whichever branch it
  // is in.
  if (la != lb) return la < lb;
  return BreadthFirstBefore(world, ta, tb, la);
}

bool InUse(const Ref<Camera>& ref) {
  const Camera* camera = ref.get();
  return camera && camera->enabled() && camera->gameObject().activeInHierarchy();
}

}  // namespace

Camera* UiLayout::FindActiveCamera(World& world) {
  // The woken cameras rather than a search of the scene: a camera on an active object has woken.
  // Taken in the search's order, by selection (there are seldom more than two, and a frame
  // allocates nothing), the first of the highest depth wins, as in the search.
  const std::vector<Ref<Camera>>& woken = Camera::Woken(world);
  Camera* best = nullptr;
  const Camera* previous = nullptr;
  while (true) {
    Camera* next = nullptr;
    for (const Ref<Camera>& ref : woken) {
      if (!InUse(ref)) continue;
      Camera* c = ref.get();
      // Steps to the next camera after `previous` in search order. SearchedBefore is false for a
      // camera and itself, so the one just handled is skipped too and the loop ends after one pass
      // per camera plus a last empty one.
      if (previous && !SearchedBefore(world, *previous, *c)) continue;
      if (!next || SearchedBefore(world, *c, *next)) next = c;
    }
    if (!next) return best;
    // Strictly greater, so the earlier camera keeps a tie: depths 0, 1, 1 in search order select
    // the second camera.
    if (!best || next->depth > best->depth) best = next;
    previous = next;
  }
}

vec2 UiLayout::ScreenSizeOf(World& world) {
  return vec2(world.device().ScreenSize());
}

// Filters a registered canvas down to one that starts a layout: still alive, active and enabled,
// and the root according to its layout tree. Returns null otherwise.
Canvas* UiLayout::LayoutRoot(const Ref<Canvas>& ref) {
  Canvas* c = ref.get();
  return c && c->isActiveAndEnabled() && c->layoutTree_.IsRoot(*c) ? c : nullptr;
}

// Measures a root canvas around its pivot; a missing RectTransform counts as a centred pivot. A
// 540 x 960 screen at scale 0.5 measures 1080 x 1920 units and, with a centred pivot, starts at
// (-540, -960). On failure `rect` is left unwritten.
bool UiLayout::RootRectOf(const Canvas& canvas, const RectTransform* rootRect, vec2 screenSize, Rect& rect,
                          float& scale) {
  vec2 pivot = rootRect ? rootRect->pivot() : vec2(0.5f);
  vec2 size;
  scale = 1.0f;
  if (canvas.isScreenSpace()) {
    scale = canvas.ScaleFactor(screenSize);
    // Written as a negation so that NaN fails as well; a zero scale would divide the screen size
    // by zero.
    if (!(scale > 0.0f) || !std::isfinite(scale)) return false;
    size = screenSize / scale;
  } else {
    size = rootRect ? rootRect->sizeDelta() : vec2(0.0f);
  }
  rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  return true;
}

bool UiLayout::Resolve(const Transform& element, vec2 screenSize, Resolved& out) {
  std::array<const Transform*, kMaxDepth> chain{};
  int n = ChainOf(element, chain);
  int root = -1;
  const Canvas* canvas = nullptr;
  // The search runs from the root down and stops at the first canvas, so a nested canvas does not
  // start a space of its own. An empty chain leaves `canvas` null.
  for (int i = 0; i < n && !canvas; ++i) {
    canvas = chain[static_cast<std::size_t>(i)]->gameObject().GetComponent<Canvas>();
    root = i;
  }
  if (!canvas) return false;

  const Transform& rootNode = *chain[static_cast<std::size_t>(root)];
  const RectTransform* rootRect = rootNode.gameObject().GetComponent<RectTransform>();
  Rect rect;
  float s = 1.0f;
  if (!RootRectOf(*canvas, rootRect, screenSize, rect, s)) return false;
  mat4 m;
  if (canvas->isScreenSpace()) {
    // Canvas units around the pivot -> pixels from the bottom left of the screen.
    m = glm::translate(mat4(1.0f), vec3(-rect.min() * s, 0.0f)) * glm::scale(mat4(1.0f), vec3(s));
  } else {
    m = rootNode.localToWorldMatrix();
  }

  // Each step places the node inside its parent's rectangle, so `rect` must still be the parent's
  // when the position is computed and is replaced only afterwards.
  for (int i = root + 1; i < n; ++i) {
    const Transform& node = *chain[static_cast<std::size_t>(i)];
    const RectTransform* rt = node.gameObject().GetComponent<RectTransform>();
    vec3 lp = node.localPosition();
    // Reads the position the layout stands for without writing it, so an element moved or
    // re-anchored since the last sync already resolves to its new place.
    vec2 xy = rt ? rt->EffectiveLocalPosition(rect) : XY(lp);
    m = m * glm::translate(mat4(1.0f), vec3(xy, lp.z)) * glm::mat4_cast(node.localRotation()) *
        glm::scale(mat4(1.0f), node.localScale());
    // A node without a RectTransform passes an empty rectangle on, so its children's anchors all
    // fall on its origin and their size is their sizeDelta alone.
    rect = rt ? rt->RectIn(rect) : Rect{};
  }
  out.canvas = canvas;
  out.toSpace = m;
  out.rect = rect;
  return true;
}

// Leaves `out` untouched on failure, so callers must check the result before using the matrix.
bool UiLayout::LocalToCanvasSpace(const Transform& element, vec2 screenSize, mat4& out) {
  Resolved r;
  if (!Resolve(element, screenSize, r)) return false;
  out = r.toSpace;
  return true;
}

// Outside a canvas the parent counts as empty, which makes the rectangle the sizeDelta around the
// pivot: 100 x 100 with a centred pivot runs from -50 to 50.
Rect UiLayout::RectOf(const Transform& node, vec2 screenSize) {
  Resolved r;
  if (Resolve(node, screenSize, r)) return r.rect;
  const RectTransform* rt = node.gameObject().GetComponent<RectTransform>();
  return rt ? rt->RectIn(Rect{}) : Rect{};
}

Rect UiLayout::RectOf(const RectTransform& element, vec2 screenSize) {
  return RectOf(element.transform(), screenSize);
}

namespace {

// The result for one element. Project leaves the matrix at zero and the quad unmarked as visible
// when the element cannot be shown.
struct Projection {
  UiQuad quad;
  mat4 localToClip{0.0f};
  float pixelsPerUnit = 0.0f;
};

vec2 PixelToNdcScale(vec2 screenSize) {
  return {2.0f / screenSize.x, 2.0f / screenSize.y};
}

// Screen canvases need no camera, since `toSpace` already ends in pixels. World canvases go
// through the camera, and without one nothing is visible. `wantClip` spares hit tests the matrix
// and the pixel scale, which only drawing needs.
Projection Project(const mat4& toSpace, const Rect& rect, bool screenCanvas, vec2 screenSize, const Camera* camera,
                   bool wantClip) {
  Projection p;
  std::array<vec3, 4> local = rect.Corners();
  vec3 centre(rect.center(), 0.0f);
  if (screenCanvas) {
    for (std::size_t i = 0; i < 4; ++i) p.quad.corners[i] = XY(vec3(toSpace * vec4(local[i], 1.0f)));
    p.quad.visible = true;
    if (wantClip) {
      vec2 k = PixelToNdcScale(screenSize);
      // z is flattened: a screen canvas has no depth.
      mat4 toNdc = glm::translate(mat4(1.0f), vec3(-1.0f, -1.0f, 0.0f)) * glm::scale(mat4(1.0f), vec3(k.x, k.y, 0.0f));
      p.localToClip = toNdc * toSpace;
      // The zero w drops the translation, leaving the length in pixels of one local unit along x.
      p.pixelsPerUnit = glm::length(XY(vec3(toSpace * vec4(1.0f, 0.0f, 0.0f, 0.0f))));
    }
    return p;
  }
  if (!camera) return p;
  for (std::size_t i = 0; i < 4; ++i) {
    vec3 s = camera->WorldToScreenPoint(vec3(toSpace * vec4(local[i], 1.0f)), screenSize);
    // A single corner at or before the near plane hides the whole quad, because such a point has
    // no usable place on the screen. A fresh Projection discards the corners already stored.
    if (!(s.z > camera->nearClip)) return Projection{};
    p.quad.corners[i] = XY(s);
  }
  vec3 c = camera->WorldToScreenPoint(vec3(toSpace * vec4(centre, 1.0f)), screenSize);
  p.quad.depth = c.z;
  p.quad.visible = true;
  if (wantClip) {
    p.localToClip = camera->ViewProjection(screenSize) * toSpace;
    // Perspective has no single scale, so it is sampled at the centre: if the centre lands at x =
    // 400 and the point one unit to its right at 425, both at the same height, the result is 25.
    vec3 c1 = camera->WorldToScreenPoint(vec3(toSpace * vec4(centre + vec3(1.0f, 0.0f, 0.0f), 1.0f)), screenSize);
    p.pixelsPerUnit = c1.z > camera->nearClip ? glm::length(XY(c1) - XY(c)) : 0.0f;
  }
  return p;
}

}  // namespace

UiQuad UiLayout::ScreenQuad(const RectTransform& element, vec2 screenSize, const Camera* camera) {
  Resolved r;
  if (!Resolve(element.transform(), screenSize, r)) return {};
  return Project(r.toSpace, r.rect, r.canvas->isScreenSpace(), screenSize, camera, false).quad;
}

UiQuad UiLayout::ScreenQuad(const Graphic& graphic, vec2 screenSize, const Camera* camera) {
  const RectTransform* rt = graphic.rectTransform();
  return rt ? ScreenQuad(*rt, screenSize, camera) : UiQuad{};
}

// The matrix is zero both when the element resolves to no canvas and when Project finds it not
// visible.
mat4 UiLayout::LocalToClip(const RectTransform& element, vec2 screenSize, const Camera* camera) {
  Resolved r;
  if (!Resolve(element.transform(), screenSize, r)) return mat4(0.0f);
  return Project(r.toSpace, r.rect, r.canvas->isScreenSpace(), screenSize, camera, true).localToClip;
}

namespace {

struct CanvasEntry {
  Canvas* canvas;
  float depth;  // world canvases: distance from the camera
};

// A world label wholly off the screen, by a margin of its own size (text may run past its
// rectangle): drawing it would only cost time.
bool WellOffScreen(const UiQuad& quad, vec2 screenSize) {
  // Works on the bounding box, as a rotated quad has no fixed leftmost corner. A quad from x =
  // -250 to -150 has a margin of 100 and ends at -50, so it is dropped; one from -180 to -80
  // reaches 20 and is kept.
  vec2 lo = quad.corners[0], hi = quad.corners[0];
  for (vec2 c : quad.corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  vec2 margin = hi - lo;
  return hi.x + margin.x < 0.0f || hi.y + margin.y < 0.0f || lo.x - margin.x > screenSize.x ||
         lo.y - margin.y > screenSize.y;
}

// Calls `fn` for an object's enabled graphics before those of its children, so children follow
// their parent in the list and siblings keep their order. An inactive object cuts off its whole
// subtree, while a disabled graphic is passed over alone.
template <class Fn>
void VisitTree(const Transform& node, Fn& fn) {
  const GameObject& object = node.gameObject();
  if (!object.activeInHierarchy()) return;
  for (const auto& c : object.components()) {
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) fn(*g);
  }
  for (const Transform* child : node.children()) VisitTree(*child, fn);
}

}  // namespace

void UiLayout::CollectItems(World& world, vec2 screenSize, const Camera* camera, bool findCamera, bool raycastOnly,
                            std::vector<UiDrawItem>& out) {
  out.clear();
  // The projection divides by both sides of the screen, so a zero, negative or NaN size yields an
  // empty list.
  if (!(screenSize.x > 0.0f && screenSize.y > 0.0f)) return;
  CameraSource cameras(world, camera, findCamera);

  std::vector<CanvasEntry> canvases;
  for (const Ref<Canvas>& ref : UiRegistry::Of(world).canvases) {
    Canvas* c = LayoutRoot(ref);
    if (!c) continue;
    float depth = 0.0f;
    if (!c->isScreenSpace()) {
      const Camera* cam = cameras.Get();
      // Without a camera a world canvas has neither a depth to sort by nor a picture.
      if (!cam) continue;
      depth = cam->WorldToScreenPoint(c->transform().position(), screenSize).z;
    }
    canvases.push_back({c, depth});
  }
  // Sorts back to front: world canvases, then screen canvases, each group by ascending
  // sortingOrder. Hierarchy order settles what remains equal, which matters because std::sort does
  // not keep the input order of ties.
  std::sort(canvases.begin(), canvases.end(), [&world](const CanvasEntry& a, const CanvasEntry& b) {
    bool aScreen = a.canvas->isScreenSpace();
    bool bScreen = b.canvas->isScreenSpace();
    if (aScreen != bScreen) return bScreen;  // world canvases first (below)
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) {
      return a.canvas->sortingOrder < b.canvas->sortingOrder;
    }
    if (!aScreen && a.depth != b.depth) return a.depth > b.depth;  // farther first
    return HierarchyBefore(world, a.canvas->transform(), b.canvas->transform());
  });

  for (const CanvasEntry& entry : canvases) {
    const Canvas& canvas = *entry.canvas;
    bool screen = canvas.isScreenSpace();
    const Camera* cam = screen ? nullptr : cameras.Get();
    auto add = [&](const Graphic& g) {
      if (raycastOnly && !g.raycastTarget) return;
      const RectTransform* rt = g.rectTransform();
      Resolved r;
      if (!rt || !Resolve(rt->transform(), screenSize, r)) return;
      Projection p = Project(r.toSpace, r.rect, screen, screenSize, cam, !raycastOnly);
      if (!p.quad.visible) return;
      if (!screen && WellOffScreen(p.quad, screenSize)) return;
      UiDrawItem item;
      item.kind = g.drawKind();
      // Items borrow the graphic and its canvas as plain pointers, so a list must not be used
      // after those components are destroyed.
      item.graphic = &g;
      item.image = dynamic_cast<const Image*>(&g);
      item.text = dynamic_cast<const Text*>(&g);
      item.quad = p.quad;
      item.localRect = r.rect;
      item.localToClip = p.localToClip;
      item.pixelsPerUnit = p.pixelsPerUnit;
      item.color = item.image ? g.color * item.image->sprite.tint : g.color;
      item.canvas = &canvas;
      item.worldSpace = !screen;
      item.sortingOrder = canvas.sortingOrder;
      out.push_back(item);
    };
    VisitTree(canvas.transform(), add);
  }
}

// The sync comes first so that collected items and stored Transforms agree. The camera is looked
// up only once a world canvas asks for it.
void UiLayout::CollectDrawList(World& world, vec2 screenSize, std::vector<UiDrawItem>& out) {
  SyncTransforms(world, screenSize);
  CollectItems(world, screenSize, nullptr, true, false, out);
}

// Uses exactly the camera given; null means no search, so world canvases are left out of the list.
void UiLayout::CollectDrawList(World& world, vec2 screenSize, const Camera* camera, std::vector<UiDrawItem>& out) {
  SyncTransforms(world, screenSize);
  CollectItems(world, screenSize, camera, false, false, out);
}

// Brings the Transforms of each enabled root canvas up to date and returns how many canvases were
// laid out, which is 0 when nothing changed.
int UiLayout::SyncTransforms(World& world, vec2 screenSize) {
  int laidOut = 0;
  for (const Ref<Canvas>& ref : UiRegistry::Of(world).enabledCanvases) {
    Canvas* c = LayoutRoot(ref);
    // Deeper than a layout is resolved: outside any canvas (see Resolve).
    if (!c || c->layoutTree_.ancestorCount() >= static_cast<std::size_t>(kMaxDepth)) continue;
    CanvasTree& tree = c->layoutTree_;
    Transform& root = c->transform();
    // Kept from before the refresh, so a tree that had to be refreshed is laid out even if its
    // root measures the same.
    bool settled = tree.Settled(root);
    if (!settled) tree.Refresh(root);
    Rect rect;
    float scale = 1.0f;
    // The root is measured on every pass, even for a settled tree, because a screen resize changes
    // its rectangle without touching any node below.
    if (!RootRectOf(*c, tree.rootRect(), screenSize, rect, scale)) continue;
    // Nothing below changed and the root measures the same: this pass would write nothing.
    if (settled && rect == tree.syncedRect()) continue;
    tree.Sync(root, rect);
    ++laidOut;
  }
  return laidOut;
}

}  // namespace engine

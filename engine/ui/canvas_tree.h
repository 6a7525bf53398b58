#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;
class Component;
class Transform;

// What the per-frame UI sync learns about one canvas, kept for the next frames: whether it is the
// root of its tree, and which objects below it carry a RectTransform. Finding either in the scene
// asks every component of every object on the way for its class; checking that nothing changed
// only compares handles and counts.
//
// Every use checks the cache against the live scene first and rebuilds it on any difference: the
// canvas or an object above it re-parented; an object added, removed, re-parented or re-ordered
// below it; a component added or removed there. A canvas woken or destroyed above it says so
// (ForgetRoot). Positions, anchors, sizes, the screen and active or enabled states are read live on
// every sync.
class CanvasTree {
 public:
  // Whether `canvas` is the topmost canvas above (or on) its object. Known again after its chain
  // of parents changed or after ForgetRoot.
  bool IsRoot(const Canvas& canvas);
  // A canvas woke or was destroyed on or above this one's object (Canvas tells).
  void ForgetRoot() { rootKnown_ = false; }
  // Objects above the canvas's own, as of the last IsRoot.
  std::size_t ancestorCount() const { return ancestors_.size(); }
  // Brings the tree below `root` up to date when it changed since the last call (only the active
  // part counts: an inactive branch is checked once it is active again).
  void Refresh(const Transform& root);
  // The root object's own RectTransform, or null. After Refresh.
  RectTransform* rootRect() const;
  // Writes every active element's layout position into its Transform, with the root's rectangle
  // measured as `rootRect`. After Refresh.
  void Sync(const Transform& root, const Rect& rootRect) const;

 private:
  struct Node {
    Ref<const Transform> transform;
    Ref<RectTransform> rect;       // null when the object has none
    Ref<Component> lastComponent;  // with the count: a component added or removed shows in one of them
    std::size_t components = 0;
    std::size_t children = 0;
    std::size_t size = 1;  // this node and every node below it
  };

  bool SameAncestors(const Transform& node) const;
  void Rebuild(const Transform& root);
  void Add(const Transform& node);
  bool Current(const Transform& node, std::size_t index) const;
  void SyncBelow(const Transform& node, std::size_t index, const Rect& rect) const;
  static bool Matches(const Node& cached, const Transform& live);

  std::vector<Ref<const Transform>> ancestors_;  // parent first
  bool rootKnown_ = false;
  bool root_ = false;
  std::vector<Node> nodes_;  // depth first, the root first
};

}  // namespace engine

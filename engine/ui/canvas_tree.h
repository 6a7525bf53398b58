#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;
class Component;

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
//
// It also keeps what the last sync saw (subtree stamps, rectangles, adoptions; see Settled), for
// the tree and for each object in it, so that a sync leaves alone, and the check does not go into,
// a part of the tree where nothing changed.
class CanvasTree {
 public:
  // Whether `canvas` is the topmost canvas above (or on) its object. Known again after its chain
  // of parents changed or after ForgetRoot.
  bool IsRoot(const Canvas& canvas);
  // A canvas woke or was destroyed on or above this one's object (Canvas tells).
  void ForgetRoot() {
    rootKnown_ = false;
    synced_ = false;
  }
  // The canvas was switched on, or its object activated: its tree is laid out at the next pass.
  void ForgetSync() { synced_ = false; }
  // Objects above the canvas's own, as of the last IsRoot.
  std::size_t ancestorCount() const { return ancestors_.size(); }
  // Whether the last Sync left the tree as a pass would now leave it: nothing below `root` changed
  // since (its subtree stamp), the root was measured the same, and no element adopted a position
  // (laid out again, an adopted one can still move by a rounding step).
  bool Settled(const Transform& root) const { return synced_ && settled_ && root.subtreeStamp() == stamp_; }
  const Rect& syncedRect() const { return syncedRect_; }
  // Brings the tree below `root` up to date when it changed since the last call (only the active
  // part counts: an inactive branch is checked once it is active again). Marks every object in it
  // as tracked (Transform::SetTracked), so its changes move on the root's subtree stamp.
  void Refresh(Transform& root);
  // The root object's own RectTransform, or null. After Refresh.
  RectTransform* rootRect() const;
  // Writes every active element's layout position into its Transform, with the root's rectangle
  // measured as `rootRect`. After Refresh.
  void Sync(const Transform& root, const Rect& rootRect);

 private:
  struct Node {
    Ref<const Transform> transform;
    Ref<RectTransform> rect;       // null when the object has none
    Ref<Component> lastComponent;  // with the count: a component added or removed shows in one of them
    std::size_t components = 0;
    std::size_t children = 0;
    std::size_t size = 1;  // this node and every node below it
    // As the last pass that went below this node left it: the node's subtree stamp after that pass
    // and the rectangle its children were laid out in; settled when none of them adopted a position.
    // The same stamp and rectangle again: that pass would write nothing below it, and nothing below
    // it came, went or was switched on or off.
    std::uint64_t stamp = 0;
    Rect laidOutIn;
    bool settled = false;
  };

  static bool SettledBelow(const Node& cached, const Transform& live) {
    return cached.settled && live.subtreeStamp() == cached.stamp;
  }

  bool SameAncestors(const Transform& node) const;
  void Rebuild(Transform& root);
  void Add(Transform& node);
  bool Current(const Transform& node, std::size_t index) const;
  // True when an element adopted a position written into its Transform.
  bool SyncBelow(const Transform& node, std::size_t index, const Rect& rect);
  static bool Matches(const Node& cached, const Transform& live);

  std::vector<Ref<const Transform>> ancestors_;  // parent first
  bool rootKnown_ = false;
  bool root_ = false;
  std::vector<Node> nodes_;  // depth first, the root first
  // What the last Sync saw.
  bool synced_ = false;
  bool settled_ = false;
  std::uint64_t stamp_ = 0;
  Rect syncedRect_;
};

}  // namespace engine

/*
 * Keeps a canvas's object tree as a flat depth-first array, so that a layout pass reaches each
 * RectTransform by index. Checking and syncing both walk the live children in step with the array
 * and use each node's size to jump to the next sibling. Refresh has to come before Sync, which
 * indexes the array without testing its bounds.
 */
#include "engine/ui/canvas_tree.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine {

bool CanvasTree::SameAncestors(const Transform& node) const {
  const Transform* t = node.parent();
  for (const Ref<const Transform>& ancestor : ancestors_) {
    if (!t || ancestor.get() != t) return false;
    t = t->parent();
  }
  // A parent left over means the chain grew at the top: with A cached and A under B live, the loop
  // passes but t is B.
  return !t;
}

bool CanvasTree::IsRoot(const Canvas& canvas) {
  if (rootKnown_ && SameAncestors(canvas.transform())) return root_;
  ancestors_.clear();
  for (const Transform* t = canvas.transform().parent(); t; t = t->parent()) ancestors_.emplace_back(*t);
  root_ = Canvas::RootOf(canvas.gameObject()) == &canvas;
  rootKnown_ = true;
  return root_;
}

void CanvasTree::Refresh(Transform& root) {
  if (!Current(root, 0)) Rebuild(root);
}

RectTransform* CanvasTree::rootRect() const {
  return nodes_.empty() ? nullptr : nodes_.front().rect.get();
}

void CanvasTree::Sync(const Transform& root, const Rect& rootRect) {
  settled_ = !SyncBelow(root, 0, rootRect);
  // After the pass's own writes: they need no pass after them.
  stamp_ = root.subtreeStamp();
  syncedRect_ = rootRect;
  synced_ = true;
}

bool CanvasTree::Matches(const Node& cached, const Transform& live) {
  if (cached.transform.get() != &live || live.children().size() != cached.children) return false;
  const auto& components = live.gameObject().components();
  // Components are only ever appended: with the same count and the same last one, none came or went.
  return components.size() == cached.components &&
         (components.empty() || cached.lastComponent.get() == components.back().get());
}

bool CanvasTree::Current(const Transform& node, std::size_t index) const {
  if (index >= nodes_.size() || !Matches(nodes_[index], node)) return false;
  std::size_t next = index + 1;
  for (const Transform* child : node.children()) {
    if (next >= nodes_.size()) return false;
    const Node& cached = nodes_[next];
    // An inactive or settled child is compared on its own, without its descendants; its cached
    // size still steps over their nodes, so the next sibling lines up.
    bool same = child->gameObject().activeInHierarchy() && !SettledBelow(cached, *child) ? Current(*child, next)
                                                                                          : Matches(cached, *child);
    if (!same) return false;
    next += cached.size;
  }
  return true;
}

void CanvasTree::Rebuild(Transform& root) {
  nodes_.clear();
  Add(root);
}

void CanvasTree::Add(Transform& node) {
  std::size_t index = nodes_.size();
  node.SetTracked();
  const GameObject& object = node.gameObject();
  Node& added = nodes_.emplace_back();
  added.transform = Ref<const Transform>(node);
  added.rect = Ref<RectTransform>(object.GetComponent<RectTransform>());
  added.components = object.components().size();
  if (added.components > 0) added.lastComponent = Ref<Component>(object.components().back().get());
  added.children = node.children().size();
  for (Transform* child : node.children()) Add(*child);
  // Written by index because the recursive calls can reallocate nodes_ and leave `added` dangling.
  // A root with two leaf children gets 3 - 0 = 3.
  nodes_[index].size = nodes_.size() - index;
}

bool CanvasTree::SyncBelow(const Transform& node, std::size_t index, const Rect& rect) {
  bool adopted = false;
  std::size_t next = index + 1;
  for (const Transform* child : node.children()) {
    Node& cached = nodes_[next];
    if (child->gameObject().activeInHierarchy()) {
      // Stays a default Rect when the child has no RectTransform: the parent's rectangle is not
      // passed through.
      Rect childRect;
      if (RectTransform* rt = cached.rect.get()) {
        adopted |= rt->SyncTransform(rect);
        childRect = rt->RectIn(rect);
      }
      if (!SettledBelow(cached, *child) || childRect != cached.laidOutIn) {
        bool below = SyncBelow(*child, next, childRect);
        // Read after the recursion, so the pass's own writes below do not make the child look
        // changed next time.
        cached.stamp = child->subtreeStamp();
        cached.laidOutIn = childRect;
        // Covers only what lies below the child; its own adoption is in `adopted` and unsettles
        // the parent instead.
        cached.settled = !below;
        adopted |= below;
      }
    }
    next += cached.size;
  }
  return adopted;
}

}  // namespace engine

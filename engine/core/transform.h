#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;

// A transform's children, or the world's roots.
using TransformList = PoolVector<Transform*>;

// Watched transforms whose world pose may have changed, for the one system that watches them (the
// physics world): a world service holding the watch ids in the order they were noted.
struct MovedTransforms {
  std::vector<int> ids;
};

// Position, rotation and scale of a game object relative to its parent, and its place among its
// siblings. The world matrix is cached and recomputed only after this or an ancestor moved.
class Transform final : public Object {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  vec3 localPosition() const { return localPosition_; }
  quat localRotation() const { return localRotation_; }
  vec3 localScale() const { return localScale_; }
  vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
  void SetLocalPosition(vec3 p);
  void SetLocalRotation(quat q);
  void SetLocalScale(vec3 s);
  void SetLocalEulerAngles(vec3 degrees) { SetLocalRotation(math::FromEuler(degrees)); }

  vec3 position() const;
  quat rotation() const;
  vec3 eulerAngles() const { return math::ToEuler(rotation()); }
  vec3 lossyScale() const;
  void SetPosition(vec3 p);
  void SetRotation(quat q);
  void SetEulerAngles(vec3 degrees) { SetRotation(math::FromEuler(degrees)); }
  void SetPositionAndRotation(vec3 p, quat q);

  vec3 forward() const { return rotation() * math::kForward; }
  vec3 right() const { return rotation() * math::kRight; }
  vec3 up() const { return rotation() * math::kUp; }

  const mat4& localToWorldMatrix() const;
  // Changes whenever the world pose or scale may have changed: this transform or an ancestor was
  // moved, turned, scaled or given another parent. The same count means nothing changed between.
  std::uint64_t poseVersion() const;
  // A watched transform (id 0 or more) notes its id in its world's MovedTransforms whenever its
  // poseVersion moves on. The watcher reads the pose of each transform it is told of.
  int watchId() const { return watchId_; }
  void SetWatchId(int id) { watchId_ = id; }
  // Subtree stamps, for a pass that keeps what it learnt about a subtree between frames (the UI
  // layout). A change at a tracked transform, or at a child of one, moves on the stamp of that
  // transform and of every transform above it: its local position (from its parent up, as a
  // subtree's own root may move freely), its parent or place among its siblings, its active state,
  // its components, or a tracked component's own fields (NoteSubtreeChange). A root whose stamp
  // stayed has none of these changes below it.
  void SetTracked() { tracked_ = true; }
  std::uint64_t subtreeStamp() const { return subtreeStamp_; }
  void NoteSubtreeChange() {
    if (tracked_ || (parent_ && parent_->tracked_)) StampUpFrom(this);
  }
  mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  vec3 TransformPoint(vec3 local) const;
  vec3 InverseTransformPoint(vec3 world) const;
  vec3 TransformDirection(vec3 local) const { return rotation() * local; }
  vec3 InverseTransformDirection(vec3 world) const { return glm::inverse(rotation()) * world; }
  void LookAt(vec3 worldTarget, vec3 up = math::kUp);
  void Translate(vec3 worldDelta) { SetPosition(position() + worldDelta); }

  // Hierarchy. With worldPositionStays the object keeps its world pose; otherwise its local
  // values are kept under the new parent. A null parent makes it a root.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // null (not a crash) when out of range
  const TransformList& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  Transform& root();
  // Moves on whenever what a walk over this subtree meets may have changed: an object added,
  // removed, reordered or switched on or off in it, a component added, removed, enabled or
  // disabled in it. Poses do not count. The same count means the same objects and components.
  std::uint64_t treeVersion() const { return treeVersion_; }
  // Notes such a change here: this transform's count and every ancestor's move on.
  void NoteTreeChanged();

 private:
  friend class GameObject;
  friend class World;

  void MarkDirty();
  static void StampUpFrom(Transform* t);
  // Its place in the hierarchy changed: the subtree stamps and the parent's tree version hear of it.
  void NoteHierarchyChange();
  void DetachFromParent();
  TransformList& SiblingList();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  TransformList children_;
  vec3 localPosition_{0.0f};
  quat localRotation_ = math::Identity();
  vec3 localScale_{1.0f};
  mutable mat4 world_{1.0f};
  mutable bool dirty_ = true;
  std::uint64_t poseVersion_ = 0;  // counts the times it went dirty
  std::uint64_t treeVersion_ = 0;
  int watchId_ = -1;
  bool tracked_ = false;
  std::uint64_t subtreeStamp_ = 0;
};

}  // namespace engine

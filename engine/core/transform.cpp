/*
 * Keeps each transform's local pose and its place in the hierarchy, and derives world values from
 * them on demand. A local setter stores its value and marks the subtree dirty; localToWorldMatrix
 * later rebuilds the cached matrix, ancestors first. World setters convert through the parent and
 * end in the local setters. Hierarchy edits move the transform between sibling lists, the world's
 * roots serving as the list of parentless ones, and move the change counters on.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Transform::MarkDirty() {
  // A dirty node's subtree is already dirty: the walk stops there.
  if (dirty_) return;
  dirty_ = true;
  ++poseVersion_;
  // Setters clear dirty_ before calling, so a transform moved twice without a read between notes
  // its id twice.
  if (watchId_ >= 0) {
    if (MovedTransforms* moved = owner_->world().GetService<MovedTransforms>()) moved->ids.push_back(watchId_);
  }
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::StampUpFrom(Transform* t) {
  for (; t; t = t->parent_) ++t->subtreeStamp_;
}

void Transform::SetLocalPosition(vec3 p) {
  // Compares with the old position, so it must precede the assignment. Setting the same position
  // again moves no stamp.
  if (tracked_ && parent_ && parent_->tracked_ && p != localPosition_) StampUpFrom(parent_);
  localPosition_ = p;
  dirty_ = false;  // force the walk below even when this node was dirty
  MarkDirty();
}

void Transform::SetLocalRotation(quat q) {
  // Kept at unit length because rotation() multiplies these up the chain without normalizing
  // again.
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalScale(vec3 s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

const mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Scales, then turns, then moves: with scale 2, yaw 90 and position (5, 0, 0), the point (1,
    // 0, 0) becomes (2, 0, 0), (0, 0, -2) and finally (5, 0, -2).
    mat4 local = glm::translate(mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(mat4(1.0f), localScale_);
    // The recursion cleans the ancestors too, so no clean node is left below a dirty one; the
    // early stop in MarkDirty relies on that.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

std::uint64_t Transform::poseVersion() const {
  // Only a clean node hears of the next change above it (the dirty walk stops at dirty nodes).
  localToWorldMatrix();
  return poseVersion_;
}

vec3 Transform::position() const { return vec3(localToWorldMatrix()[3]); }

// Built from the quaternions because the matrix's axes also carry scale.
quat Transform::rotation() const {
  quat q = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

vec3 Transform::lossyScale() const {
  vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(vec3 p) {
  // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as local (2,
  // 0, 0).
  SetLocalPosition(parent_ ? vec3(glm::inverse(parent_->localToWorldMatrix()) * vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(vec3 p, quat q) {
  SetPosition(p);
  SetRotation(q);
}

vec3 Transform::TransformPoint(vec3 local) const { return vec3(localToWorldMatrix() * vec4(local, 1.0f)); }

vec3 Transform::InverseTransformPoint(vec3 world) const {
  return vec3(glm::inverse(localToWorldMatrix()) * vec4(world, 1.0f));
}

void Transform::LookAt(vec3 worldTarget, vec3 up) {
  vec3 d = worldTarget - position();
  // A target at this very position gives no direction; LookRotation would answer identity, so the
  // current rotation is kept instead.
  if (glm::dot(d, d) > 1e-12f) SetRotation(math::LookRotation(d, up));
}

TransformList& Transform::SiblingList() {
  return parent_ ? parent_->children_ : owner_->world().roots_;
}

void Transform::NoteTreeChanged() {
  for (Transform* t = this; t; t = t->parent_) ++t->treeVersion_;
}

void Transform::NoteHierarchyChange() {
  NoteSubtreeChange();
  // This subtree's own contents are unchanged, so the count moves on from the parent up.
  if (parent_) parent_->NoteTreeChanged();
}

// The counters and the sibling list are both reached through parent_, so it is cleared last.
// Afterwards the transform is in no list until the caller adds it to one.
void Transform::DetachFromParent() {
  NoteHierarchyChange();
  auto& list = SiblingList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Prevents a cycle, which would make the upward walks endless. IsChildOf is true for itself, so
  // self-parenting is refused too.
  if (parent && parent->IsChildOf(*this)) {
    owner_->world().log().Error("SetParent refused: '" + parent->gameObject().name() + "' is inside '" +
                                owner_->name() + "'");
    return;
  }
  // Read while the old parent chain is still in place.
  vec3 worldPos = position();
  quat worldRot = rotation();
  vec3 worldScale = lossyScale();

  DetachFromParent();
  parent_ = parent;
  SiblingList().push_back(this);
  NoteHierarchyChange();

  if (worldPositionStays) {
    vec3 parentScale = parent_ ? parent_->lossyScale() : vec3(1.0f);
    // World scale 6 under parent scale 2 gives local 3; on an axis where the parent's scale is 0
    // the world value is stored undivided.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
    dirty_ = false;
    MarkDirty();
    SetPosition(worldPos);
  } else {
    // The local values stay, but the cached world matrix still reflects the old parent.
    dirty_ = false;
    MarkDirty();
  }
  owner_->world().OnActiveChanged(*owner_);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const auto& list = const_cast<Transform*>(this)->SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  return static_cast<int>(it - list.begin());
}

// The index counts after removal: in A B C D, moving A to 2 leaves B C D and then gives B C A D.
void Transform::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  NoteHierarchyChange();
}

void Transform::SetAsLastSibling() {
  auto& list = SiblingList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
  NoteHierarchyChange();
}

// "Arm/Hand" takes the first child named Arm, then its first child named Hand. It does not try a
// second Arm if the first has no Hand. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_) {
      if (child->owner_->name() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace engine

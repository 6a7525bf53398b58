/*
 * Runs pooled tweens that move, turn or scale a transform, or feed a float to a setter. A create
 * call takes a free slot, records the start value and returns a handle, whose methods look the
 * slot up again through Find. Update advances the slots listed in active_ and writes eased values
 * through Apply. Finish retires a slot at once, but the slot becomes free again only at the end of
 * an Update pass, after active_ has dropped it.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <string>

#include "engine/core/transform.h"
#include "engine/platform/log.h"

namespace engine {

// --- handle ---------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  if (manager_) {
    if (auto* r = manager_->Find(index_, generation_)) r->ease = ease;
  }
  return *this;
}

// The delay counts from creation, because elapsed covers delay and motion together; changing it
// once the tween moves shifts its progress. Negative values become 0.
Tween& Tween::SetDelay(float seconds) {
  if (manager_) {
    if (auto* r = manager_->Find(index_, generation_)) r->delay = std::max(0.0f, seconds);
  }
  return *this;
}

Tween& Tween::OnComplete(Callback call) {
  if (manager_) {
    if (auto* r = manager_->Find(index_, generation_)) r->onComplete = std::move(call);
  }
  return *this;
}

void Tween::Kill(bool complete) {
  // Finish takes a bare index, so the generation has to be checked here; otherwise an old handle
  // could end the tween now using its slot.
  if (manager_ && manager_->Find(index_, generation_)) manager_->Finish(index_, complete);
}

void Tween::Pause() {
  if (manager_) {
    if (auto* r = manager_->Find(index_, generation_)) r->paused = true;
  }
}

void Tween::Play() {
  if (manager_) {
    if (auto* r = manager_->Find(index_, generation_)) r->paused = false;
  }
}

bool Tween::IsActive() const { return manager_ && manager_->Find(index_, generation_) != nullptr; }

bool Tween::IsPlaying() const {
  if (!manager_) return false;
  const auto* r = manager_->Find(index_, generation_);
  return r && !r->paused;
}

// --- manager --------------------------------------------------------------------------------

TweenManager::TweenManager(Log& log) : log_(log) { SetCapacity(kDefaultTweens); }

void TweenManager::SetCapacity(std::size_t tweens) {
  if (tweens <= records_.size()) return;
  std::size_t old = records_.size();
  // Growth may move the records, so Record pointers and references do not survive it. Handles do,
  // as they hold an index.
  records_.resize(tweens);
  free_.reserve(tweens);
  active_.reserve(tweens);
  retired_.reserve(tweens);
  for (std::size_t i = tweens; i-- > old;) free_.push_back(static_cast<std::uint32_t>(i));
}

TweenManager::Record* TweenManager::Find(std::uint32_t index, std::uint32_t generation) {
  if (index >= records_.size()) return nullptr;
  Record& r = records_[index];
  // Finish raises the generation: a handle made at generation 4 stops matching once the slot
  // reaches 5, even when the slot is active again.
  return r.active && r.generation == generation ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Find(std::uint32_t index, std::uint32_t generation) const {
  return const_cast<TweenManager*>(this)->Find(index, generation);
}

Tween TweenManager::Create(Kind kind, Object& target, float duration, Record*& out) {
  if (free_.empty()) {
    if (!warnedGrowth_) {
      log_.Warning("Tween pool full at " + std::to_string(records_.size()) + " tweens; growing it");
      warnedGrowth_ = true;
    }
    SetCapacity(records_.size() * 2);
  }
  std::uint32_t index = free_.back();
  free_.pop_back();
  Record& r = records_[index];
  // Kept across the reset below; a generation back at 0 could match handles of earlier tweens in
  // this slot.
  std::uint32_t generation = r.generation;
  r = Record{};
  r.generation = generation;
  r.active = true;
  r.kind = kind;
  r.target = Ref<Object>(&target);
  r.duration = std::max(0.0f, duration);
  active_.push_back(index);
  out = &r;
  return Tween(this, index, generation);
}

// The start is read at creation, not when a delay ends, so a delayed tween sets off from where the
// target stood at this call.
Tween TweenManager::Move(Transform& target, vec3 to, float duration) {
  Record* r;
  Tween t = Create(Kind::Move, target, duration, r);
  r->from = target.position();
  r->to = to;
  return t;
}

Tween TweenManager::LocalMove(Transform& target, vec3 to, float duration) {
  Record* r;
  Tween t = Create(Kind::LocalMove, target, duration, r);
  r->from = target.localPosition();
  r->to = to;
  return t;
}

Tween TweenManager::Rotate(Transform& target, vec3 eulerTo, float duration) {
  Record* r;
  Tween t = Create(Kind::Rotate, target, duration, r);
  r->qFrom = target.rotation();
  r->qTo = math::FromEuler(eulerTo);
  return t;
}

Tween TweenManager::LocalRotate(Transform& target, vec3 eulerTo, float duration) {
  Record* r;
  Tween t = Create(Kind::LocalRotate, target, duration, r);
  r->qFrom = target.localRotation();
  r->qTo = math::FromEuler(eulerTo);
  return t;
}

Tween TweenManager::Scale(Transform& target, vec3 to, float duration) {
  Record* r;
  Tween t = Create(Kind::Scale, target, duration, r);
  r->from = target.localScale();
  r->to = to;
  return t;
}

Tween TweenManager::Path(Transform& target, std::span<const vec3> points, float duration, bool local) {
  Record* r;
  Tween t = Create(local ? Kind::LocalPath : Kind::Path, target, duration, r);
  // path[0] holds the start, so at most 6 given points fill the 7 entries. With no points,
  // pathCount is 1 and the target stays at its start.
  std::size_t n = std::min(points.size(), kMaxPathPoints);
  if (n < points.size()) log_.Warning("Tween path cut to " + std::to_string(n) + " points");
  r->path[0] = local ? target.localPosition() : target.position();
  r->pathLength = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    r->path[i + 1] = points[i];
    r->pathLength += glm::length(r->path[i + 1] - r->path[i]);
  }
  r->pathCount = static_cast<std::uint8_t>(n + 1);
  return t;
}

Tween TweenManager::Float(Object& bindTo, float from, float to, float duration, FloatSetter set) {
  Record* r;
  Tween t = Create(Kind::Float, bindTo, duration, r);
  r->fFrom = from;
  r->fTo = to;
  r->set = std::move(set);
  return t;
}

int TweenManager::KillAll(const Object& target, bool complete) {
  int killed = 0;
  for (std::size_t i = 0; i < active_.size(); ++i) {
    std::uint32_t index = active_[i];
    Record& r = records_[index];
    if (r.active && r.target.get() == &target) {
      Finish(index, complete);
      ++killed;
    }
  }
  return killed;
}

void TweenManager::Apply(Record& r, float progress) {
  Object* object = r.target.get();
  if (r.kind == Kind::Float) {
    if (r.set) r.set(r.fFrom + (r.fTo - r.fFrom) * progress);
    return;
  }
  // The cast holds because the kinds other than Float are created from a Transform&. Callers check
  // first that the target is alive.
  auto& tr = static_cast<Transform&>(*object);
  switch (r.kind) {
    case Kind::Move: tr.SetPosition(glm::mix(r.from, r.to, progress)); break;
    case Kind::LocalMove: tr.SetLocalPosition(glm::mix(r.from, r.to, progress)); break;
    case Kind::Rotate: tr.SetRotation(glm::slerp(r.qFrom, r.qTo, progress)); break;
    case Kind::LocalRotate: tr.SetLocalRotation(glm::slerp(r.qFrom, r.qTo, progress)); break;
    case Kind::Scale: tr.SetLocalScale(glm::mix(r.from, r.to, progress)); break;
    case Kind::Path:
    case Kind::LocalPath: {
      // The last point is the default for when the loop runs out of segments. Segments of 3 and 2
      // give a length of 5; at progress 0.8 along is 4, the first segment takes 3, and the
      // remaining 1 of 2 lands halfway along the second. Requiring segment > 0 keeps repeated
      // points from dividing by zero.
      vec3 p = r.path[r.pathCount - 1];
      float along = progress * r.pathLength;
      for (int i = 1; i < r.pathCount; ++i) {
        float segment = glm::length(r.path[i] - r.path[i - 1]);
        if (along <= segment && segment > 0.0f) {
          p = glm::mix(r.path[i - 1], r.path[i], along / segment);
          break;
        }
        along -= segment;
      }
      if (r.kind == Kind::Path) {
        tr.SetPosition(p);
      } else {
        tr.SetLocalPosition(p);
      }
      break;
    }
    case Kind::Float: break;
  }
}

void TweenManager::Finish(std::uint32_t index, bool complete) {
  Record& r = records_[index];
  // A second call for the same slot must stop here, or its index would enter retired_, and later
  // free_, twice.
  if (!r.active) return;
  if (complete && r.target) Apply(r, 1.0f);
  // Moved out and called last: by then the handle reads as inactive, and the callback may create
  // tweens that grow the pool and leave r dangling.
  Callback done = std::move(r.onComplete);
  r.onComplete = nullptr;
  r.set = nullptr;
  r.target.Reset();
  r.active = false;
  ++r.generation;
  retired_.push_back(index);
  if (complete && done) done();
}

void TweenManager::Update(float dt) {
  // Tweens made by callbacks during this pass start moving next frame.
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t index = active_[i];
    Record& r = records_[index];
    if (!r.active) continue;
    // Tested before the pause, so a paused tween whose target is gone is retired too; its
    // onComplete does not run.
    if (!r.target) {
      Finish(index, false);
      continue;
    }
    if (r.paused) continue;
    r.elapsed += dt;
    if (r.elapsed < r.delay) continue;
    // With a delay of 0.5 and a duration of 2, an elapsed time of 1.5 gives t = 0.5. A duration of
    // 0 completes as soon as the delay has passed.
    float t = r.duration > 0.0f ? (r.elapsed - r.delay) / r.duration : 1.0f;
    if (t >= 1.0f) {
      Finish(index, true);
    } else {
      Apply(r, Evaluate(r.ease, t));
    }
  }
  // Slots must leave active_ before they enter free_; one reused while still listed would be
  // listed twice and advance twice per frame.
  std::erase_if(active_, [this](std::uint32_t index) { return !records_[index].active; });
  free_.insert(free_.end(), retired_.begin(), retired_.end());
  retired_.clear();
}

}  // namespace engine

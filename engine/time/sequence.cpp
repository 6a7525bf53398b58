/*
 * Runs coroutines from one wait to the next. Start resumes a new one at once and stores it only if
 * it stops at a wait; ResumeDue later resumes the stored ones whose frame and time targets are
 * reached. Both go through Step, which turns the requested wait into those targets. `executing_`
 * and `executingStopped_` let StopAll postpone destroying a stored coroutine that is running.
 */
#include "engine/time/sequence.h"

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

SequenceRunner::~SequenceRunner() {
  for (Entry& e : running_) e.handle.destroy();
}

bool SequenceRunner::Step(Entry& e, double now, std::int64_t frame) {
  auto& promise = e.handle.promise();
  promise.waitKind = Sequence::promise_type::WaitKind::None;
  // The previous values are saved and put back because a running sequence can start another, which
  // nests a second Step inside this one.
  Sequence::Handle outer = std::exchange(executing_, e.handle);
  bool outerStopped = std::exchange(executingStopped_, false);
  e.handle.resume();
  bool stopped = std::exchange(executingStopped_, outerStopped);
  executing_ = outer;
  if (stopped) {
    e.handle.destroy();
    e.handle = {};
    return false;
  }
  if (promise.error) std::rethrow_exception(std::exchange(promise.error, nullptr));
  if (e.handle.done()) return false;
  if (promise.waitKind == Sequence::promise_type::WaitKind::Frames) {
    // A wait of 0 frames is raised to 1, so it ends in the next frame at the earliest.
    e.resumeFrame = frame + std::max<std::int64_t>(1, static_cast<std::int64_t>(promise.waitAmount));
    e.resumeTime = now;
  } else {
    e.resumeFrame = frame + 1;
    e.resumeTime = now + promise.waitAmount;
  }
  return true;
}

void SequenceRunner::Start(Component& owner, Sequence sequence, double now, std::int64_t frame) {
  Sequence::Handle h = sequence.Release();
  if (!h) return;
  Entry e{Ref<Component>(owner), &owner, h};
  if (Step(e, now, frame)) {
    running_.push_back(e);
  } else if (e.handle) {
    e.handle.destroy();
  }
}

void SequenceRunner::StopAll(const Component& owner) {
  for (Entry& e : running_) {
    if (e.key != &owner || !e.handle) continue;
    if (e.handle == executing_) {
      executingStopped_ = true;  // cannot destroy a coroutine from inside itself
    } else {
      e.handle.destroy();
    }
    // Step works on a copy that still has the handle, so a self-stopped coroutine can be destroyed
    // there after this entry is cleared.
    e.handle = {};
  }
  // Erasing during ResumeDue would shift the entries it reaches by index.
  if (!resuming_) std::erase_if(running_, [](const Entry& e) { return !e.handle; });
}

void SequenceRunner::ResumeDue(double now, std::int64_t frame) {
  constexpr double kTolerance = 1e-9;
  // Sequences started while resuming join from the next frame.
  const std::size_t count = running_.size();
  resuming_ = true;
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = running_[i];
    if (!e.handle) continue;
    Component* owner = e.owner.get();
    // An inactive owner ends its sequences for good; they are not paused.
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      e.handle.destroy();
      e.handle = {};
      continue;
    }
    if (frame < e.resumeFrame || now + kTolerance < e.resumeTime) continue;
    Entry copy = e;  // the vector may grow while the coroutine runs
    bool alive = Step(copy, now, frame);
    Entry& again = running_[i];
    if (!again.handle) continue;  // stopped while it ran
    if (alive) {
      again = copy;
    } else {
      if (copy.handle) copy.handle.destroy();
      again.handle = {};
    }
  }
  resuming_ = false;
  std::erase_if(running_, [](const Entry& e) { return !e.handle; });
}

}  // namespace engine

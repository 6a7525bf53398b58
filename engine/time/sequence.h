#pragma once

#include "engine/compat/coroutine.h"
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;

// A timed sequence: a coroutine owned by a component.
//   Sequence Blink() { co_await Wait::Seconds(0.5f); ...; co_await Wait::Frames(1); }
//   StartSequence(Blink());
class Sequence {
 public:
  struct promise_type {
    enum class WaitKind { None, Frames, Seconds };
    WaitKind waitKind = WaitKind::None;
    double waitAmount = 0.0;  // as requested, turned into a target by the runner
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = compat::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

namespace Wait {

struct Frames {
  int count = 1;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().waitKind = Sequence::promise_type::WaitKind::Frames;
    h.promise().waitAmount = count;
  }
  void await_resume() const noexcept {}
};

struct Seconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().waitKind = Sequence::promise_type::WaitKind::Seconds;
    h.promise().waitAmount = seconds;
  }
  void await_resume() const noexcept {}
};

}  // namespace Wait

// Runs the sequences of every component. A wait of frames resumes that many frames later, a wait
// of seconds in the first frame whose game time has reached it (never the same frame).
class SequenceRunner {
 public:
  explicit SequenceRunner(std::size_t reserve = 200) { running_.reserve(reserve); }
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  void Start(Component& owner, Sequence sequence, double now, std::int64_t frame);
  void StopAll(const Component& owner);
  void ResumeDue(double now, std::int64_t frame);
  std::size_t running() const { return running_.size(); }
  void Reserve(std::size_t n) { running_.reserve(n); }

 private:
  struct Entry {
    Ref<Component> owner;
    const Component* key;  // identity only
    Sequence::Handle handle;
    std::int64_t resumeFrame = 0;
    double resumeTime = 0.0;
  };
  // Runs until the next wait; false when the sequence finished.
  bool Step(Entry& e, double now, std::int64_t frame);

  std::vector<Entry> running_;
  Sequence::Handle executing_;   // the coroutine being resumed right now
  bool executingStopped_ = false; // it asked to stop itself: destroy once it suspends
  bool resuming_ = false;         // inside ResumeDue: entries are nulled, not erased
};

}  // namespace engine

/*
 * Builds a callable in an inline buffer and reaches it through a table of functions made for its
 * type. The buffer and ops_ change together: ops_ is null exactly when no callable is held, and
 * calls, moves and destruction all rely on that.
 */
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// A move-only callable stored in a fixed buffer: callbacks that live in pools (tweens, delayed
// calls) never touch the heap. A capture that does not fit is a compile error, not an allocation.
template <class Signature, std::size_t Capacity = 48>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
 public:
  InplaceFunction() = default;
  InplaceFunction(std::nullptr_t) {}

  // Without the condition, this template could take another InplaceFunction of the same type and
  // try to wrap it instead of moving it.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InplaceFunction>>>
  InplaceFunction(F&& f) {  // NOLINT: implicit like std::function
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Fn) <= Capacity, "capture too large for InplaceFunction");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "capture over-aligned");
    ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
    ops_ = &OpsFor<Fn>;
  }

  // Being noexcept, a move ends the program if the capture's own move constructor throws.
  InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
  InplaceFunction& operator=(InplaceFunction&& other) noexcept {
    // On a self-move, Reset would destroy the very callable about to be taken.
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InplaceFunction(const InplaceFunction&) = delete;
  InplaceFunction& operator=(const InplaceFunction&) = delete;
  ~InplaceFunction() { Reset(); }

  InplaceFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  explicit operator bool() const { return ops_ != nullptr; }

  // Must not be called while empty, since ops_ is then null; test with operator bool first.
  R operator()(Args... args) { return ops_->invoke(storage_, std::forward<Args>(args)...); }

  void Reset() {
    if (ops_) {
      ops_->destroy(storage_);
      ops_ = nullptr;
    }
  }

 private:
  // There is one constant table per callable type, so each object carries just a pointer to it.
  struct Ops {
    R (*invoke)(void*, Args&&...);
    void (*move)(void* to, void* from);
    void (*destroy)(void*);
  };

  template <class Fn>
  static constexpr Ops OpsFor{
      [](void* s, Args&&... args) -> R { return (*static_cast<Fn*>(s))(std::forward<Args>(args)...); },
      [](void* to, void* from) { ::new (to) Fn(std::move(*static_cast<Fn*>(from))); },
      [](void* s) { static_cast<Fn*>(s)->~Fn(); }};

  // This object must be empty on entry, or its old callable would be overwritten without being
  // destroyed. The source still holds a moved-from callable, so Reset destroys that and leaves the
  // source empty.
  void MoveFrom(InplaceFunction& other) {
    if (!other.ops_) return;
    other.ops_->move(storage_, other.storage_);
    ops_ = other.ops_;
    other.Reset();
  }

  alignas(std::max_align_t) unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

using Callback = InplaceFunction<void()>;

}  // namespace engine

#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/block_pool.h"

namespace engine {

class Object;

// Shared by an object and every Ref to it; cleared when the object is destroyed, so a Ref
// reads null from then on even though the token outlives the object.
struct LifeToken {
  Object* object = nullptr;
};

// Base of everything a Ref can point at: game objects, transforms and components.
class Object {
 public:
  Object() : token_(std::allocate_shared<LifeToken>(PoolAllocator<LifeToken>(), LifeToken{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { token_->object = nullptr; }

  // Game objects and components come and go all the time: their memory is recycled. Each new
  // object gets a new token, so a Ref to the one that used the memory before stays null.
  static void* operator new(std::size_t bytes) { return BlockPool::Allocate(bytes); }
  static void operator delete(void* p, std::size_t bytes) noexcept { BlockPool::Free(p, bytes); }

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  // False from the moment the engine tears the object down.
  bool alive() const { return token_->object != nullptr; }

 protected:
  void Kill() { token_->object = nullptr; }

 private:
  std::shared_ptr<LifeToken> token_;
};

// A weak handle: reads as null once its object is destroyed. The only way game code keeps
// hold of an object, component or transform across frames.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : token_(object ? object->lifeToken() : nullptr) {}  // NOLINT
  Ref(T& object) : token_(object.lifeToken()) {}                       // NOLINT

  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : token_(other.token_) {}  // NOLINT

  T* get() const {
    return token_ && token_->object ? static_cast<T*>(token_->object) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // Identity, also for handles whose object is gone.
  bool operator==(const Ref& other) const { return token_ == other.token_; }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  void Reset() { token_.reset(); }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<LifeToken> token_;
};

// `from` as a `To` when it is one, else null: dynamic_cast's answer. Component lookups run in
// every frame's hot paths, so a final class is told by its exact type, one compare in place of
// dynamic_cast's walk up the hierarchy.
template <class To, class From>
To* ObjectCast(From* from) {
  if constexpr (std::is_final_v<To>) {
    return from && typeid(*from) == typeid(To) ? static_cast<To*>(from) : nullptr;
  } else {
    return dynamic_cast<To*>(from);
  }
}

// Turns a Ref of a base into a Ref of a derived class when the object is one (else null).
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
  return Ref<To>(ObjectCast<To>(from.get()));
}

}  // namespace engine

/*
 * Passes a component's requests on to its owner and its world, handing itself along so that the
 * scheduler and the sequences can tell whose work it is. Delayed calls and sequences are both
 * timed by the world's clock.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/world.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the world is told, so that code reacting to the change already reads the new state.
  enabled_ = enabled;
  owner_->transform().NoteTreeChanged();
  world().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && owner_->activeInHierarchy();
}

void Component::Invoke(std::string_view name, float delaySeconds, Callback call) {
  World& w = world();
  // The due time is absolute: a delay of 2 at time 10 gives 12.
  w.scheduler().Schedule(*this, name, w.time().time + delaySeconds, std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
  // The overload without a name hands the scheduler an empty one, so an empty name must not get
  // through here.
  if (!name.empty()) world().scheduler().Cancel(*this, name);
}

void Component::CancelInvoke() { world().scheduler().Cancel(*this, {}); }

bool Component::IsInvoking(std::string_view name) const { return world().scheduler().IsScheduled(*this, name); }

void Component::StartSequence(Sequence sequence) {
  World& w = world();
  w.sequences().Start(*this, std::move(sequence), w.time().time, w.time().frameCount);
}

void Component::StopAllSequences() { world().sequences().StopAll(*this); }

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  std::size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine

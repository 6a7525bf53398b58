#include "engine/ui/button.h"

#include "engine/core/field_writer.h"

namespace engine {

void UiEvent::AddListener(std::function<void()> listener) {
  if (listener) listeners_.push_back({std::move(listener), nullptr, false});
}

void UiEvent::AddListener(Component& owner, std::function<void()> listener) {
  if (listener) listeners_.push_back({std::move(listener), Ref<Component>(owner), true});
}

void UiEvent::Invoke() const {
  // By index, against the count at the start: a listener may add listeners or clear the list.
  const std::size_t count = listeners_.size();
  for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
    const Listener& l = listeners_[i];
    if (l.owned && !l.owner) continue;
    std::function<void()> call = l.call;  // the listener may clear the list while it runs
    call();
  }
}

void Button::DumpFields(FieldWriter& out) const {
  out.Bool("interactable", interactable);
  out.Int("listeners", static_cast<long long>(onClick.listenerCount()));
}

}  // namespace engine

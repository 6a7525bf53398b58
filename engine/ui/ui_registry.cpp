/*
 * Keeps one world's canvases and event systems in lists of weak entries free of duplicates, on a
 * registry that is created as a world service the first time it is asked for.
 */
#include "engine/ui/ui_registry.h"

#include <algorithm>
#include <memory>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  // Dead entries go first, so the lists do not grow as scenes come and go.
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.emplace_back(item);
}

}  // namespace

UiRegistry& UiRegistry::Of(World& world) {
  if (UiRegistry* r = world.GetService<UiRegistry>()) return *r;
  return world.SetService(std::make_unique<UiRegistry>());
}

void UiRegistry::AddCanvas(Canvas& canvas) {
  // A canvas enabled again keeps its old place in this list, but after RemoveEnabledCanvas it
  // joins the back of enabledCanvases.
  AddOnce(canvases, canvas);
  AddOnce(enabledCanvases, canvas);
}

void UiRegistry::RemoveEnabledCanvas(const Canvas& canvas) {
  std::erase_if(enabledCanvases, [&canvas](const Ref<Canvas>& r) { return !r || r.get() == &canvas; });
}

void UiRegistry::AddEventSystem(EventSystem& system) {
  AddOnce(eventSystems, system);
}

}  // namespace engine

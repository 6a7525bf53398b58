#pragma once

#include <vector>

#include "engine/core/object.h"

namespace engine {

class Canvas;
class EventSystem;
class World;

// Per-world bookkeeping of the UI, kept as a world service: the canvases that have been enabled
// (stale entries are skipped and pruned) and the event systems.
struct UiRegistry {
  std::vector<Ref<Canvas>> canvases;         // in the order first enabled (draw order ties keep it)
  std::vector<Ref<Canvas>> enabledCanvases;  // enabled on active objects now: what the sync visits
  std::vector<Ref<EventSystem>> eventSystems;

  static UiRegistry& Of(World& world);
  void AddCanvas(Canvas& canvas);
  void RemoveEnabledCanvas(const Canvas& canvas);
  void AddEventSystem(EventSystem& system);
};

}  // namespace engine

/*
 * Registers the obstacle with the world's NavSystem while enabled; disabling only looks the system
 * up, so leaving never creates one.
 */
#include "engine/nav/nav_obstacle.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace engine {

void NavObstacle::OnEnable() {
  NavSystem::Of(world()).Register(*this);
}

void NavObstacle::OnDisable() {
  if (NavSystem* nav = world().GetSystem<NavSystem>()) nav->Unregister(*this);
}

void NavObstacle::DumpFields(FieldWriter& out) const {
  out.Vec3("center", center);
  out.Vec3("size", size);
}

}  // namespace engine

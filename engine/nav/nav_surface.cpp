/*
 * Registers the floor with the world's NavSystem on enable, creating the system if needed, and
 * withdraws it on disable if one exists.
 */
#include "engine/nav/nav_surface.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"

namespace engine {

void NavSurface::OnEnable() {
  NavSystem::Of(world()).Register(*this);
}

void NavSurface::OnDisable() {
  if (NavSystem* nav = world().GetSystem<NavSystem>()) nav->Unregister(*this);
}

void NavSurface::DumpFields(FieldWriter& out) const {
  out.Vec3("center", center);
  out.Vec3("size", size);
}

}  // namespace engine

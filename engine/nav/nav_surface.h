#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_box.h"

namespace engine {

// Walkable floor for the navmesh: a box in its object's space whose top face is walked on. A
// size.y of 0 is a flat rectangle; a thick box is solid, so nothing walks under it. Registered
// while enabled and active; a change of place or size is taken up once it has held still for a
// few fixed steps (see NavSystem).
class NavSurface : public Component {
 public:
  vec3 center{0.0f};
  vec3 size{10.0f, 0.0f, 10.0f};

  NavBox WorldBox() const { return NavBox::FromTransform(transform(), center, size); }
  void DumpFields(FieldWriter& out) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_box.h"

namespace engine {

// A box in its object's space carved out of the navmesh while the component is enabled and
// active: agents keep NavSettings::agentRadius from its footprint. It cuts the floors within its
// height range (reaching an agent's height below its bottom). Enabled after the mesh is built, or
// moved, it is carved once it has held still for a few fixed steps; disabled or destroyed, the
// floor under it comes back at the next fixed step.
class NavObstacle : public Component {
 public:
  vec3 center{0.0f};
  vec3 size{1.0f, 1.0f, 1.0f};

  NavBox WorldBox() const { return NavBox::FromTransform(transform(), center, size); }
  void DumpFields(FieldWriter& out) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

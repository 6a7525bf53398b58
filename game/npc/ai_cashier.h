#pragma once

#include <string>

#include "game/npc/ai_normal.h"

namespace game {

// A hired cashier: walks in from the staff entrance to its post behind its desk and stays there,
// facing the shop. Serving does not depend on where it stands: its desk is told separately.
class AICashier final : public AINormal {
 public:
  static constexpr engine::vec3 kStaffEntry{29.0f, 0.0f, 40.0f};
  static constexpr engine::vec3 kEntryEuler{0.0f, 180.0f, 0.0f};

  engine::vec3 pos{0.0f};  // the post, world space

  std::string TypeName() const override { return "AICashier"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void Arrived() override;
};

}  // namespace game

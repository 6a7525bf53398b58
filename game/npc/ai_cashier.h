#pragma once

#include <string>

#include "game/npc/ai_normal.h"
#include "game/npc/ai_worker.h"

namespace game {

// A hired cashier: walks in from the staff entrance to its post behind its desk and stays there,
// facing the shop. Serving does not depend on where it stands: its desk is told separately.
class AICashier final : public AINormal {
 public:
  // Hired staff, like the workers.
  static constexpr engine::vec3 kStaffEntry = AIWorker::kEntryPoint;
  static constexpr engine::vec3 kEntryEuler = AIWorker::kEntryEuler;

  engine::vec3 pos{0.0f};  // the post, world space

  std::string TypeName() const override { return "AICashier"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  void Arrived() override;
};

}  // namespace game

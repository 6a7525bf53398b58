#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/core/economy.h"
#include "engine/core/object.h"
#include "game/core/frame_clock.h"

namespace engine {
class Transform;
}

namespace game {

// The customer spawner, one per level: keeps the shop filled up to the record's customer count.
// Child 1 holds the customers that have not yet left, child 2 the entry points where they appear
// and where they walk out; the spawner's template hands both over.
class AllCustomer final : public engine::Component {
 public:
  std::vector<std::string> cusPFs;  // customer templates, each with an AICus on its root
  engine::Ref<engine::Transform> container;
  engine::Ref<engine::Transform> entryPoints;

  static int historyNum;  // customers spawned since the app started
  static bool specilCus;  // a special customer is alive

  static void ResetStatics();

  // NormalData.cusNum, scaled by the economy's customer maximum; 0 before a record is loaded.
  int maxNum() const;
  // The customers that have not yet left.
  int cusNum() const;
  // A random entry point, or null when the spawner has none.
  engine::Transform* RandomEntryPoint() const;
  // The customers that have not yet left are its children; null in a faulty template.
  engine::Transform* Container() const;

  std::string TypeName() const override { return "AllCustomer"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Start() override;
  // Counted in frames (of a 60 Hz display), not physics steps.
  void Update() override;

 private:
  void Spawn();

  int interval = 0;  // 60 Hz frames since the shop was last full
  int maxInterval = Economy::kCustomerSpawnFrames;
  FrameClock sinceFull_;
  bool faultLogged_ = false;  // a missing container or template is told once
};

}  // namespace game

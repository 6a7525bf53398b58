#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class AIThief;
class PlayerMove;

// The catch zone inside the player's body (body child 2), shown only during a chase: once the
// chased thief comes within 3 units of it, the thief is caught.
class CatchThief final : public engine::Component {
 public:
  static constexpr float kCatchDistance = 3.0f;

  engine::Ref<AIThief> thiefTrans;  // the thief being chased
  bool come = false;                // a chase is running

  void ThiefCome(AIThief& thief);
  void ThiefEscape();
  void Catch();
  bool IsChasing(const AIThief& thief) const;

  std::string TypeName() const override { return "CatchThief"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void FixedUpdate() override;

 private:
  // The player's root: the zone's parent's parent.
  PlayerMove* Player() const;
};

}  // namespace game

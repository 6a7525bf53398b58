#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"

namespace game {

// The base of every non-player character: walks its object's navigation agent to a target and,
// in every physics step in which it stands within `checkRange` of it, faces `lookPos` and calls
// Arrived. Subclasses act only in Arrived and by calling SetTarPos.
class AINormal : public engine::Component {
 public:
  static constexpr float kStoppingDistance = 1.75f;
  // An agent standing still within this of both its stopping distance and checkRange has arrived
  // too: in a crowd it may come to rest a hair outside checkRange and would otherwise never arrive.
  static constexpr float kStopSlack = 0.1f;
  static constexpr float kStillSpeed = 0.1f;  // world units per second
  static constexpr float kLookAhead = 2.0f;       // along world +z from the target
  static constexpr float kReverseFactor = -3.0f;  // a reversed look point lies 6 behind instead
  static constexpr float kCarShift = 100.0f;      // along world +x while "Car" is set
  static constexpr std::string_view kWalk = "Walk";
  static constexpr std::string_view kCar = "Car";

  engine::Ref<engine::NavAgent> agent;
  engine::vec3 tarPos{0.0f};
  engine::vec3 lookPos{0.0f};
  bool collect = false;
  float checkRange = 1.75f;  // read afresh every step, so subclasses may change it at any time
  engine::Ref<engine::Animator> anm;
  bool final = false;  // the `reverse` of the last SetTarPos

  // Sends the character to `pos`; `reverse` makes it face world -z there instead of +z.
  void SetTarPos(engine::vec3 pos, bool reverse);

  // Called in every arrival step; guard repeated work in the override.
  virtual void Arrived() {}
  // Diagnostic: logs the target, where the agent stands and its remaining distance.
  virtual void TakeOver();

  bool waitingForPath() const { return waitNav; }

  std::string TypeName() const override { return "AINormal"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  // Subclasses that wake up too call this first: it takes the agent.
  void Awake() override;
  // The arrival rule; no subclass replaces it.
  void FixedUpdate() final;

 private:
  void SetWalk(bool walking);
  bool Near(const engine::NavAgent& nav) const;
  // Turns to lookPos about the vertical axis. A character standing where it stood at the last turn,
  // with the same look point and nothing turned since, keeps its pose: turning would give the same
  // turn and mark its whole subtree as moved.
  void FaceLookPos();

  bool waitNav = false;  // no arrival until the agent has once reported more than checkRange
  bool missingAgentLogged_ = false;
  // What the last turn to lookPos was worked out from, and the local turn it gave.
  bool faced_ = false;
  engine::vec3 facedFrom_{0.0f};
  engine::vec3 facedTarget_{0.0f};
  engine::quat facedParentTurn_ = engine::math::Identity();
  engine::quat facedTurn_ = engine::math::Identity();
};

}  // namespace game

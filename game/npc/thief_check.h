#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace game {

// The thief spawner, one per level. Once the second maker desk is paid (NormalData::thiefNum is
// 1), every 120 s of physics time a coin is tossed and, on heads, a thief walks in.
class ThiefCheck final : public engine::Component {
 public:
  static constexpr float kWindow = 120.0f;                       // seconds of physics time
  static constexpr engine::vec3 kPlacement{14.0f, 0.0f, 60.0f};  // until the thief's own start moves it
  static constexpr engine::Key kForceKey = engine::Key::T;       // developer key: a thief now

  std::string thiefPF;    // the thief template
  float lastTime = 0.0f;  // physics time the running window began; 0: none runs

  bool allow() const;
  // One thief under this object; null (logged) when the template is missing.
  engine::GameObject* InsThief();

  std::string TypeName() const override { return "ThiefCheck"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Update() override;
};

}  // namespace game

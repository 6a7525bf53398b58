#pragma once

#include "engine/core/component.h"

namespace game {

// An animation hook on the silkworms: the eating clip may call OnSpawnAnm as an event.
class Silkworm final : public engine::Component {
 public:
  static constexpr int kFrames = 3;

  void OnSpawnAnm() { nowNum = (nowNum + 1) % kFrames; }
  int frame() const { return nowNum; }

  std::string TypeName() const override { return "Silkworm"; }

 private:
  int nowNum = 0;
};

}  // namespace game

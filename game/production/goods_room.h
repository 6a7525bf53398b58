#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

// Sets aside, once the shop's stations and staff are in place, the memory of as many goods as the
// finished shop holds at once: a shop filling up with goods then asks the heap for nothing while
// it trades.
class GoodsRoom final : public engine::Component {
 public:
  // Starts after every other component of its sweep, so the stations built on start are in.
  static constexpr int kOrder = 1000;

  std::string goodsPF;  // the goods' template
  int held = 0;         // goods the finished shop holds at once, with a little to spare

  std::string TypeName() const override { return "GoodsRoom"; }

 protected:
  int ExecutionOrder() const override { return kOrder; }
  bool TakesFrameCalls() const override { return false; }
  void Start() override;
};

}  // namespace game

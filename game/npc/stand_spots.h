#pragma once

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

// The places of the customers waiting at one stand point, so that no two stand inside each other.
// The point itself comes first, then the spots beside it along the station's front, then rows
// further back, every second one set half a place aside so that those behind look between those in
// front.
// A customer keeps its spot from the moment it sets off for the point until it walks on.
class StandSpots {
 public:
  static constexpr float kSpacing = 1.8f;  // a bubble wide: neighbours stand clear and their bubbles side by side
  static constexpr int kPerRow = 3;        // a shelf's or a counter's front holds three

  // The spot of `who` at `point`: the one it already holds there, else the first free one. It
  // gives up any spot it held at another point. `reverse` is the facing of SetTarPos: the station
  // lies on -z of the point instead of +z, so the rows grow towards +z.
  engine::vec3 Claim(engine::vec3 point, bool reverse, engine::Component& who);
  void Release(engine::Component& who);

  // Where spot `index` of a point lies.
  static engine::vec3 SpotAt(engine::vec3 point, bool reverse, int index);

 private:
  struct Point {
    engine::vec3 at{0.0f};
    engine::PoolVector<engine::Ref<engine::Component>> holders;  // by spot; destroyed holders read empty
  };
  engine::PoolVector<Point> points_;  // from the pool: customers come and go all the time
};

}  // namespace game

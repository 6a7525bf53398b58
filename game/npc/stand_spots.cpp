/*
 * Hands out waiting places at a stand point and turns a holder's index in that point's list into a
 * world position. Claim and Release empty entries rather than erase them, so the indices, and with
 * them the places of those still waiting, never shift.
 */
#include "game/npc/stand_spots.h"

#include <algorithm>

namespace game {

namespace {

// Across the front, in units of kSpacing: the middle, then right and left of it.
constexpr float kColumns[StandSpots::kPerRow] = {0.0f, 1.0f, -1.0f};
constexpr float kOddRowShift = 0.5f;

}  // namespace

engine::vec3 StandSpots::SpotAt(engine::vec3 point, bool reverse, int index) {
  const int row = index / kPerRow;
  // Index 4 is row 1, column 1: across is 1.0 + 0.5, so the spot lies 2.7 along x and, without
  // reverse, 1.8 towards -z.
  const float across = kColumns[index % kPerRow] + (row % 2 == 1 ? kOddRowShift : 0.0f);
  const float back = reverse ? 1.0f : -1.0f;  // away from the station
  return point + engine::vec3(across * kSpacing, 0.0f, back * static_cast<float>(row) * kSpacing);
}

engine::vec3 StandSpots::Claim(engine::vec3 point, bool reverse, engine::Component& who) {
  Point* here = nullptr;
  for (Point& p : points_) {
    if (p.at == point) {
      here = &p;
      continue;
    }
    for (auto& holder : p.holders) {
      if (holder == &who) holder.Reset();
    }
  }
  if (!here) here = &points_.emplace_back(Point{point, {}});
  auto& holders = here->holders;
  auto spot = std::find(holders.begin(), holders.end(), &who);
  // A destroyed holder compares equal to null too, so its spot is reused before the list grows.
  if (spot == holders.end()) spot = std::find(holders.begin(), holders.end(), nullptr);
  if (spot == holders.end()) spot = holders.insert(holders.end(), engine::Ref<engine::Component>());
  *spot = &who;
  return SpotAt(point, reverse, static_cast<int>(spot - holders.begin()));
}

void StandSpots::Release(engine::Component& who) {
  for (Point& p : points_) {
    for (auto& holder : p.holders) {
      if (holder == &who) holder.Reset();
    }
  }
}

}  // namespace game

/*
 * Turns looks at the shop into joystick movement. Think settles the goal at intervals, and Act
 * steers towards it every frame, going through Destination for the extra steps a locked pad needs.
 * Both add to one list of spots to avoid, which Decide then passes over: Think when an errand
 * takes too long, Act when the walker is stuck. Their times must come from the same clock, as
 * deadlines set by one are tested by the other.
 */
#include "app/autoplay/autoplayer.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/player/player_move.h"

namespace app::autoplay {

using engine::vec2;
using engine::vec3;

namespace {
constexpr float kChaseReach = 0.5f;
constexpr float kMaxReach = 0.3f;
constexpr float kMinReach = 0.1f;

bool IsPad(Task task) {
  return task == Task::BuyPad || task == Task::SaveUp;
}
}  // namespace

Autoplayer::Autoplayer(std::uint64_t seed) : rng_(seed) {}

std::vector<vec3> Autoplayer::AvoidedSpots(double time) {
  std::erase_if(avoid_, [&](const Avoid& a) { return a.until <= time; });
  std::vector<vec3> spots;
  for (const Avoid& a : avoid_) spots.push_back(a.at);
  return spots;
}

void Autoplayer::SetGoal(const Goal& goal, double time) {
  // A goal of the same task less than 0.75 away on the ground is the same errand, so its give-up
  // clock and step-off progress carry on. Going from SaveUp to BuyPad on one pad counts as a new
  // errand.
  const bool same = goal.task == goal_.task && glm::length(vec2(goal.area.centre.x - goal_.area.centre.x,
                                                                goal.area.centre.z - goal_.area.centre.z)) < 0.75f;
  if (!same) {
    goalSince_ = time;
    stepOn_ = StepOn::None;
  }
  // Stored even for the same errand, to take over a changed lock or a target that has moved.
  goal_ = goal;
}

void Autoplayer::Think(const ShopView& view, double time) {
  nextLook_ = time + kLookSeconds;
  showcase_ = view.player && view.player->showcase;
  const Goal next = Decide(view, rng_, AvoidedSpots(time));
  const std::optional<Goal> current = Refresh(goal_, view);
  if (!current || Interrupts(next, *current)) {
    SetGoal(next, time);
  } else {
    SetGoal(*current, time);
  }
  // An errand that never ends (a station that will not take, a spot it cannot stand on) is left
  // for a while; waiting is allowed to last.
  if (goal_.task != Task::Wait && goal_.task != Task::ChaseThief && time - goalSince_ > kGiveUpSeconds) {
    // Added before deciding again, so the new choice skips this spot. An errand begun at 100 s and
    // dropped at 130.25 s keeps its spot out until 140.25 s.
    avoid_.push_back({goal_.area.centre, time + kAvoidSeconds});
    SetGoal(Decide(view, rng_, AvoidedSpots(time)), time);
  }
}

void Autoplayer::NewLevel(engine::World& world, double time) {
  thumb_.Apply(world, std::nullopt);
  goal_ = Goal{};
  // A default Goal claims to have a spot; clearing this keeps the thumb at rest until the next
  // Think.
  goal_.hasSpot = false;
  goalSince_ = time;
  showcase_ = false;
  nextLook_ = time;
  // The step-off time needs no reset: it is written before Returning, the one state that reads it.
  stepOn_ = StepOn::None;
  avoid_.clear();
  walker_ = Walker{};
}

std::optional<vec3> Autoplayer::Destination(vec3 at, double time) {
  const Area& area = goal_.area;
  // A step-off already under way is finished even if the pad unlocks meanwhile.
  if (!IsPad(goal_.task) || (!goal_.locked && stepOn_ == StepOn::None)) return area.centre;
  // A locked pad takes coins again only after the player has stepped off and back on.
  switch (stepOn_) {
    case StepOn::None:
      if (!area.Contains(at)) return area.centre;
      stepOn_ = StepOn::Leaving;
      [[fallthrough]];
    case StepOn::Leaving: {
      if (!area.Contains(at, -kStepOff * 0.5f)) {
        stepOn_ = StepOn::Returning;
        steppedOffAt_ = time;
        return std::nullopt;
      }
      vec2 out(at.x - area.centre.x, at.z - area.centre.z);
      // At the very centre there is no direction to leave by, and normalising a zero vector would
      // give NaN, so +x is taken.
      out = glm::length(out) > 1e-3f ? glm::normalize(out) : vec2(1.0f, 0.0f);
      // Half sizes of 0.5 and 1.0 give a target 1.0 + 1.2 = 2.2 from the centre, outside the pad
      // in any direction.
      const float edge = std::max(area.halfSize.x, area.halfSize.y) + kStepOff;
      return area.centre + vec3(out.x, 0.0f, out.y) * edge;
    }
    case StepOn::Returning:
      if (time - steppedOffAt_ < kStepOnAfter) return std::nullopt;
      if (area.Contains(at) && !goal_.locked) stepOn_ = StepOn::None;
      // Still locked after coming back: the next frame starts another round of stepping off.
      if (area.Contains(at) && goal_.locked) stepOn_ = StepOn::Leaving;
      return area.centre;
  }
  return area.centre;
}

void Autoplayer::Act(engine::World& world, double time) {
  game::PlayerMove* player = game::PlayerMove::playerMove.get();
  // While the camera is away showing something, the thumb rests, unless a thief is getting away.
  const bool rest = !player || (showcase_ && goal_.task != Task::ChaseThief) || !goal_.hasSpot;
  if (rest) {
    thumb_.Apply(world, std::nullopt);
    return;
  }
  const vec3 at = player->transform().position();
  const std::optional<vec3> destination = Destination(at, time);
  if (!destination) {
    thumb_.Apply(world, std::nullopt);
    return;
  }
  // A fixed goal is reached within half its shorter half size, kept between 0.1 and 0.3: 0.35
  // gives 0.175, and 1.0 gives 0.3 instead of 0.5.
  const float reach =
      goal_.moving ? kChaseReach
                   : std::clamp(std::min(goal_.area.halfSize.x, goal_.area.halfSize.y) * 0.5f, kMinReach, kMaxReach);
  walker_.SetTarget(*destination, reach, goal_.moving);
  std::optional<vec2> push = walker_.Steer(world, at, player->moveSpeed(), time);
  if (walker_.stuck()) {
    avoid_.push_back({goal_.area.centre, time + kAvoidSeconds});
    goal_ = Goal{};
    goal_.hasSpot = false;
    // Makes a look due at once instead of waiting out the interval; the thumb is lifted until
    // then.
    nextLook_ = time;
    push.reset();
  }
  thumb_.Apply(world, push);
}

}  // namespace app::autoplay

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/engine/nav/nav_scene.h"

using engine::NavAgent;
using engine::vec2;
using engine::vec3;
using nav_scene::Flat;
using nav_scene::Scene;

namespace {

// A stopping distance of 0 brings an agent to rest this close to its goal.
constexpr float kArrived = 0.05f;

// Steps until the agent has stood still for a while (or `maxSteps` pass); returns the steps run.
int WalkUntilStill(Scene& s, NavAgent& agent, int maxSteps) {
  int still = 0;
  for (int i = 1; i <= maxSteps; ++i) {
    s.Steps(1);
    still = glm::length(agent.velocity()) < 1e-3f && !agent.pathPending() ? still + 1 : 0;
    if (still >= 10) return i;
  }
  return maxSteps;
}

TEST(NavAgent, WalksAroundABoxToTheFarSideWithoutEnteringItsFootprint) {
  Scene s;
  s.Floor(vec3(0.0f), 30.0f, 30.0f);
  s.Box(vec3(0.0f), vec2(6.0f, 2.0f));
  NavAgent* agent = s.Agent(vec3(0.5f, 0.0f, -8.0f));
  agent->speed = 4.5f;
  agent->stoppingDistance = 0.2f;
  const vec3 target(-0.5f, 0.0f, 8.0f);
  ASSERT_TRUE(agent->SetDestination(target));

  float closest = 1e9f;
  float walked = 0.0f;
  vec3 last = agent->transform().position();
  for (int i = 0; i < 600; ++i) {
    s.Steps(1);
    vec3 p = agent->transform().position();
    walked += Flat(p, last);
    last = p;
    closest = std::min(closest, nav_scene::DistanceToRect(p, vec2(0.0f), vec2(3.0f, 1.0f)));
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
  }
  // Its centre keeps about an agent radius from the box (the mesh is cut in cells of 0.3).
  EXPECT_GT(closest, 0.5f - 0.3f);
  EXPECT_LE(Flat(agent->transform().position(), target), 0.2f + 0.05f);
  EXPECT_LE(agent->remainingDistance(), 0.2f);
  EXPECT_GT(walked, Flat(vec3(0.5f, 0.0f, -8.0f), target) + 1.0f);  // it went round, not through
}

TEST(NavAgent, RemainingDistanceIsThePathLengthAndShrinksToTheStoppingDistance) {
  Scene s;
  s.Floor(vec3(0.0f), 30.0f, 30.0f);
  s.Box(vec3(0.0f), vec2(6.0f, 2.0f));
  NavAgent* agent = s.Agent(vec3(0.0f, 0.0f, -8.0f));
  agent->stoppingDistance = 1.75f;
  const vec3 target(0.0f, 0.0f, 8.0f);
  ASSERT_TRUE(agent->SetDestination(target));
  EXPECT_TRUE(agent->pathPending());
  EXPECT_EQ(agent->remainingDistance(), 0.0f);

  const float planned = s.nav().CalculatePath(vec3(0.0f, 0.0f, -8.0f), target).Length();
  s.Steps(1);
  ASSERT_FALSE(agent->pathPending());
  ASSERT_TRUE(agent->hasPath());
  // Along the path round the box, not the straight line (16) through it: at least the shortest
  // way round its widened corners, and no longer than the planned path.
  const float shortestRound = 2.0f * std::sqrt(3.5f * 3.5f + 6.5f * 6.5f) + 3.0f;
  EXPECT_GT(agent->remainingDistance(), shortestRound - 0.3f);
  EXPECT_LT(agent->remainingDistance(), planned + 0.05f);

  std::vector<float> readings{agent->remainingDistance()};
  for (int i = 0; i < 500; ++i) {
    s.Steps(1);
    readings.push_back(agent->remainingDistance());
    // Steps along the path shrink it; the agent never walks away from its goal.
    EXPECT_LE(readings.back(), readings[readings.size() - 2] + 1e-3f) << "step " << i;
  }
  EXPECT_LE(readings.back(), 1.75f);
  EXPECT_GT(readings.back(), 1.75f - 0.3f);  // it braked to a stop near the stopping distance
  EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
  EXPECT_NEAR(Flat(agent->transform().position(), target), readings.back(), 1e-2f);
}

// A stopped agent stands within its stopping distance, and not far short of it, whatever its speed.
struct Stopping {
  float stoppingDistance;
  float speed;
  float acceleration;
};

void PrintTo(const Stopping& c, std::ostream* out) {
  *out << "stop " << c.stoppingDistance << " speed " << c.speed << " accel " << c.acceleration;
}

class NavStoppingDistance : public testing::TestWithParam<Stopping> {};

TEST_P(NavStoppingDistance, AgentComesToRestWithinItOfTheDestination) {
  const Stopping& c = GetParam();
  Scene s;
  s.Floor(vec3(0.0f), 40.0f, 40.0f);
  NavAgent* agent = s.Agent(vec3(-12.0f, 0.0f, 0.0f));
  agent->stoppingDistance = c.stoppingDistance;
  agent->speed = c.speed;
  agent->acceleration = c.acceleration;
  const vec3 target(12.0f, 0.0f, 3.0f);
  ASSERT_TRUE(agent->SetDestination(target));
  WalkUntilStill(s, *agent, 1500);
  float d = Flat(agent->transform().position(), target);
  // At or below, never just above: a caller comparing the distance with the stopping distance
  // must see the agent arrive.
  EXPECT_LE(agent->remainingDistance(), std::max(c.stoppingDistance, 0.02f));
  EXPECT_LE(d, c.stoppingDistance + 0.05f);
  EXPECT_GE(d, c.stoppingDistance - 0.35f);
  EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, NavStoppingDistance,
                         testing::Values(Stopping{0.0f, 3.5f, 8.0f}, Stopping{0.5f, 3.5f, 8.0f},
                                         Stopping{1.75f, 4.5f, 8.0f}, Stopping{3.0f, 6.75f, 8.0f},
                                         Stopping{1.75f, 8.0f, 30.0f}));

// Whether the agent stood or was walking far away, a new target within the stopping distance
// never reads more than the stopping distance: no stale long path shows through.
class NavNearTarget : public testing::TestWithParam<bool> {};

TEST_P(NavNearTarget, NeverReportsMoreThanTheStoppingDistance) {
  const bool walkingFirst = GetParam();
  Scene s;
  s.Floor(vec3(0.0f), 40.0f, 40.0f);
  NavAgent* agent = s.Agent(vec3(0.0f));
  agent->stoppingDistance = 1.75f;
  if (walkingFirst) {
    ASSERT_TRUE(agent->SetDestination(vec3(15.0f, 0.0f, 15.0f)));
    s.Steps(40);
    ASSERT_GT(agent->remainingDistance(), 10.0f);
  }
  vec3 here = agent->transform().position();
  ASSERT_TRUE(agent->SetDestination(here + vec3(1.0f, 0.0f, 0.5f)));
  for (int i = 0; i < 150; ++i) {
    EXPECT_LE(agent->remainingDistance(), 1.75f) << "step " << i;
    s.Steps(1);
  }
  EXPECT_LE(agent->remainingDistance(), 1.75f);
  EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
  if (!walkingFirst) {
    EXPECT_LT(Flat(agent->transform().position(), here), 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(FromRestAndOnTheMove, NavNearTarget, testing::Bool());

// How the game's characters read their agent in every fixed step: a goal counts as reached once
// the remaining distance has been above the arrival range since the goal was set, then at or below it.
class ArrivalWatcher : public engine::Component {
 public:
  float range = 1.75f;
  int arrivals = 0;
  int firstArrivalStep = -1;
  int steps = 0;

  void GoTo(vec3 target) {
    waiting_ = true;
    arrivals = 0;
    firstArrivalStep = -1;
    steps = 0;
    GetComponent<NavAgent>()->SetDestination(target);
  }

 protected:
  void FixedUpdate() override {
    ++steps;
    float d = GetComponent<NavAgent>()->remainingDistance();
    if (d > range) {
      waiting_ = false;
    } else if (!waiting_) {
      if (arrivals++ == 0) firstArrivalStep = steps;
    }
  }

 private:
  bool waiting_ = false;
};

TEST(NavAgent, CharactersWatchingTheRemainingDistanceArriveOnlyAfterWalking) {
  Scene s;
  s.Floor(vec3(0.0f), 40.0f, 40.0f);
  NavAgent* agent = s.Agent(vec3(-10.0f, 0.0f, 0.0f));
  agent->stoppingDistance = 1.75f;
  auto* watcher = agent->gameObject().AddComponent<ArrivalWatcher>();
  s.Steps(1);

  watcher->GoTo(vec3(10.0f, 0.0f, 0.0f));
  s.Steps(400);
  ASSERT_GT(watcher->arrivals, 0);
  // It arrived where it stopped, within range, and counts every step it stands there.
  EXPECT_GT(watcher->firstArrivalStep, 100);
  EXPECT_EQ(watcher->arrivals, watcher->steps - watcher->firstArrivalStep + 1);
  EXPECT_LE(Flat(agent->transform().position(), vec3(10.0f, 0.0f, 0.0f)), 1.75f);

  // A new goal a step away, set while standing at the old one: never an arrival.
  watcher->GoTo(agent->transform().position() + vec3(0.0f, 0.0f, 1.0f));
  s.Steps(200);
  EXPECT_EQ(watcher->arrivals, 0);
}

TEST(NavAgent, TurnsTowardItsVelocityAtItsAngularSpeed) {
  Scene s;
  s.Floor(vec3(0.0f), 40.0f, 40.0f);
  NavAgent* agent = s.Agent(vec3(0.0f));
  agent->angularSpeed = 90.0f;
  engine::Transform& t = agent->transform();
  ASSERT_TRUE(agent->SetDestination(vec3(15.0f, 0.0f, 0.0f)));  // +x: a quarter turn from facing +z
  float lastYaw = t.eulerAngles().y;
  for (int i = 0; i < 60; ++i) {
    s.Steps(1);
    float yaw = t.eulerAngles().y;
    EXPECT_LE(yaw - lastYaw, 90.0f * nav_scene::kStep + 1e-2f);
    EXPECT_GE(yaw, lastYaw - 1e-3f);  // positive yaw turns +z toward +x
    lastYaw = yaw;
  }
  EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1.0f);
  EXPECT_NEAR(t.eulerAngles().x, 0.0f, 1e-3f);
}

TEST(NavAgent, StopHaltsItOnItsPathAndResumeCarriesOn) {
  Scene s;
  s.Floor(vec3(0.0f), 40.0f, 40.0f);
  NavAgent* agent = s.Agent(vec3(-15.0f, 0.0f, 0.0f));
  const vec3 target(15.0f, 0.0f, 0.0f);
  ASSERT_TRUE(agent->SetDestination(target));
  s.Steps(50);
  agent->Stop();
  EXPECT_TRUE(agent->isStopped());
  WalkUntilStill(s, *agent, 200);
  vec3 held = agent->transform().position();
  float remaining = agent->remainingDistance();
  s.Steps(50);
  EXPECT_LT(Flat(agent->transform().position(), held), 1e-3f);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->remainingDistance(), remaining, 1e-3f);
  EXPECT_GT(remaining, 10.0f);

  agent->Resume();
  WalkUntilStill(s, *agent, 1000);
  EXPECT_LT(Flat(agent->transform().position(), target), kArrived);
}

TEST(NavAgent, WarpPlacesItOnTheNearestWalkablePointWithoutAPath) {
  Scene s;
  s.Floor(vec3(0.0f), 30.0f, 30.0f);
  s.Box(vec3(0.0f), vec2(4.0f, 4.0f));
  NavAgent* agent = s.Agent(vec3(-10.0f, 0.0f, 0.0f));
  ASSERT_TRUE(agent->SetDestination(vec3(10.0f, 0.0f, 0.0f)));
  s.Steps(5);

  ASSERT_TRUE(agent->Warp(vec3(5.0f, 0.7f, 5.0f)));
  EXPECT_EQ(agent->transform().position(), vec3(5.0f, 0.0f, 5.0f));
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
  s.Steps(20);
  EXPECT_LT(Flat(agent->transform().position(), vec3(5.0f, 0.0f, 5.0f)), 1e-3f);

  // Into the box: it lands on the box's edge, an agent radius out.
  ASSERT_TRUE(agent->Warp(vec3(1.0f, 0.0f, 0.5f)));
  vec3 p = agent->transform().position();
  EXPECT_NEAR(p.x, 2.5f, 0.3f);
  EXPECT_NEAR(p.z, 0.5f, 0.3f);
}

TEST(NavAgent, ObjectMovedByOtherCodeWalksOnFromWhereItWasPut) {
  Scene s;
  s.Floor(vec3(0.0f), 40.0f, 40.0f);
  NavAgent* agent = s.Agent(vec3(0.0f));
  const vec3 target(0.0f, 0.0f, 15.0f);
  // A spawner places its character after the components are added.
  agent->transform().SetPosition(vec3(-12.0f, 0.0f, -12.0f));
  ASSERT_TRUE(agent->SetDestination(target));
  s.Steps(1);
  EXPECT_GT(agent->remainingDistance(), 28.0f);
  EXPECT_LT(Flat(agent->transform().position(), vec3(-12.0f, 0.0f, -12.0f)), 0.1f);

  s.Steps(30);
  agent->transform().SetPosition(vec3(10.0f, 0.0f, 0.0f));
  s.Steps(1);
  EXPECT_LT(Flat(agent->transform().position(), vec3(10.0f, 0.0f, 0.0f)), 0.1f);
  WalkUntilStill(s, *agent, 1000);
  EXPECT_LT(Flat(agent->transform().position(), target), kArrived);
}

TEST(NavAgent, DeactivatedAgentStopsAndReentersWhereItStandsWithoutAPath) {
  Scene s;
  s.Floor(vec3(0.0f), 40.0f, 40.0f);
  NavAgent* walker = s.Agent(vec3(-15.0f, 0.0f, 0.0f));
  ASSERT_TRUE(walker->SetDestination(vec3(15.0f, 0.0f, 0.0f)));
  s.Steps(40);
  vec3 held = walker->transform().position();
  ASSERT_GT(Flat(held, vec3(-15.0f, 0.0f, 0.0f)), 2.0f);

  walker->gameObject().SetActive(false);
  s.Steps(60);
  EXPECT_EQ(walker->transform().position(), held);

  walker->gameObject().SetActive(true);
  s.Steps(30);
  EXPECT_LT(Flat(walker->transform().position(), held), 1e-3f);
  EXPECT_FALSE(walker->hasPath());
  EXPECT_EQ(walker->remainingDistance(), 0.0f);

  ASSERT_TRUE(walker->SetDestination(vec3(0.0f, 0.0f, 10.0f)));
  WalkUntilStill(s, *walker, 1000);
  EXPECT_LT(Flat(walker->transform().position(), vec3(0.0f, 0.0f, 10.0f)), kArrived);
}

TEST(NavAgent, DestroyedAgentLeavesTheCrowdAndTheOthersWalkOn) {
  Scene s;
  s.Floor(vec3(0.0f), 40.0f, 40.0f);
  NavAgent* doomed = s.Agent(vec3(-10.0f, 0.0f, 1.0f));
  NavAgent* other = s.Agent(vec3(-10.0f, 0.0f, -1.0f));
  ASSERT_TRUE(doomed->SetDestination(vec3(10.0f, 0.0f, 1.0f)));
  ASSERT_TRUE(other->SetDestination(vec3(10.0f, 0.0f, -1.0f)));
  s.Steps(20);
  s.world.Destroy(&doomed->gameObject());
  WalkUntilStill(s, *other, 1000);
  EXPECT_LT(Flat(other->transform().position(), vec3(10.0f, 0.0f, -1.0f)), kArrived);
  // Its slot is free for a newcomer.
  NavAgent* next = s.Agent(vec3(0.0f, 0.0f, 5.0f));
  ASSERT_TRUE(next->SetDestination(vec3(0.0f, 0.0f, 12.0f)));
  WalkUntilStill(s, *next, 1000);
  EXPECT_LT(Flat(next->transform().position(), vec3(0.0f, 0.0f, 12.0f)), kArrived);
}

// A desk built by an unlock pad right across a corridor an agent is walking. With the desk just
// past a tile edge, the dead end lies in a tile the desk never touches, so nothing about that
// tile changes when the desk goes away.
class NavDeskAcrossTheWay : public testing::TestWithParam<bool> {};

TEST_P(NavDeskAcrossTheWay, HoldsTheAgentUpUntilItIsTakenAway) {
  const bool atTileEdge = GetParam();
  Scene s;
  s.Floor(vec3(0.0f), 4.0f, 40.0f);
  const engine::NavSettings& settings = s.nav().settings();
  const float originZ = std::floor(-20.0f / settings.cellSize) * settings.cellSize;
  const float edge = originZ + static_cast<float>(settings.tileSize) * settings.cellSize;
  const float deskZ = atTileEdge ? edge + settings.agentRadius + 0.5f + 0.01f : edge + 6.0f;
  NavAgent* agent = s.Agent(vec3(0.0f, 0.0f, -15.0f));
  const vec3 target(0.0f, 0.0f, 15.0f);
  ASSERT_TRUE(agent->SetDestination(target));
  s.Steps(30);
  engine::NavObstacle* desk = s.Box(vec3(0.0f, 0.0f, deskZ), vec2(6.0f, 1.0f));
  float furthest = -1e9f;
  for (int i = 0; i < 800; ++i) {
    s.Steps(1);
    furthest = std::max(furthest, agent->transform().position().z);
  }
  const float deskNear = deskZ - 0.5f;
  EXPECT_LT(furthest, deskNear - 0.25f);
  // It walks up to the desk, not to some point short of it.
  EXPECT_GT(agent->transform().position().z, deskNear - settings.agentRadius - 0.5f);
  EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
  EXPECT_LT(agent->pathEndPosition().z, deskNear);
  EXPECT_EQ(agent->destination(), target);

  desk->gameObject().SetActive(false);
  WalkUntilStill(s, *agent, 1000);
  EXPECT_LT(Flat(agent->transform().position(), target), kArrived);
}

INSTANTIATE_TEST_SUITE_P(AtATileEdgeOrInsideATile, NavDeskAcrossTheWay, testing::Bool());

TEST(NavAgent, SetDestinationFailsOffTheMeshAndKeepsThePreviousPath) {
  Scene s;
  s.Floor(vec3(0.0f), 20.0f, 20.0f);
  NavAgent* agent = s.Agent(vec3(0.0f));
  ASSERT_TRUE(agent->SetDestination(vec3(5.0f, 0.0f, 0.0f)));
  s.Steps(2);
  EXPECT_FALSE(agent->SetDestination(vec3(60.0f, 0.0f, 0.0f)));
  EXPECT_EQ(agent->destination(), vec3(5.0f, 0.0f, 0.0f));
  EXPECT_TRUE(agent->hasPath());

  NavAgent* stray = s.Agent(vec3(80.0f, 0.0f, 0.0f));
  s.Steps(1);
  EXPECT_FALSE(stray->isOnNavMesh());
  EXPECT_FALSE(stray->SetDestination(vec3(0.0f)));
  EXPECT_EQ(stray->transform().position(), vec3(80.0f, 0.0f, 0.0f));
}

}  // namespace

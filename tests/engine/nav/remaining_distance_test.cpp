#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/engine/nav/nav_scene.h"

// The remaining distance is measured when it is read. Reading it (or not) must change nothing an
// agent does, and a value read late must be the one the last step left, whatever happened to the
// mesh in between.

using engine::NavAgent;
using engine::vec2;
using engine::vec3;
using nav_scene::Scene;

namespace {

struct Walk {
  const char* name;
  float speed;
  float acceleration;  // a low one brakes from far away
  float stoppingDistance;
  bool aroundABox;
};

void PrintTo(const Walk& w, std::ostream* out) {
  *out << w.name;
}

// One agent walking 24 units, with an obstacle in the way or not.
NavAgent* WalkingAgent(Scene& s, const Walk& w) {
  s.Floor(vec3(0.0f), 30.0f, 30.0f);
  if (w.aroundABox) s.Box(vec3(0.0f), vec2(8.0f, 2.0f));
  NavAgent* agent = s.Agent(vec3(0.0f, 0.0f, -12.0f));
  agent->speed = w.speed;
  agent->acceleration = w.acceleration;
  agent->stoppingDistance = w.stoppingDistance;
  return agent;
}

class NavDistanceRead : public testing::TestWithParam<Walk> {};

TEST_P(NavDistanceRead, ReadingItEveryStepOrNeverWalksTheSameWay) {
  Scene reader;
  Scene ignorer;
  NavAgent* read = WalkingAgent(reader, GetParam());
  NavAgent* unread = WalkingAgent(ignorer, GetParam());
  ASSERT_TRUE(read->SetDestination(vec3(0.0f, 0.0f, 12.0f)));
  ASSERT_TRUE(unread->SetDestination(vec3(0.0f, 0.0f, 12.0f)));
  float last = 0.0f;
  for (int i = 0; i < 600; ++i) {
    reader.Steps(1);
    ignorer.Steps(1);
    last = read->remainingDistance();
    ASSERT_EQ(read->transform().position(), unread->transform().position()) << "step " << i;
    ASSERT_EQ(read->velocity(), unread->velocity()) << "step " << i;
  }
  // Both came to rest at the stopping distance, and both report it.
  EXPECT_LE(last, std::max(GetParam().stoppingDistance, 0.02f) + 1e-3f);
  EXPECT_EQ(unread->remainingDistance(), last);
}

INSTANTIATE_TEST_SUITE_P(Walks, NavDistanceRead,
                         testing::Values(Walk{"straight", 3.5f, 8.0f, 0.0f, false},
                                         Walk{"round a box", 3.5f, 8.0f, 1.75f, true},
                                         Walk{"slow to brake", 6.0f, 1.0f, 0.0f, false},
                                         Walk{"slow to brake round a box", 6.0f, 1.5f, 3.0f, true}));

TEST(NavDistanceRead, AgentNeverSeenNearItsEndStillBrakesFromItsBrakingDistance) {
  // Braking from 4 units/s at 1 unit/s^2 takes 8 units; an agent left unread must start it there.
  Scene s;
  s.Floor(vec3(0.0f), 4.0f, 40.0f);
  NavAgent* agent = s.Agent(vec3(0.0f, 0.0f, -18.0f));
  agent->speed = 4.0f;
  agent->acceleration = 1.0f;
  const vec3 target(0.0f, 0.0f, 18.0f);
  ASSERT_TRUE(agent->SetDestination(target));
  float fastest = 0.0f;
  for (int i = 0; i < 2000; ++i) {
    s.Steps(1);
    const float left = nav_scene::Flat(agent->transform().position(), target);
    const float speed = glm::length(agent->velocity());
    fastest = std::max(fastest, speed);
    // v^2 = 2 a s, with a step's worth of lag, until it settles at the end.
    if (left > 0.5f && left < 7.0f) {
      ASSERT_LE(speed, std::sqrt(2.0f * left) + 0.1f) << left << " units short of the end";
    }
  }
  EXPECT_GT(fastest, 3.9f);
  EXPECT_LT(nav_scene::Flat(agent->transform().position(), target), 0.05f);
}

TEST(NavDistanceRead, ReadAfterTheMeshChangedIsWhatTheLastStepLeft) {
  // Two copies of one scene; in the second a desk beside the path is taken away and a query
  // flushes that before the agent's distance is read, rebuilding the tiles under its corridor.
  std::vector<float> readings;
  for (bool deskRemoved : {false, true}) {
    Scene s;
    s.Floor(vec3(0.0f), 30.0f, 30.0f);
    engine::NavObstacle* desk = s.Box(vec3(5.0f, 0.0f, 0.0f), vec2(2.0f, 2.0f));
    NavAgent* agent = s.Agent(vec3(0.0f, 0.0f, -12.0f));
    ASSERT_TRUE(agent->SetDestination(vec3(0.0f, 0.0f, 12.0f)));
    s.Steps(40);
    if (deskRemoved) {
      desk->gameObject().SetActive(false);
      vec3 hit;
      ASSERT_TRUE(s.nav().SamplePosition(vec3(5.0f, 0.0f, 0.0f), 1.0f, hit));
    }
    readings.push_back(agent->remainingDistance());
  }
  EXPECT_GT(readings[0], 10.0f);
  EXPECT_EQ(readings[1], readings[0]);
}

TEST(NavDistanceRead, AStandingAgentsDistanceFollowsADeskPutAcrossOrTakenFromItsWay) {
  // Stopped mid-walk it stands still, and its distance is read every step; a desk carved across
  // its way, or taken out of it, changes its path and so its distance.
  const vec3 goal(0.0f, 0.0f, 12.0f);
  for (bool deskAtStart : {false, true}) {
    SCOPED_TRACE(deskAtStart ? "desk taken away" : "desk put across");
    Scene s;
    s.Floor(vec3(0.0f), 30.0f, 30.0f);
    engine::NavObstacle* desk = deskAtStart ? s.Box(vec3(0.0f), vec2(8.0f, 2.0f)) : nullptr;
    NavAgent* agent = s.Agent(vec3(0.0f, 0.0f, -12.0f));
    ASSERT_TRUE(agent->SetDestination(goal));
    s.Steps(30);
    agent->Stop();
    float before = 0.0f;
    for (int i = 0; i < 60; ++i) {
      s.Steps(1);
      before = agent->remainingDistance();
    }
    const vec3 standing = agent->transform().position();
    if (desk) {
      desk->gameObject().SetActive(false);
    } else {
      s.Box(vec3(0.0f), vec2(8.0f, 2.0f));
    }
    float after = 0.0f;
    for (int i = 0; i < 30; ++i) {
      s.Steps(1);
      after = agent->remainingDistance();
    }
    ASSERT_LT(nav_scene::Flat(agent->transform().position(), standing), 1e-3f);
    if (desk) {
      // Nothing left in the way: the straight line.
      EXPECT_GT(before, after + 0.5f);
      EXPECT_NEAR(after, nav_scene::Flat(standing, goal), 0.01f);
    } else {
      EXPECT_GT(after, before + 0.5f);
    }
  }
}

}  // namespace

namespace {

// Asking whether the remaining distance is beyond a range may skip measuring it; the answer must
// still be the measured one's, wherever the path ends and whatever became of the mesh under it.
struct RangeWalk {
  const char* name;
  bool wall;             // a wall across the floor: the goal is cut off, the path ends at the wall
  bool boxes;            // boxes to weave through: a long corridor of many polygons
  int deskRemovedAt;  // the step a desk halfway along is taken away (-1: never)
};

void PrintTo(const RangeWalk& w, std::ostream* out) {
  *out << w.name;
}

class NavRangeRead : public testing::TestWithParam<RangeWalk> {};

TEST_P(NavRangeRead, BeyondARangeAnswersAsTheMeasuredDistance) {
  const RangeWalk& w = GetParam();
  Scene s;
  s.Floor(vec3(0.0f), 12.0f, 80.0f);
  if (w.wall) s.Box(vec3(0.0f, 0.0f, 10.0f), vec2(14.0f, 1.0f));
  if (w.boxes) {
    for (int i = 0; i < 8; ++i) s.Box(vec3(i % 2 == 0 ? -2.5f : 2.5f, 0.0f, -28.0f + 8.0f * i), vec2(7.0f, 1.0f));
  }
  engine::NavObstacle* desk = s.Box(vec3(4.5f, 0.0f, 6.0f), vec2(2.0f, 1.0f));
  NavAgent* agent = s.Agent(vec3(0.0f, 0.0f, -36.0f));
  agent->stoppingDistance = 1.75f;
  agent->speed = 6.0f;
  ASSERT_TRUE(agent->SetDestination(vec3(0.0f, 0.0f, 36.0f)));
  int beyondAnswers = 0;
  for (int i = 0; i < 900; ++i) {
    if (i == w.deskRemovedAt) desk->gameObject().SetActive(false);
    s.Steps(1);
    // From small ranges up: those beyond the straight line are answered before any measurement.
    std::vector<bool> beyond;
    for (float r = 0.0f; r < 80.0f; r += 0.25f) beyond.push_back(agent->RemainingDistanceExceeds(r));
    const float measured = agent->remainingDistance();
    for (std::size_t k = 0; k < beyond.size(); ++k) {
      const float r = 0.25f * static_cast<float>(k);
      ASSERT_EQ(beyond[k], measured > r) << "step " << i << ", range " << r << ", measured " << measured;
      if (beyond[k]) ++beyondAnswers;
    }
  }
  EXPECT_GT(beyondAnswers, 0);
  // It got to the end of its path: the goal, or the wall's near side.
  EXPECT_LE(agent->remainingDistance(), 1.75f + 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Walks, NavRangeRead,
                         testing::Values(RangeWalk{"straight", false, false, -1},
                                         RangeWalk{"weaving through boxes", false, true, -1},
                                         RangeWalk{"goal cut off by a wall", true, false, -1},
                                         RangeWalk{"a desk taken away mid-walk", false, true, 30},
                                         RangeWalk{"a desk taken away as it leaves", false, true, 1}));

}  // namespace

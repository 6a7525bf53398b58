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

}  // namespace

/*
 * Runs groups of agents over flat floors and checks the crowd as a whole: they gather without
 * stacking, pass each other, repeat exactly and all walk even in large numbers. Each test builds a
 * scene, places agents, gives them destinations and steps it, measuring distances between agents
 * or to their goals. Starting places and speeds come from the agent's index, not from chance,
 * which the repeatability test depends on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/nav/nav_scene.h"

using engine::NavAgent;
using engine::vec2;
using engine::vec3;
using nav_scene::Flat;
using nav_scene::Scene;

namespace {

// Rows of ten, 2 apart: agent 23 starts at x = -12 + 2 * 3 = -6, z = -14 + 2 * 2 = -10. Speeds
// cycle through seven values from 3.5 to 3.8, so neighbours do not move in lockstep. Destinations
// are set once all agents exist.
std::vector<NavAgent*> Gathering(Scene& s, int count, vec3 target, float stoppingDistance) {
  std::vector<NavAgent*> agents;
  for (int i = 0; i < count; ++i) {
    // A loose block of people on the far side of the floor.
    vec3 p(-12.0f + 2.0f * static_cast<float>(i % 10), 0.0f, -14.0f + 2.0f * static_cast<float>(i / 10));
    NavAgent* a = s.Agent(p, "agent" + std::to_string(i));
    a->speed = 3.5f + 0.05f * static_cast<float>(i % 7);
    a->stoppingDistance = stoppingDistance;
    agents.push_back(a);
  }
  for (NavAgent* a : agents) EXPECT_TRUE(a->SetDestination(target));
  return agents;
}

// Visits each pair once. With fewer than two agents it returns the large starting value.
float MinPairDistance(const std::vector<NavAgent*>& agents) {
  float closest = 1e9f;
  for (std::size_t i = 0; i < agents.size(); ++i) {
    for (std::size_t j = i + 1; j < agents.size(); ++j) {
      closest = std::min(closest, Flat(agents[i]->transform().position(), agents[j]->transform().position()));
    }
  }
  return closest;
}

TEST(NavCrowd, FiftyAgentsSentToOnePointGatherAroundItWithoutStacking) {
  Scene s;
  s.Floor(vec3(0.0f), 40.0f, 40.0f);
  s.Box(vec3(0.0f, 0.0f, 2.0f), vec2(8.0f, 1.0f));  // a shelf between them and the point
  const vec3 target(0.0f, 0.0f, 10.0f);
  std::vector<NavAgent*> agents = Gathering(s, 50, target, 0.5f);
  const float radius = agents.front()->radius;

  float closestEver = 1e9f;
  for (int i = 0; i < 1000; ++i) {
    s.Steps(1);
    // Sampled every tenth step, as one sample of 50 agents compares 1225 pairs.
    if (i >= 100 && i % 10 == 0) closestEver = std::min(closestEver, MinPairDistance(agents));
  }
  // They push each other about, but no two share a spot.
  EXPECT_GT(MinPairDistance(agents), radius);
  // On the way, agents may squeeze closer than they may at rest, so this bound is half the one
  // above.
  EXPECT_GT(closestEver, radius * 0.5f);
  float meanDistance = 0.0f;
  for (NavAgent* a : agents) meanDistance += Flat(a->transform().position(), target) / 50.0f;
  EXPECT_LT(meanDistance, 4.0f);  // a packed ring of 50 bodies round the point
  for (NavAgent* a : agents) {
    // The rectangle is given by centre and half size: the 8 by 1 shelf becomes 4 by 0.5.
    EXPECT_GT(nav_scene::DistanceToRect(a->transform().position(), vec2(0.0f, 2.0f), vec2(4.0f, 0.5f)), 0.2f);
  }
}

// Both walk the same line in opposite directions, so neither arrives unless they sidestep.
TEST(NavCrowd, TwoAgentsWalkingHeadOnPassEachOther) {
  Scene s;
  s.Floor(vec3(0.0f), 40.0f, 40.0f);
  NavAgent* a = s.Agent(vec3(0.0f, 0.0f, -10.0f), "a");
  NavAgent* b = s.Agent(vec3(0.0f, 0.0f, 10.0f), "b");
  ASSERT_TRUE(a->SetDestination(vec3(0.0f, 0.0f, 10.0f)));
  ASSERT_TRUE(b->SetDestination(vec3(0.0f, 0.0f, -10.0f)));
  float closest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    s.Steps(1);
    closest = std::min(closest, Flat(a->transform().position(), b->transform().position()));
  }
  // Two bodies just touching are the sum of their radii apart; 0.2 of overlap is tolerated.
  EXPECT_GT(closest, a->radius + b->radius - 0.2f);
  EXPECT_LT(Flat(a->transform().position(), vec3(0.0f, 0.0f, 10.0f)), 0.1f);
  EXPECT_LT(Flat(b->transform().position(), vec3(0.0f, 0.0f, -10.0f)), 0.1f);
}

// Same scene, same steps: the same positions to the last bit, whether the mesh was rasterised on
// one thread or on several.
TEST(NavCrowd, SameSceneAndStepsGiveTheSamePositionsEveryRun) {
  auto run = [](int buildThreads) {
    Scene s;
    engine::NavSettings settings;
    settings.buildThreads = buildThreads;
    s.nav().SetSettings(settings);
    s.Floor(vec3(0.0f), 40.0f, 40.0f);
    s.Box(vec3(0.0f, 0.0f, 2.0f), vec2(8.0f, 1.0f));
    std::vector<NavAgent*> agents = Gathering(s, 30, vec3(0.0f, 0.0f, 10.0f), 1.75f);
    s.Steps(150);
    // Halfway through, one agent is redirected, one is switched off and a new box changes the
    // mesh, so those paths have to repeat exactly too. The inactive agent's position is still
    // compared.
    agents[3]->SetDestination(vec3(-10.0f, 0.0f, -10.0f));
    agents[7]->gameObject().SetActive(false);
    s.Box(vec3(-6.0f, 0.0f, -4.0f), vec2(3.0f, 3.0f));
    s.Steps(150);
    std::vector<vec3> out;
    for (NavAgent* a : agents) out.push_back(a->transform().position());
    return out;
  };
  std::vector<vec3> first = run(1);
  // The 1 repeats the reference run unchanged; the other values vary the thread setting.
  for (int threads : {1, 4, 0}) {
    std::vector<vec3> again = run(threads);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], again[i]) << "agent " << i << ", " << threads;
  }
}

TEST(NavCrowd, MoreAgentsThanTheFirstCrowdHoldsAllWalk) {
  Scene s;
  s.Floor(vec3(0.0f), 60.0f, 60.0f);
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 150; ++i) {
    vec3 p(-25.0f + 2.5f * static_cast<float>(i % 20), 0.0f, -25.0f + 2.5f * static_cast<float>(i / 20));
    agents.push_back(s.Agent(p));
  }
  s.Steps(1);
  for (NavAgent* a : agents) ASSERT_TRUE(a->SetDestination(a->transform().position() + vec3(0.0f, 0.0f, 5.0f)));
  s.Steps(200);
  // The goal was set 5 ahead in z, so the goal's z minus 5 is the start, and the difference is how
  // far the agent walked.
  for (NavAgent* a : agents) EXPECT_NEAR(a->transform().position().z - (a->destination().z - 5.0f), 5.0f, 1.0f);
}

}  // namespace

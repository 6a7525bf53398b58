#include "game/npc/ai_normal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "tests/game/npc/npc_fixture.h"

namespace {

using engine::vec3;

// Counts arrivals, where they happened and which way the character faced, as a subclass would
// see them; `onArrived` lets a test react as a subclass would.
class ProbeAI final : public game::AINormal {
 public:
  std::vector<vec3> arrivedAt;
  std::vector<vec3> facedAt;
  std::vector<vec3> lookDirections;  // from the character to lookPos, flattened
  std::function<void(ProbeAI&)> onArrived;

  int arrivals() const { return static_cast<int>(arrivedAt.size()); }
  void Arrived() override {
    arrivedAt.push_back(transform().position());
    facedAt.push_back(transform().forward());
    const vec3 toLook = lookPos - transform().position();
    lookDirections.push_back(glm::normalize(vec3(toLook.x, 0.0f, toLook.z)));
    if (onArrived) onArrived(*this);
  }
};

float Flat(vec3 a, vec3 b) {
  return glm::distance(engine::vec2(a.x, a.z), engine::vec2(b.x, b.z));
}

class AINormalTest : public npc_test::NpcTest {
 protected:
  void SetUp() override { MakeFloor(); }

  ProbeAI& MakeCharacter(vec3 at, bool car = false) {
    engine::GameObject* object = world.CreateObject("Character");
    object->transform().SetPosition(at);
    object->AddComponent<engine::NavAgent>();
    auto* anm = object->AddComponent<engine::Animator>();
    if (car) anm->SetBool(game::AINormal::kCar, true);  // a default of the template's controller
    auto* ai = object->AddComponent<ProbeAI>();
    ai->anm = anm;
    return *ai;
  }

  bool Walking(const ProbeAI& ai) const { return ai.anm->GetBool(game::AINormal::kWalk); }

  // Steps until the first arrival; false if none comes within `maxSteps`.
  bool StepUntilArrived(ProbeAI& ai, int maxSteps = 600) {
    for (int i = 0; i < maxSteps && ai.arrivals() == 0; ++i) StepSteps(1);
    return ai.arrivals() > 0;
  }
};

TEST_F(AINormalTest, TargetWithinCheckRangeNeverArrives) {
  ProbeAI& ai = MakeCharacter(vec3(0.0f));
  ai.SetTarPos(vec3(1.0f, 0.0f, 0.0f), false);
  StepSteps(100);
  EXPECT_EQ(ai.arrivals(), 0);
  EXPECT_TRUE(ai.waitingForPath());
  EXPECT_TRUE(Walking(ai));
  EXPECT_FALSE(ai.collect);
}

TEST_F(AINormalTest, TargetSetInsideArrivedIsNotReachedAtTheOldSpot) {
  const vec3 first(0.0f, 0.0f, 0.0f);
  const vec3 second(8.0f, 0.0f, 0.0f);
  ProbeAI& ai = MakeCharacter(vec3(0.0f, 0.0f, -10.0f));
  ai.onArrived = [&](ProbeAI& self) {
    if (self.arrivals() == 1) self.SetTarPos(second, false);
  };
  ai.SetTarPos(first, false);
  // The step right after a new target reports 0 (no path yet): no arrival from it.
  StepSteps(1);
  EXPECT_EQ(ai.arrivals(), 0);
  ASSERT_TRUE(StepUntilArrived(ai));
  EXPECT_LE(Flat(ai.arrivedAt[0], first), ai.checkRange + 0.05f);

  for (int i = 0; i < 600 && ai.arrivals() < 2; ++i) StepSteps(1);
  ASSERT_EQ(ai.arrivals(), 2);
  EXPECT_LE(Flat(ai.arrivedAt[1], second), ai.checkRange + 0.05f);
}

TEST_F(AINormalTest, StandingAtTheTargetArrivesOncePerStep) {
  ProbeAI& ai = MakeCharacter(vec3(0.0f, 0.0f, -10.0f));
  ai.SetTarPos(vec3(0.0f), false);
  ASSERT_TRUE(StepUntilArrived(ai));
  const int before = ai.arrivals();
  StepSteps(50);
  EXPECT_EQ(ai.arrivals() - before, 50);
  EXPECT_TRUE(ai.collect);
  EXPECT_FALSE(Walking(ai));
}

// Standing still at its target it keeps its pose; it turns again as soon as the turn it would be
// given differs: after someone else turned it, or for a new look point.
TEST_F(AINormalTest, AtRestItTurnsOnlyWhenItsFacingWouldChange) {
  ProbeAI& ai = MakeCharacter(vec3(0.0f, 0.0f, -10.0f));
  ai.SetTarPos(vec3(0.0f), false);
  ASSERT_TRUE(StepUntilArrived(ai));
  StepSteps(120);  // come to rest
  engine::Transform& body = ai.transform();
  const vec3 at = body.position();
  const std::uint64_t pose = body.poseVersion();
  const int arrivals = ai.arrivals();
  StepSteps(10);
  ASSERT_EQ(ai.arrivals() - arrivals, 10);
  ASSERT_EQ(body.position(), at) << "the agent lets a resting character stand";
  EXPECT_EQ(body.poseVersion(), pose) << "not turned again";

  body.SetEulerAngles(vec3(0.0f, 123.0f, 0.0f));
  StepSteps(1);
  EXPECT_GT(glm::dot(body.forward(), ai.lookDirections.back()), 0.9999f) << "turned back to the look point";

  ai.lookPos = body.position() + vec3(5.0f, 0.0f, 0.0f);
  StepSteps(1);
  EXPECT_GT(glm::dot(body.forward(), vec3(1.0f, 0.0f, 0.0f)), 0.9999f) << "turned to the new look point";
}

TEST_F(AINormalTest, CheckRangeIsReadAfreshEveryStep) {
  ProbeAI& ai = MakeCharacter(vec3(0.0f, 0.0f, -10.0f));
  ai.SetTarPos(vec3(0.0f), false);
  StepSteps(5);  // the path is known and longer than the range
  ASSERT_EQ(ai.arrivals(), 0);
  ai.checkRange = 100.0f;
  StepSteps(1);
  EXPECT_EQ(ai.arrivals(), 1);  // far from the target, yet within the new range

  ai.checkRange = 1.75f;
  StepSteps(1);
  EXPECT_TRUE(Walking(ai));  // out of range again
  for (int i = 0; i < 600 && Walking(ai); ++i) StepSteps(1);
  ASSERT_FALSE(Walking(ai));
  StepSteps(10);
  ai.checkRange = 0.5f;  // the agent stands at its stopping distance, beyond this
  const int before = ai.arrivals();
  StepSteps(3);
  EXPECT_EQ(ai.arrivals(), before);
  EXPECT_FALSE(ai.collect);
  EXPECT_TRUE(Walking(ai));
  ai.checkRange = 1.75f;  // back in range: arrivals resume at once, no new path to wait for
  StepSteps(3);
  EXPECT_EQ(ai.arrivals(), before + 3);
}

// An agent that comes to rest at its stopping distance, a little beyond checkRange (as in a crowd),
// has arrived; one that rests well beyond it has not.
TEST_F(AINormalTest, ComingToRestJustOutsideTheRangeCountsAsArrived) {
  struct Case {
    float stoppingDistance;
    bool arrives;
  };
  for (const Case c : {Case{1.82f, true}, Case{2.2f, false}}) {
    SCOPED_TRACE(c.stoppingDistance);
    ProbeAI& ai = MakeCharacter(vec3(0.0f, 0.0f, -10.0f));
    ai.SetTarPos(vec3(0.0f), false);
    ai.agent->stoppingDistance = c.stoppingDistance;
    for (int i = 0; i < 600 && glm::length(ai.agent->velocity()) < 1.0f; ++i) StepSteps(1);  // sets off
    for (int i = 0; i < 600 && glm::length(ai.agent->velocity()) > 0.01f; ++i) StepSteps(1);  // comes to rest
    StepSteps(20);
    ASSERT_GT(ai.agent->remainingDistance(), ai.checkRange);
    EXPECT_EQ(ai.arrivals() > 0, c.arrives);
    EXPECT_EQ(ai.collect, c.arrives);
    EXPECT_EQ(Walking(ai), !c.arrives);
    world.Destroy(&ai.gameObject());
    StepSteps(1);
  }
}

struct FacingCase {
  const char* name;
  bool reverse;
  bool car;
  float targetHeight;
  vec3 expected;
};

void PrintTo(const FacingCase& c, std::ostream* os) {
  *os << c.name;
}

class AINormalFacingTest : public AINormalTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(AINormalFacingTest, FacesTheLookPointAboutTheVerticalAxisOnly) {
  const FacingCase& c = GetParam();
  // Walking in from the side, so the walk alone would face neither +z, -z nor +x.
  ProbeAI& ai = MakeCharacter(vec3(10.0f, 0.0f, -10.0f), c.car);
  const vec3 target(0.0f, c.targetHeight, 0.0f);
  ai.SetTarPos(target, c.reverse);
  EXPECT_EQ(ai.final, c.reverse);
  ASSERT_TRUE(StepUntilArrived(ai));
  StepSteps(30);  // and it still faces that way once it has come to rest
  ASSERT_GT(ai.arrivals(), 30);
  for (int i : {0, ai.arrivals() - 1}) {
    const vec3 forward = ai.facedAt[static_cast<std::size_t>(i)];
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    EXPECT_GT(glm::dot(forward, ai.lookDirections[static_cast<std::size_t>(i)]), 0.9999f);
    // Standing a stopping distance short of the target, it faces roughly the way the look point lies.
    EXPECT_GT(glm::dot(forward, c.expected), 0.9f) << forward.x << ", " << forward.y << ", " << forward.z;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AINormalFacingTest,
                         ::testing::Values(FacingCase{"Forward", false, false, 0.0f, vec3(0.0f, 0.0f, 1.0f)},
                                           FacingCase{"Reverse", true, false, 0.0f, vec3(0.0f, 0.0f, -1.0f)},
                                           FacingCase{"Car", false, true, 0.0f, vec3(1.0f, 0.0f, 0.0f)},
                                           FacingCase{"CarReverse", true, true, 0.0f, vec3(1.0f, 0.0f, 0.0f)},
                                           FacingCase{"RaisedTarget", false, false, 3.0f, vec3(0.0f, 0.0f, 1.0f)}),
                         [](const ::testing::TestParamInfo<FacingCase>& param) { return param.param.name; });

TEST_F(AINormalTest, LookPointLiesAheadOrBehindTheTarget) {
  ProbeAI& ai = MakeCharacter(vec3(0.0f));
  ai.SetTarPos(vec3(3.0f, 0.0f, 4.0f), false);
  EXPECT_EQ(ai.lookPos, vec3(3.0f, 0.0f, 6.0f));
  ai.SetTarPos(vec3(3.0f, 0.0f, 4.0f), true);
  EXPECT_EQ(ai.lookPos, vec3(3.0f, 0.0f, -2.0f));
  ai.anm->SetBool(game::AINormal::kCar, true);
  ai.SetTarPos(vec3(3.0f, 0.0f, 4.0f), true);
  EXPECT_EQ(ai.lookPos, vec3(103.0f, 0.0f, -2.0f));
}

TEST_F(AINormalTest, TakeOverOnlyLogs) {
  ProbeAI& ai = MakeCharacter(vec3(0.0f, 0.0f, -10.0f));
  EXPECT_EQ(ai.agent->stoppingDistance, game::AINormal::kStoppingDistance);
  ai.SetTarPos(vec3(4.0f, 0.0f, 0.0f), false);
  StepSteps(5);
  const vec3 position = ai.transform().position();
  ai.TakeOver();
  EXPECT_TRUE(world.log().Contains("tar:(4.00, 0.00, 0.00) now:("));
  EXPECT_TRUE(world.log().Contains(" dis:"));
  EXPECT_EQ(ai.tarPos, vec3(4.0f, 0.0f, 0.0f));
  EXPECT_EQ(ai.transform().position(), position);
  EXPECT_EQ(ai.arrivals(), 0);
}

TEST_F(AINormalTest, CharacterWithoutAgentWarnsOnceAndNeverArrives) {
  auto* ai = world.CreateObject("NoAgent")->AddComponent<ProbeAI>();
  ai->SetTarPos(vec3(5.0f, 0.0f, 0.0f), false);
  StepSteps(10);
  EXPECT_EQ(ai->arrivals(), 0);
  int warnings = 0;
  for (const auto& line : world.log().Lines()) warnings += line.text.find("no navigation agent") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

}  // namespace

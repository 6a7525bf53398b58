// The shape-built character's limbs follow its animator: each case sets parameters before and
// after frames (a parameter set late gets an id the pose has not seen yet, another animator
// has its own ids) and checks every limb against the pitch it must have, bit for bit what
// FromEuler gives for that pitch alone.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "game/player/player_pose.h"

namespace {

using engine::Animator;
using engine::Transform;
using game::PlayerPose;

struct Character {
  engine::World world;
  engine::GameObject* root = world.CreateObject("Character");
  Animator* animator = root->AddComponent<Animator>();
  Animator* spare = root->AddComponent<Animator>();  // a second animator the pose can be given
  PlayerPose* pose = root->AddComponent<PlayerPose>();

  Character() {
    pose->anm = animator;
    pose->legL = Limb("LegL");
    pose->legR = Limb("LegR");
    pose->armL = Limb("ArmL");
    pose->armR = Limb("ArmR");
  }
  Transform& Limb(const char* name) { return world.CreateObject(name, &root->transform())->transform(); }
  void Frame() { world.Step(1.0f / 60.0f); }
};

struct Pitches {
  float legL, legR, armL, armR;
};

struct PoseCase {
  const char* name;
  std::function<void(Character&)> before;  // before the first frame
  std::function<void(Character&)> after;   // between the first frame and the second
  Pitches expected;                        // after the second frame
};

void PrintTo(const PoseCase& c, std::ostream* os) {
  *os << c.name;
}

void Nothing(Character&) {}

constexpr float kCarry = PlayerPose::kCarryAngle;
constexpr float kRaise = PlayerPose::kRaiseAngle;

class PlayerPoseParams : public testing::TestWithParam<PoseCase> {};

void ExpectPitch(const Transform& limb, float degrees) {
  SCOPED_TRACE(limb.gameObject().name());
  const engine::quat want = engine::math::FromEuler({degrees, 0.0f, 0.0f});
  const engine::quat got = limb.localRotation();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i]))
        << "component " << i << ": " << got[i] << " against " << want[i];
  }
}

TEST_P(PlayerPoseParams, LimbsTakeThePitchOfWhatTheAnimatorSaysNow) {
  const PoseCase& c = GetParam();
  Character ch;
  c.before(ch);
  ch.Frame();
  c.after(ch);
  ch.Frame();
  ExpectPitch(*ch.pose->legL, c.expected.legL);
  ExpectPitch(*ch.pose->legR, c.expected.legR);
  ExpectPitch(*ch.pose->armL, c.expected.armL);
  ExpectPitch(*ch.pose->armR, c.expected.armR);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerPoseParams,
    testing::Values(
        PoseCase{"AtRest", Nothing, Nothing, {0, 0, 0, 0}},
        PoseCase{"CarryingFromTheStart",
                 [](Character& c) { c.animator->SetBool("Hand", true); },
                 Nothing,
                 {0, 0, kCarry, kCarry}},
        PoseCase{"CarryingSetAfterTheFirstFrame",
                 Nothing,
                 [](Character& c) { c.animator->SetBool("Hand", true); },
                 {0, 0, kCarry, kCarry}},
        PoseCase{"ChaseSetAfterOtherParameters",
                 [](Character& c) {
                   c.animator->SetBool("Walk", false);
                   c.animator->SetFloat("Speed", 0.0f);
                 },
                 [](Character& c) { c.animator->SetBool("Catch", true); },
                 {0, 0, 0, kRaise}},
        PoseCase{"CheerWhileCarrying",
                 [](Character& c) { c.animator->SetBool("Hand", true); },
                 [](Character& c) { c.animator->SetBool("Suc", true); },
                 {0, 0, kRaise, kCarry}},
        PoseCase{"CarryingEnds",
                 [](Character& c) { c.animator->SetBool("Hand", true); },
                 [](Character& c) { c.animator->SetBool("Hand", false); },
                 {0, 0, 0, 0}},
        // The same number of parameters as the first animator, in another order.
        PoseCase{"AnotherAnimator",
                 [](Character& c) {
                   c.animator->SetBool("Hand", false);
                   c.animator->SetBool("Suc", false);
                   c.spare->SetBool("Suc", true);
                   c.spare->SetBool("Hand", false);
                 },
                 [](Character& c) { c.pose->anm = c.spare; },
                 {0, 0, kRaise, 0}}),
    [](const testing::TestParamInfo<PoseCase>& p) { return std::string(p.param.name); });

TEST(PlayerPoseWalk, LegsSwingOppositeWaysAndStandStraightOnceTheWalkEnds) {
  Character ch;
  ch.animator->SetBool("Walk", true);
  ch.animator->SetFloat("Speed", 1.0f);
  bool swung = false;
  for (int frame = 0; frame < 30; ++frame) {
    ch.Frame();
    const float left = ch.pose->legL->localEulerAngles().x;
    const float right = ch.pose->legR->localEulerAngles().x;
    // Angles come back in [0, 360): opposite pitches add up to a whole turn (or to nothing).
    EXPECT_NEAR(std::fmod(left + right, 360.0f), 0.0f, 1e-2f) << "frame " << frame;
    swung = swung || (left > 1.0f && left < 359.0f);
  }
  EXPECT_TRUE(swung);
  ch.animator->SetBool("Walk", false);
  ch.Frame();
  ExpectPitch(*ch.pose->legL, 0.0f);
  ExpectPitch(*ch.pose->legR, 0.0f);
}

// A pair of limbs swinging by opposite pitches shares one sine and cosine: the turn by -a must be
// the turn by a with x negated, in every bit, once normalised as a limb stores it.
TEST(PlayerPoseWalk, TheTurnByMinusAIsTheTurnByAMirroredBitForBit) {
  std::vector<float> pitches = {1e-30f, 0.5f, 1.0f, 35.0f, 45.0f, 75.0f, 90.0f, 150.0f, 179.99f, 180.0f};
  for (int i = 1; i <= 20000; ++i) pitches.push_back(PlayerPose::kLegSwing * std::sin(static_cast<float>(i) * 0.0137f));
  int mismatches = 0;
  for (float a : pitches) {
    const engine::quat plus = glm::normalize(engine::math::FromEuler({a, 0.0f, 0.0f}));
    const engine::quat minus = glm::normalize(engine::math::FromEuler({-a, 0.0f, 0.0f}));
    const bool mirrored = std::bit_cast<std::uint32_t>(minus.w) == std::bit_cast<std::uint32_t>(plus.w) &&
                          std::bit_cast<std::uint32_t>(minus.x) == std::bit_cast<std::uint32_t>(-plus.x);
    if (!mirrored && ++mismatches <= 5) ADD_FAILURE() << "pitch " << a;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(AnimatorParamIds, AnIdStaysWithItsParameterAsOthersAreAdded) {
  Animator a;
  EXPECT_EQ(a.ParamId("Walk"), -1);
  EXPECT_FALSE(a.GetBool(-1));
  EXPECT_EQ(a.GetFloat(-1), 0.0f);
  a.SetBool("Walk", true);
  const int walk = a.ParamId("Walk");
  ASSERT_GE(walk, 0);
  a.SetFloat("Speed", 0.5f);
  a.SetTrigger("Jump");
  EXPECT_EQ(a.paramCount(), 3u);
  EXPECT_EQ(a.ParamId("Walk"), walk);
  EXPECT_TRUE(a.GetBool(walk));
  EXPECT_EQ(a.GetFloat(a.ParamId("Speed")), 0.5f);
  EXPECT_FALSE(a.GetBool(99));
  a.SetBool("Walk", false);  // set again, same place
  EXPECT_EQ(a.ParamId("Walk"), walk);
  EXPECT_FALSE(a.GetBool(walk));
  EXPECT_EQ(a.paramCount(), 3u);
}

}  // namespace

#include "game/npc/ai_thief.h"
#include "game/player/catch_thief.h"
#include "tests/game/player/player_fixture.h"

namespace player_test {
namespace {

using engine::vec3;

// The player template, and thieves that stand where they are put: without a navigation agent a
// thief neither walks nor reports arrivals, so the chase is driven from the test alone.
class ChaseTest : public PlayerTest {
 protected:
  ChaseTest() { frameTime = engine::Time::kFixedDeltaTime; }

  void SetUp() override { MakePlayer(); }

  game::AIThief& MakeThief(vec3 at) {
    engine::GameObject* thief = world.CreateObject("Thief" + std::to_string(thieves_++));
    thief->SetTag("Thief");
    auto* ai = thief->AddComponent<game::AIThief>();
    ai->insPos = at;
    ai->takePos = at;
    Frame();  // its start puts it on insPos
    return *ai;
  }

  engine::Transform& Zone() const { return player->catchZone->transform(); }
  game::CatchThief& ZoneState() const { return *Zone().gameObject().GetComponent<game::CatchThief>(); }
  engine::GameObject& Holder() const { return Body().GetChild(0)->GetChild(0)->gameObject(); }
  // Puts the catch zone `distance` units from the thief, along x.
  void PlaceZoneFrom(const game::AIThief& thief, float distance) {
    const vec3 offset = Zone().position() - player->transform().position();
    player->transform().SetPosition(thief.transform().position() + vec3(distance, 0.0f, 0.0f) - offset);
  }

  struct Look {
    bool chasing, prop, zone, holder;
  };
  Look Seen() const {
    return {Anm().GetBool("Catch"), player->wang->activeSelf(), Zone().gameObject().activeSelf(),
            Holder().activeSelf()};
  }
  void ExpectIdle() const {
    const Look look = Seen();
    EXPECT_FALSE(look.chasing);
    EXPECT_FALSE(look.prop);
    EXPECT_FALSE(look.zone);
    EXPECT_TRUE(look.holder);
    EXPECT_FALSE(ZoneState().come);
  }
  void ExpectChasing(const game::AIThief& thief) const {
    const Look look = Seen();
    EXPECT_TRUE(look.chasing);
    EXPECT_TRUE(look.prop);
    EXPECT_TRUE(look.zone);
    EXPECT_FALSE(look.holder);
    EXPECT_TRUE(ZoneState().IsChasing(thief));
  }

 private:
  int thieves_ = 0;
};

TEST_F(ChaseTest, AChaseRaisesThePropShowsTheZoneAndQueuesTheThiefForTheCamera) {
  ExpectIdle();
  game::AIThief& thief = MakeThief(vec3(20.0f, 0.0f, 20.0f));
  player->CatchThief(thief);
  ExpectChasing(thief);
  ASSERT_FALSE(player->cTarTrans.empty());
  EXPECT_EQ(player->cTarTrans.back().get(), &thief.transform());
}

// The zone catches below 3 units only; the success pose holds 1 s, then the character is back to
// normal.
TEST_F(ChaseTest, WithinThreeUnitsTheThiefIsCaughtAndTheSuccessPoseEndsASecondLater) {
  for (const float distance : {3.2f, 3.01f}) {
    game::AIThief& far = MakeThief(vec3(20.0f, 0.0f, 20.0f));
    player->CatchThief(far);
    PlaceZoneFrom(far, distance);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(far.caught()) << distance;
    ExpectChasing(far);
    player->ThiefEscape();
  }

  game::AIThief& thief = MakeThief(vec3(20.0f, 0.0f, 20.0f));
  player->CatchThief(thief);
  PlaceZoneFrom(thief, 2.9f);
  Frame();
  EXPECT_TRUE(thief.caught());
  EXPECT_TRUE(Anm().GetBool("Suc"));
  EXPECT_TRUE(Anm().GetBool("Catch"));
  EXPECT_FALSE(Zone().gameObject().activeSelf());
  EXPECT_FALSE(ZoneState().come);

  for (int i = 0; i < 45; ++i) Frame();
  EXPECT_TRUE(Anm().GetBool("Suc"));  // still posing at 0.9 s
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FALSE(Anm().GetBool("Suc"));
  ExpectIdle();
}

TEST_F(ChaseTest, AnEscapeEndsTheChaseAtOnceWithPropAndZoneHidden) {
  game::AIThief& thief = MakeThief(vec3(20.0f, 0.0f, 20.0f));
  player->CatchThief(thief);
  player->ThiefEscape(thief);
  ExpectIdle();
  // With no chase running an escape changes nothing.
  player->ThiefEscape(thief);
  ExpectIdle();
}

// The zone follows the thief spotted last; the escape of an earlier one leaves that chase alone,
// and a chased thief that disappears without escaping ends it.
TEST_F(ChaseTest, WithTwoThievesOnlyTheChasedOneEndsTheChase) {
  game::AIThief& earlier = MakeThief(vec3(20.0f, 0.0f, 20.0f));
  game::AIThief& later = MakeThief(vec3(-20.0f, 0.0f, 20.0f));
  player->CatchThief(earlier);
  player->CatchThief(later);
  ExpectChasing(later);

  player->ThiefEscape(earlier);
  Frame();
  ExpectChasing(later);

  world.Destroy(&later.gameObject());
  Frame();
  Frame();
  ExpectIdle();
}

// A second thief spotted during the success pose is chased on: the end of the pose leaves its
// chase alone.
TEST_F(ChaseTest, ANewChaseDuringTheSuccessPoseOutlivesThePose) {
  game::AIThief& first = MakeThief(vec3(20.0f, 0.0f, 20.0f));
  player->CatchThief(first);
  PlaceZoneFrom(first, 1.0f);
  Frame();
  ASSERT_TRUE(first.caught());
  game::AIThief& second = MakeThief(vec3(-20.0f, 0.0f, -20.0f));
  player->CatchThief(second);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_FALSE(Anm().GetBool("Suc"));
  ExpectChasing(second);
}

}  // namespace
}  // namespace player_test

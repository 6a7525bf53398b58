/*
 * Exercises the camera tour that starts when transforms are pushed onto player->cTarTrans: the
 * camera leaves the player, visits a fixed viewpoint for the queued things in turn and goes back
 * under the player. The cases make a player, queue things, run frames and read scales and camera
 * positions after them. MakeThing() supplies the targets, ViewOf() the point where the camera has
 * to arrive, and ExpectHome() the state that must hold once the queue has run dry.
 */
#include <cmath>
#include <vector>

#include "game/content/player_template.h"
#include "game/player/camera_back.h"
#include "tests/game/player/player_fixture.h"

namespace player_test {
namespace {

using engine::vec2;
using engine::vec3;

class ShowcaseTest : public PlayerTest {
 protected:
  ShowcaseTest() { frameTime = engine::Time::kFixedDeltaTime; }

  // The tag decides how the thing is shown: an untagged one grows in from zero scale, one tagged
  // Thief or Worker keeps its scale.
  engine::GameObject* MakeThing(std::string name, vec3 at, vec3 scale, std::string tag = "Untagged") {
    engine::GameObject* thing = world.CreateObject(std::move(name));
    thing->transform().SetPosition(at);
    thing->transform().SetLocalScale(scale);
    thing->SetTag(std::move(tag));
    return thing;
  }

  // The height ignores at.y, so pads at y = 3 and y = -2 are viewed from the same level. For (10,
  // 0, 5) the viewpoint is (7.1, 32.44, -21.87).
  static vec3 ViewOf(vec3 at) { return {at.x - 2.9f, 32.44f, at.z - 26.87f}; }

  // The offset is taken from where the player stands now, so a camera that went back to its
  // starting point fails if the player has walked. Run enough frames for the tour to end before
  // calling this.
  void ExpectHome() {
    EXPECT_TRUE(CameraView().IsChildOf(player->transform()));
    const vec3 offset = CameraView().position() - player->transform().position();
    EXPECT_NEAR(glm::length(offset - game::kCameraFollowOffset), 0.0f, 1e-3f);
    EXPECT_FALSE(player->limitMove);
    EXPECT_TRUE(player->cTarTrans.empty());
  }
};

// Pads are queued hidden; each is shown in turn, growing from nothing to its own scale while the
// camera, which never turns, looks at it from the same height.
TEST_F(ShowcaseTest, QueuedThingsAreShownOneAfterAnotherAboutThreeAndAHalfSecondsApart) {
  MakePlayer();
  const std::vector<vec3> places{{10.0f, 0.0f, 5.0f}, {-8.0f, 3.0f, 20.0f}, {0.0f, -2.0f, -6.0f}};
  const std::vector<vec3> scales{vec3(0.5f), vec3(1.0f, 2.0f, 1.0f), vec3(0.8f)};
  std::vector<engine::GameObject*> pads;
  for (int i = 0; i < 3; ++i) {
    pads.push_back(MakeThing("Pad" + std::to_string(i), places[i], scales[i]));
    pads.back()->SetActive(false);
    player->cTarTrans.push_back(pads.back()->transform());
  }
  const engine::quat facing = CameraView().rotation();
  std::vector<double> shrunkAt(3, -1.0), arrivedAt(3, -1.0);
  // At 0.02 s a frame this is 14 s. The third turn starts near 0.5 + 2 * 3.5 = 7.5 s, which leaves
  // time for the camera to return.
  for (int frame = 0; frame < 700; ++frame) {
    Frame();
    const double now = world.time().time;
    for (int i = 0; i < 3; ++i) {
      // The pad was hidden at its full scale, so being active at exactly zero scale marks the
      // frame in which its turn began.
      if (shrunkAt[i] < 0.0 && pads[i]->activeSelf() && pads[i]->transform().localScale() == vec3(0.0f)) {
        shrunkAt[i] = now;
      }
      if (arrivedAt[i] < 0.0 && glm::length(CameraView().position() - ViewOf(places[i])) < 1e-4f) arrivedAt[i] = now;
    }
    // A quaternion and its negative are the same rotation, hence the absolute value: 1 means the
    // camera has not turned.
    EXPECT_NEAR(std::abs(glm::dot(CameraView().rotation(), facing)), 1.0f, 1e-5f);
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_GE(shrunkAt[i], 0.0) << "pad " << i << " never grew in";
    ASSERT_GE(arrivedAt[i], 0.0) << "the camera never reached pad " << i;
    EXPECT_NEAR(arrivedAt[i] - shrunkAt[i], 1.0, 0.03) << "pad " << i;
    EXPECT_TRUE(pads[i]->activeSelf());
    EXPECT_EQ(pads[i]->transform().localScale(), scales[i]);
  }
  EXPECT_NEAR(shrunkAt[0], 0.5, 0.07);  // queued after the first steps
  // A turn may start one 0.02 s step late but not early; the 1e-6 absorbs rounding in the time
  // differences.
  for (int i = 1; i < 3; ++i) {
    const double gap = shrunkAt[i] - shrunkAt[i - 1];
    EXPECT_GE(gap, 3.5 - 1e-6) << "pad " << i;
    EXPECT_LE(gap, 3.5 + 0.02 + 1e-6) << "pad " << i;
  }
  ExpectHome();
}

TEST_F(ShowcaseTest, AThiefOrAWorkerIsShownAsItIs) {
  MakePlayer();
  for (const char* tag : {"Thief", "Worker"}) {
    engine::GameObject* shown = MakeThing(tag, vec3(6.0f, 0.0f, 9.0f), vec3(1.3f), tag);
    player->cTarTrans.push_back(shown->transform());
    bool visited = false;
    for (int frame = 0; frame < 200; ++frame) {
      Frame();
      // Checked after every frame, because a thing that shrank and grew back would look right at
      // the end.
      EXPECT_EQ(shown->transform().localScale(), vec3(1.3f)) << tag;
      visited |= glm::length(CameraView().position() - ViewOf(vec3(6.0f, 0.0f, 9.0f))) < 1e-4f;
    }
    EXPECT_TRUE(visited) << tag;
    ExpectHome();
  }
}

TEST_F(ShowcaseTest, TheCameraReturnsToWhereThePlayerHasWalkedMeanwhile) {
  MakePlayer();
  player->cTarTrans.push_back(MakeThing("Pad", vec3(0.0f, 0.0f, 30.0f), vec3(1.0f))->transform());
  Press(Screen({0.0f, 0.0f}));
  // No Frame() is called here: the drags themselves have to advance time, and 200 of them cover
  // the trip out and back while the player keeps walking.
  for (int i = 0; i < 200; ++i) Drag(Screen({400.0f, 0.0f}));
  EXPECT_GT(player->transform().position().x, 20.0f);
  ExpectHome();
}

TEST_F(ShowcaseTest, GoneEntriesAreDroppedAndAShowcaseUnderWayStillEnds) {
  MakePlayer();
  engine::GameObject* first = MakeThing("First", vec3(5.0f, 0.0f, 5.0f), vec3(1.0f), "Thief");
  engine::GameObject* second = MakeThing("Second", vec3(-5.0f, 0.0f, 5.0f), vec3(1.0f));
  engine::GameObject* third = MakeThing("Third", vec3(0.0f, 0.0f, 15.0f), vec3(0.7f));
  for (engine::GameObject* g : {first, second, third}) player->cTarTrans.push_back(g->transform());
  for (int i = 0; i < 60; ++i) Frame();  // the camera is on its way to the first
  ASSERT_FALSE(CameraView().IsChildOf(player->transform()));
  world.Destroy(first);   // an escaped thief, removed during its own turn
  world.Destroy(second);  // removed before its turn
  bool thirdShown = false;
  for (int i = 0; i < 400; ++i) {
    Frame();
    thirdShown |= glm::length(CameraView().position() - ViewOf(vec3(0.0f, 0.0f, 15.0f))) < 1e-4f;
  }
  EXPECT_TRUE(thirdShown);
  EXPECT_EQ(third->transform().localScale(), vec3(0.7f));
  ExpectHome();

  // An entry that vanishes while its showcase waits to start leaves nothing blocked.
  engine::GameObject* late = MakeThing("Late", vec3(1.0f, 0.0f, 1.0f), vec3(1.0f));
  player->cTarTrans.push_back(late->transform());
  Frame();
  ASSERT_TRUE(player->isWaitCamera);
  world.Destroy(late);
  for (int i = 0; i < 50; ++i) Frame();
  ExpectHome();
}

// The level holding the player is thrown away while the camera is out; the next level's player
// brings its own camera and no other is left.
TEST_F(ShowcaseTest, ReplacingTheLevelDuringAShowcaseLeavesExactlyOneGameCamera) {
  engine::GameObject* level = world.CreateObject("Level");
  MakePlayer(15, &level->transform());
  player->cTarTrans.push_back(MakeThing("Pad", vec3(5.0f, 0.0f, 5.0f), vec3(1.0f))->transform());
  for (int i = 0; i < 60; ++i) Frame();
  ASSERT_FALSE(CameraView().IsChildOf(player->transform()));
  // The camera is away from the player at this moment, so removing the player's own subtree would
  // not take it along.
  world.Destroy(level);
  Frame();
  engine::GameObject* next = world.CreateObject("Level");
  MakePlayer(15, &next->transform());
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_EQ(ActiveCameras(), 1);
  EXPECT_TRUE(CameraView().IsChildOf(player->transform()));
}

TEST_F(ShowcaseTest, TheTemplateHasTheLayoutOtherStationsRelyOn) {
  MakePlayer();
  engine::Transform& root = player->transform();
  EXPECT_EQ(root.gameObject().name(), "PlayerRoot");
  EXPECT_EQ(Body().gameObject().name(), "PlayerRotateBody");
  // The children are fetched by index, so one inserted before them in the template breaks this
  // lookup even if the names stay.
  engine::Transform& object = *Body().GetChild(game::player_layout::kPlayerChild);
  EXPECT_EQ(object.gameObject().name(), "Player");
  EXPECT_EQ(object.gameObject().tag(), "Player");
  engine::Transform* hand = object.GetChild(0);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->gameObject().name(), "PlayerHand");
  EXPECT_EQ(hand->gameObject().tag(), "Player");
  EXPECT_EQ(hand->childCount(), 0);  // the carried items are its only children
  EXPECT_FALSE(Body().GetChild(game::player_layout::kCatchZoneChild)->gameObject().activeSelf());
  ASSERT_TRUE(player->wang);
  EXPECT_FALSE(player->wang->activeSelf());
  EXPECT_EQ(player->mainCamera.get(), root.Find("GameCamera")->gameObject().GetComponent<engine::Camera>());
  EXPECT_NE(CameraView().gameObject().GetComponent<game::CameraBack>(), nullptr);
  EXPECT_TRUE(Anm().GetBool("Player"));
  EXPECT_EQ(game::PlayerMove::playerMove.get(), player);
}

}  // namespace
}  // namespace player_test

/*
 * Builds small worlds of floors and boxes, lets the navigation system mesh them, and judges the
 * result from outside by sampling points and asking for paths. A mesh comes about through an
 * explicit Build(), which carves the boxes already standing, or through the first world step.
 * Later additions and moves have to hold still for a while before they count, so the tests step
 * kSettle times before probing them, while removals are probed after fewer steps. Every test owns
 * its Scene, so no mesh, setting or log carries over from one to another.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/platform/log.h"
#include "tests/engine/nav/nav_scene.h"

using engine::NavPath;
using engine::vec2;
using engine::vec3;
using nav_scene::Scene;

namespace {

// One step more than the system's own settle count, so a change made between two steps has been
// seen holding still for the full count when a test looks.
constexpr int kSettle = engine::NavSystem::kSettleSteps + 1;

// The search range is kept tiny so that a point inside a carved hole can't snap to mesh beside it
// and pass as walkable. The height counts too: `p` has to lie at the level of the surface being
// probed.
bool Walkable(Scene& s, vec3 p) {
  vec3 hit;
  return s.nav().SamplePosition(p, 0.05f, hit);
}

TEST(NavMesh, BuildsLazilyFromTheRegisteredFloorAndErodesItsEdgeByTheAgentRadius) {
  Scene s;
  s.Floor(vec3(0.0f), 20.0f, 20.0f);
  // Adding a surface does not build anything by itself; the first step does.
  EXPECT_FALSE(s.nav().built());
  s.Steps(1);
  ASSERT_TRUE(s.nav().built());
  EXPECT_GT(s.nav().tileCount(), 0);

  const float r = s.nav().settings().agentRadius;
  EXPECT_TRUE(Walkable(s, vec3(0.0f)));
  // The floor ends at x = 10 and the mesh at about 10 - r, so this probe sits half a unit inside
  // the mesh edge.
  EXPECT_TRUE(Walkable(s, vec3(10.0f - r - 0.5f, 0.0f, 3.0f)));
  // The outer rim an agent's body would hang over the edge from is cut away.
  EXPECT_FALSE(Walkable(s, vec3(10.0f - r * 0.5f, 0.0f, 3.0f)));
  EXPECT_FALSE(Walkable(s, vec3(14.0f, 0.0f, 0.0f)));
}

TEST(NavMesh, NoFloorMeansNoMeshAndNoPath) {
  Scene s;
  s.Steps(2);
  EXPECT_FALSE(s.nav().built());
  // Without a mesh the answer is kInvalid, which callers can tell from kPartial, a path that
  // exists but stops short.
  EXPECT_EQ(s.nav().CalculatePath(vec3(0.0f), vec3(5.0f, 0.0f, 0.0f)).status, NavPath::Status::kInvalid);
  vec3 hit;
  EXPECT_FALSE(s.nav().SamplePosition(vec3(0.0f), 5.0f, hit));
}

// Points on the mesh come back at the floor's own height, for floors at different heights.
class NavFloorHeight : public testing::TestWithParam<float> {};

TEST_P(NavFloorHeight, SampledPointsAndPathCornersLieOnTheFloor) {
  const float y = GetParam();
  Scene s;
  s.Floor(vec3(0.0f, y, 0.0f), 20.0f, 20.0f);
  vec3 hit;
  // Sampling from half a unit above makes the system pull the point down to the floor, so the
  // height checked below is the mesh's and not the one passed in.
  ASSERT_TRUE(s.nav().SamplePosition(vec3(2.0f, y + 0.5f, 1.0f), 1.0f, hit));
  EXPECT_NEAR(hit.y, y, 1e-3f);
  EXPECT_NEAR(hit.x, 2.0f, 1e-3f);
  NavPath path = s.nav().CalculatePath(vec3(-5.0f, y, -5.0f), vec3(5.0f, y, 5.0f));
  ASSERT_EQ(path.status, NavPath::Status::kComplete);
  for (vec3 c : path.corners) EXPECT_NEAR(c.y, y, 1e-3f);
  // From (-5, -5) to (5, 5) is 10 by 10, so sqrt(100 + 100), about 14.14, is the straight line: an
  // open floor must add no detour.
  EXPECT_NEAR(path.Length(), std::sqrt(200.0f), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Heights, NavFloorHeight, testing::Values(0.0f, 1.0f, -2.5f, 12.375f));

TEST(NavMesh, ObstaclesPresentAtBuildAreCarvedWithAnAgentRadiusAroundThem) {
  Scene s;
  s.Floor(vec3(0.0f), 30.0f, 30.0f);
  s.Box(vec3(0.0f), vec2(6.0f, 2.0f));
  // Building explicitly carves the box at once, with no settling steps.
  ASSERT_TRUE(s.nav().Build());
  const float r = s.nav().settings().agentRadius;
  EXPECT_FALSE(Walkable(s, vec3(0.0f)));
  // The box reaches x = 3 and z = 1, and the cut goes a radius further. Half a radius out is still
  // inside the cut; a radius plus 0.3 is clear of it.
  EXPECT_FALSE(Walkable(s, vec3(3.0f + r * 0.5f, 0.0f, 0.0f)));
  EXPECT_FALSE(Walkable(s, vec3(0.0f, 0.0f, -1.0f - r * 0.5f)));
  EXPECT_TRUE(Walkable(s, vec3(3.0f + r + 0.3f, 0.0f, 0.0f)));
  EXPECT_TRUE(Walkable(s, vec3(0.0f, 0.0f, 1.0f + r + 0.3f)));

  NavPath around = s.nav().CalculatePath(vec3(0.0f, 0.0f, -6.0f), vec3(0.0f, 0.0f, 6.0f));
  ASSERT_EQ(around.status, NavPath::Status::kComplete);
  // Straight across is 12. Even hugging the bare box it takes 5.83 to the corner (3, -1), 2 along
  // the side and 5.83 on, about 13.66.
  EXPECT_GT(around.Length(), 12.5f);  // the straight line is blocked
  for (std::size_t i = 1; i < around.corners.size(); ++i) {
    // Every leg stays outside the footprint.
    for (float t = 0.0f; t <= 1.0f; t += 0.02f) {
      vec3 p = glm::mix(around.corners[i - 1], around.corners[i], t);
      // Asks for half a radius of clearance, not a full one, which leaves slack for the mesh's
      // coarse outline.
      EXPECT_GT(nav_scene::DistanceToRect(p, vec2(0.0f), vec2(3.0f, 1.0f)), r * 0.5f) << p.x << "," << p.z;
    }
  }
}

// An obstacle cuts the floor when an agent standing there would touch it.
struct Height {
  const char* what;
  float bottom;  // above the floor
  float height;
  bool blocks;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the type;
// without it a failing case would be shown as raw bytes.
void PrintTo(const Height& c, std::ostream* out) {
  *out << c.what;
}

class NavObstacleHeight : public testing::TestWithParam<Height> {};

TEST_P(NavObstacleHeight, CutsTheFloorOnlyWithinAnAgentsHeight) {
  const Height& c = GetParam();
  Scene s;
  s.Floor(vec3(0.0f), 20.0f, 20.0f);
  s.Box(vec3(0.0f, c.bottom, 0.0f), vec2(2.0f, 2.0f), c.height);
  ASSERT_TRUE(s.nav().Build());
  EXPECT_EQ(Walkable(s, vec3(0.0f)), !c.blocks) << c.what;
  // A probe well clear of the box shows that the floor was meshed, so a missing mesh can't pass
  // for a carved one.
  EXPECT_TRUE(Walkable(s, vec3(4.0f, 0.0f, 0.0f))) << c.what;
}

// Above the floor these span 0 to 1, 1.2 to 1.5, 2.5 to 3.5 and -3 to -2. The beam leaves a gap of
// 1.2, too low for an agent, while the sign leaves 2.5.
INSTANTIATE_TEST_SUITE_P(Heights, NavObstacleHeight,
                         testing::Values(Height{"crate on the floor", 0.0f, 1.0f, true},
                                         Height{"beam at chest height", 1.2f, 0.3f, true},
                                         Height{"sign over head height", 2.5f, 1.0f, false},
                                         Height{"pipe under the floor", -3.0f, 1.0f, false}));

// A long thin wall turned by a yaw blocks the diagonal it lies along, not the mirrored one.
// Positive yaw turns +z toward +x, so the wall's length (local x) runs from (-a, +a) to (+a, -a).
TEST(NavMesh, AnObstacleBeyondTheCachesRoomIsRefusedOnceAndTheOthersStillCarve) {
  Scene s;
  engine::NavSettings settings;
  settings.maxObstacles = 2;
  // Set before anything is built, so the limit of two holds from the first mesh on.
  s.nav().SetSettings(settings);
  // Raises the echo threshold past Error to keep the expected refusal out of the test output; the
  // log still counts it.
  s.world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
  s.Floor(vec3(0.0f), 30.0f, 30.0f);
  for (float x : {-8.0f, 0.0f, 8.0f}) s.Box(vec3(x, 0.0f, 0.0f), vec2(2.0f, 2.0f));
  ASSERT_TRUE(s.nav().Build());
  // Stepping on after the build gives the refused box many chances to be reported again, which the
  // count of one below rules out.
  s.Steps(kSettle);
  EXPECT_FALSE(Walkable(s, vec3(-8.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(Walkable(s, vec3(0.0f)));
  EXPECT_TRUE(Walkable(s, vec3(8.0f, 0.0f, 0.0f)));  // the third found no room
  EXPECT_EQ(s.world.log().Count("no room for another obstacle"), 1u);
}

// `onWall` lies along the turned wall and `offWall` where it would lie if the yaw were ignored or
// applied the wrong way round.
struct TurnedWall {
  float yaw;
  vec3 onWall;
  vec3 offWall;
};

void PrintTo(const TurnedWall& c, std::ostream* out) {
  *out << "yaw " << c.yaw;
}

class NavTurnedObstacle : public testing::TestWithParam<TurnedWall> {};

TEST_P(NavTurnedObstacle, FootprintFollowsTheObjectsYaw) {
  const TurnedWall& c = GetParam();
  Scene s;
  s.Floor(vec3(0.0f), 30.0f, 30.0f);
  s.Box(vec3(0.0f), vec2(12.0f, 0.5f), 1.0f, c.yaw);
  ASSERT_TRUE(s.nav().Build());
  EXPECT_FALSE(Walkable(s, c.onWall));
  EXPECT_TRUE(Walkable(s, c.offWall));
}

// A point d along local +x lands at (d cos yaw, -d sin yaw). For 30 degrees and d = 5 that is
// (4.33, -2.5), within the half length of 6.
INSTANTIATE_TEST_SUITE_P(Yaws, NavTurnedObstacle,
                         testing::Values(TurnedWall{45.0f, vec3(3.0f, 0.0f, -3.0f), vec3(3.0f, 0.0f, 3.0f)},
                                         TurnedWall{-45.0f, vec3(3.0f, 0.0f, 3.0f), vec3(3.0f, 0.0f, -3.0f)},
                                         TurnedWall{90.0f, vec3(0.0f, 0.0f, 4.0f), vec3(4.0f, 0.0f, 0.0f)},
                                         TurnedWall{30.0f, vec3(4.33f, 0.0f, -2.5f), vec3(4.33f, 0.0f, 2.5f)}));

TEST(NavMesh, ObstacleEnabledAfterTheBuildBlocksOnceSettledAndFreesTheWayWhenRemoved) {
  Scene s;
  // A corridor 4 wide: a desk across it closes it.
  s.Floor(vec3(0.0f), 4.0f, 30.0f);
  engine::NavObstacle* desk = s.Box(vec3(0.0f), vec2(6.0f, 1.0f));
  // Switched off before the first step, so the mesh is first built without the desk and its later
  // arrival goes through settling.
  desk->gameObject().SetActive(false);
  s.Steps(1);
  const vec3 from(0.0f, 0.0f, -10.0f);
  const vec3 to(0.0f, 0.0f, 10.0f);
  ASSERT_EQ(s.nav().CalculatePath(from, to).status, NavPath::Status::kComplete);

  desk->gameObject().SetActive(true);
  s.Steps(kSettle);
  NavPath blocked = s.nav().CalculatePath(from, to);
  EXPECT_EQ(blocked.status, NavPath::Status::kPartial);
  ASSERT_FALSE(blocked.corners.empty());
  // The partial path has to end on the near side, short of the desk's face at z = -0.5.
  EXPECT_LT(blocked.corners.back().z, -0.5f);

  desk->gameObject().SetActive(false);
  s.Steps(1);
  EXPECT_EQ(s.nav().CalculatePath(from, to).status, NavPath::Status::kComplete);

  desk->gameObject().SetActive(true);
  s.Steps(kSettle);
  ASSERT_EQ(s.nav().CalculatePath(from, to).status, NavPath::Status::kPartial);
  // Destroying the object is a different way out than deactivating it, and must free the carved
  // floor just the same.
  s.world.Destroy(&desk->gameObject());
  s.Steps(2);
  EXPECT_EQ(s.nav().CalculatePath(from, to).status, NavPath::Status::kComplete);
}

TEST(NavMesh, ObstacleGrowingInIsCarvedAtItsFinalSizeOnceItHoldsStill) {
  Scene s;
  s.Floor(vec3(0.0f), 30.0f, 30.0f);
  s.Steps(1);
  engine::NavObstacle* desk = s.Box(vec3(0.0f), vec2(4.0f, 4.0f));
  engine::Transform& t = desk->transform();
  // A pop-in scale tween: it never holds still long enough to be carved while it grows.
  for (int i = 1; i <= 20; ++i) {
    // The scale runs from 0.05 to 1 and differs at each step, which keeps restarting the wait for
    // stillness.
    t.SetLocalScale(vec3(static_cast<float>(i) / 20.0f));
    s.Steps(1);
    EXPECT_TRUE(Walkable(s, vec3(0.0f))) << "step " << i;
  }
  s.Steps(kSettle);
  EXPECT_FALSE(Walkable(s, vec3(0.0f)));
  // Close to the corner of the full footprint, whose half size is 2, so a hole cut at an early,
  // smaller scale would miss it.
  EXPECT_FALSE(Walkable(s, vec3(1.9f, 0.0f, 1.9f)));
}

// A carved desk changed after it settled, by its own fields or by the object it stands on; the
// system looks at it every step and carves it again where it now is.
struct DeskChange {
  const char* name;
  // A plain function pointer, so the lambdas passed in can't capture anything.
  void (*change)(engine::NavObstacle& desk, engine::Transform& stand);
  // Whether the old spot should be walkable again after the change.
  bool leavesItsPlace;
};

void PrintTo(const DeskChange& c, std::ostream* out) {
  *out << c.name;
}

class NavDeskChanged : public testing::TestWithParam<DeskChange> {};

TEST_P(NavDeskChanged, IsCarvedAgainWhereItNowIs) {
  Scene s;
  s.Floor(vec3(0.0f), 30.0f, 30.0f);
  engine::GameObject* stand = s.world.CreateObject("stand");
  engine::NavObstacle* desk = s.Box(vec3(0.0f), vec2(2.0f, 2.0f));
  // With the desk parented to the stand, moving the stand shifts the desk though none of the
  // desk's own values change.
  desk->transform().SetParent(&stand->transform(), false);
  s.Steps(kSettle);
  ASSERT_FALSE(Walkable(s, vec3(0.0f)));
  ASSERT_TRUE(Walkable(s, vec3(6.0f, 0.0f, 0.0f)));
  GetParam().change(*desk, stand->transform());
  s.Steps(kSettle);
  EXPECT_FALSE(Walkable(s, vec3(6.0f, 0.0f, 0.0f))) << "carved where it went";
  EXPECT_EQ(Walkable(s, vec3(0.0f)), GetParam().leavesItsPlace) << "where it stood";
}

// Three of the changes shift the 2-wide desk by 6, to x from 5 to 7, which frees the origin.
// Growing it to 14 reaches x = 7 while still covering the origin, hence false.
INSTANTIATE_TEST_SUITE_P(
    Changes, NavDeskChanged,
    testing::Values(
        DeskChange{"its centre field moved",
                   [](engine::NavObstacle& desk, engine::Transform&) { desk.center.x = 6.0f; }, true},
        DeskChange{"its size field grown",
                   [](engine::NavObstacle& desk, engine::Transform&) { desk.size.x = 14.0f; }, false},
        DeskChange{"the object under it moved",
                   [](engine::NavObstacle&, engine::Transform& stand) { stand.SetPosition(vec3(6.0f, 0.0f, 0.0f)); }, true},
        DeskChange{"its own object moved",
                   [](engine::NavObstacle& desk, engine::Transform&) { desk.transform().SetLocalPosition(vec3(6.0f, 0.0f, 0.0f)); }, true}));

TEST(NavMesh, LargeObstacleSpanningManyTilesIsCarvedEverywhere) {
  Scene s;
  s.Floor(vec3(0.0f), 120.0f, 120.0f);
  // A block covering a dozen tiles or more; a tile-cache obstacle only reaches eight.
  s.Box(vec3(0.0f), vec2(100.0f, 40.0f));
  ASSERT_TRUE(s.nav().Build());
  // The probes stay one unit inside the faces at x = 50 and z = 20, so a tile left uncarved shows
  // up as a walkable patch.
  for (float x = -49.0f; x <= 49.0f; x += 1.3f) {
    for (float z = -19.0f; z <= 19.0f; z += 1.9f) EXPECT_FALSE(Walkable(s, vec3(x, 0.0f, z))) << x << "," << z;
  }
  EXPECT_TRUE(Walkable(s, vec3(0.0f, 0.0f, 22.0f)));
  // The ends are 50 apart, but going round a side at x = 50 takes at least 2 * sqrt(50^2 + 5^2) +
  // 40, about 140.
  EXPECT_GT(s.nav().CalculatePath(vec3(0.0f, 0.0f, -25.0f), vec3(0.0f, 0.0f, 25.0f)).Length(), 100.0f);
}

TEST(NavMesh, FloorAddedLaterIsWalkedOnceSettledInsideOrBeyondTheFirstGrid) {
  Scene s;
  s.Floor(vec3(0.0f), 20.0f, 20.0f);
  s.Steps(1);
  const float r = s.nav().settings().agentRadius;
  // A raised stage on the floor (inside the grid) and an annex far beyond it.
  engine::NavSurface* stage = s.Floor(vec3(-4.0f, 0.0f, 0.0f), 6.0f, 6.0f);
  // With the box centred half a unit below an origin at y = 1, the stage fills heights 0 to 1: it
  // rests on the floor and its top is at 1.
  stage->size.y = 1.0f;
  stage->center = vec3(0.0f, -0.5f, 0.0f);
  stage->transform().SetPosition(vec3(-4.0f, 1.0f, 0.0f));
  s.Floor(vec3(60.0f, 0.0f, 0.0f), 20.0f, 20.0f);
  // A query made before any step must not bring in a floor that has yet to settle.
  EXPECT_FALSE(Walkable(s, vec3(60.0f, 0.0f, 0.0f)));

  s.Steps(kSettle);
  vec3 hit;
  ASSERT_TRUE(s.nav().SamplePosition(vec3(-4.0f, 1.5f, 0.0f), 1.0f, hit));
  EXPECT_NEAR(hit.y, 1.0f, 1e-3f);
  EXPECT_TRUE(Walkable(s, vec3(60.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(Walkable(s, vec3(5.0f, 0.0f, 5.0f)));
  // The floor under the stage is gone: it is solid.
  EXPECT_FALSE(Walkable(s, vec3(-4.0f, 0.0f, 0.0f)));

  // Taking the stage away must bring back the floor it had covered, without losing the rest of the
  // first floor.
  s.world.Destroy(&stage->gameObject());
  s.Steps(2);
  EXPECT_TRUE(Walkable(s, vec3(-4.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(Walkable(s, vec3(10.0f - r - 0.5f, 0.0f, 0.0f)));
}

TEST(NavMesh, ObstaclesOverARebuiltFloorStayCarved) {
  Scene s;
  s.Floor(vec3(0.0f), 20.0f, 20.0f);
  s.Box(vec3(2.0f, 0.0f, 0.0f), vec2(2.0f, 2.0f));
  s.Steps(1);
  ASSERT_FALSE(Walkable(s, vec3(2.0f, 0.0f, 0.0f)));
  // A second floor overlapping the first re-rasterises the tiles under the box.
  s.Floor(vec3(3.0f, 0.0f, 0.0f), 6.0f, 6.0f);
  s.Steps(kSettle);
  // Tiles rasterised anew start out without holes, so the box, though unchanged itself, has to be
  // carved into them again.
  EXPECT_FALSE(Walkable(s, vec3(2.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(Walkable(s, vec3(5.0f, 0.0f, 0.0f)));
}

TEST(NavMesh, LevelTornDownAndLoadedAgainGivesTheNewLevelsMesh) {
  Scene s;
  engine::NavSurface* first = s.Floor(vec3(0.0f), 20.0f, 20.0f);
  s.Steps(1);
  ASSERT_TRUE(Walkable(s, vec3(0.0f)));
  s.world.Destroy(&first->gameObject());
  // The old floor goes and a distant new one arrives with no step in between, so the system meets
  // both changes together and must keep nothing of the old mesh.
  s.Floor(vec3(100.0f, 0.0f, 0.0f), 20.0f, 20.0f);
  s.Steps(kSettle + 1);
  EXPECT_FALSE(Walkable(s, vec3(0.0f)));
  EXPECT_TRUE(Walkable(s, vec3(100.0f, 0.0f, 0.0f)));
}

}  // namespace

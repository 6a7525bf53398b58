/*
 * Checks where ResolveMove leaves a sphere that is asked to go from one point to another. The
 * parameterised test builds the same scene for each move, steps the world once, then compares the
 * answer with the expected point, both with and without a kinematic body on the character. The
 * wall cuts the motion towards it and keeps the motion along it, while a trigger and a dynamic
 * body on the path change nothing. A second test asks the same of a disabled collider.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "tests/engine/physics/physics_scene.h"

namespace {

using engine::GameObject;
using engine::vec3;
using engine::World;
using physics_test::AddBody;
using physics_test::AddBox;
using physics_test::AddSphere;
using physics_test::kStep;
using physics_test::MakeObject;

constexpr float kRadius = 0.5f;
constexpr float kWallFace = 1.5f;  // the wall's side facing the character
// The answer is the sphere's centre, so it stops one radius before the face: 1.5 - 0.5 = 1.
constexpr float kStopX = kWallFace - kRadius;

struct MoveCase {
  const char* name;
  vec3 from;
  vec3 to;
  vec3 expected;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsResolveMove : public testing::TestWithParam<std::tuple<MoveCase, bool>> {};

// A character resting on the floor beside a wall, a trigger zone and a dynamic crate.
TEST_P(PhysicsResolveMove, StopsAtWallsAndSlidesAlongThem) {
  const auto& [c, withBody] = GetParam();
  World world;
  // The floor's top is at y = 0, so a sphere centred at y = 0.5 starts in contact with it and must
  // still slide freely.
  GameObject* floor = MakeObject(world, "Floor", {0, -0.5f, 0});
  AddBox(floor, {40, 1, 40});
  GameObject* wall = MakeObject(world, "Wall", {kWallFace + 0.5f, 1, 0});
  AddBox(wall, {1, 2, 20});
  GameObject* zone = MakeObject(world, "Zone", {-3, 0.5f, 0});
  AddBox(zone, {2, 2, 2}, true);
  GameObject* crate = MakeObject(world, "Crate", {0, 0.5f, -3});
  AddBox(crate, {1, 1, 1});
  AddBody(crate, false);
  GameObject* character = MakeObject(world, "Character", c.from);
  auto* shape = AddSphere(character, kRadius);
  if (withBody) AddBody(character, true);
  world.Step(kStep);

  vec3 got = engine::PhysicsWorld::Of(world).ResolveMove(*shape, c.from, c.to);
  EXPECT_NEAR(got.x, c.expected.x, 0.01f);
  EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
  EXPECT_NEAR(got.z, c.expected.z, 0.01f);
}

// A target of x = 1.3 ends overlapping the wall, but 9 lies wholly beyond its far face at 2.5, so
// looking only at the end position would miss the wall.
INSTANTIATE_TEST_SUITE_P(
    Moves, PhysicsResolveMove,
    testing::Combine(
        testing::Values(MoveCase{"AcrossTheFloor", {0, 0.5f, 0}, {0, 0.5f, 1}, {0, 0.5f, 1}},
                        MoveCase{"IntoTheWall", {0, 0.5f, 0}, {1.3f, 0.5f, 0}, {kStopX, 0.5f, 0}},
                        MoveCase{"FarIntoTheWall", {0, 0.5f, 0}, {9, 0.5f, 0}, {kStopX, 0.5f, 0}},
                        MoveCase{"SlidesAlong", {0, 0.5f, 0}, {2, 0.5f, 1.5f}, {kStopX, 0.5f, 1.5f}},
                        MoveCase{"SlidesAlongFromTheWall", {kStopX, 0.5f, 0}, {2, 0.5f, -1}, {kStopX, 0.5f, -1}},
                        MoveCase{"AwayFromTheWall", {kStopX, 0.5f, 0}, {0, 0.5f, 0}, {0, 0.5f, 0}},
                        MoveCase{"ThroughATrigger", {0, 0.5f, 0}, {-5, 0.5f, 0}, {-5, 0.5f, 0}},
                        MoveCase{"ThroughADynamicBody", {0, 0.5f, 0}, {0, 0.5f, -5}, {0, 0.5f, -5}}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<MoveCase, bool>>& p) {
      return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "Kinematic" : "NoBody");
    });

TEST(PhysicsResolveMoveInactive, AColliderOutOfTheSimulationMovesFreely) {
  World world;
  GameObject* wall = MakeObject(world, "Wall", {2, 0, 0});
  AddBox(wall, {1, 2, 20});
  GameObject* character = MakeObject(world, "Character", {0, 0, 0});
  auto* shape = AddSphere(character, kRadius);
  // The wall spans x from 1.5 to 2.5, right across the path, so only the disabled state lets the
  // move reach 5.
  shape->SetEnabled(false);
  vec3 got = engine::PhysicsWorld::Of(world).ResolveMove(*shape, {0, 0, 0}, {5, 0, 0});
  EXPECT_EQ(got, vec3(5, 0, 0));
}

}  // namespace

#include "engine/render/view_frustum.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/core/world.h"

namespace {

using engine::MeshKind;
using engine::vec3;

struct SphereCase {
  std::string name;
  vec3 centre;
  float radius;
  bool mayShow;
};

// A camera at (0, 0, -10) looking along +z with a 60 degree view on a square screen: at depth d
// the view reaches d * tan(30) = 0.577 d to each side.
class FrustumOfACamera : public ::testing::TestWithParam<SphereCase> {
 protected:
  engine::ViewFrustum Frustum() {
    engine::GameObject* go = world.CreateObject("Camera");
    go->transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = go->AddComponent<engine::Camera>();
    camera->farClip = 100.0f;
    return engine::ViewFrustum(camera->ViewProjection({500.0f, 500.0f}));
  }
  engine::World world;
};

TEST_P(FrustumOfACamera, KeepsWhatMayBeSeen) {
  const SphereCase& c = GetParam();
  EXPECT_EQ(Frustum().MayShowSphere(c.centre, c.radius), c.mayShow);
}

INSTANTIATE_TEST_SUITE_P(Spheres, FrustumOfACamera,
                         ::testing::Values(SphereCase{"InFront", {0, 0, 0}, 0.5f, true},
                                           SphereCase{"BehindTheCamera", {0, 0, -20}, 2.0f, false},
                                           // Its centre is behind the camera, but it reaches past the near plane.
                                           SphereCase{"AroundTheCamera", {0, 0, -11}, 3.0f, true},
                                           SphereCase{"BeyondTheFarPlane", {0, 0, 95}, 2.0f, false},
                                           // At depth 10 the edge is at x = 5.77.
                                           SphereCase{"CentreJustOutsideReachingIn", {7, 0, 0}, 2.0f, true},
                                           SphereCase{"WhollyToTheRight", {9, 0, 0}, 2.0f, false},
                                           SphereCase{"WhollyAbove", {0, 9, 0}, 2.0f, false},
                                           SphereCase{"WhollyToTheLeft", {-9, 0, 0}, 2.0f, false}),
                         [](const auto& test) { return test.param.name; });

TEST_F(FrustumOfACamera, MeshesCountTheirScale) {
  engine::ViewFrustum frustum = Frustum();
  // A floor centred well to the side: small it is out of view, stretched 20 times it covers it.
  glm::mat4 floor = glm::translate(glm::mat4(1.0f), vec3(12.0f, 0.0f, 0.0f));
  EXPECT_FALSE(frustum.MayShowMesh(MeshKind::Plane, floor));
  EXPECT_TRUE(frustum.MayShowMesh(MeshKind::Plane, glm::scale(floor, vec3(20.0f, 1.0f, 20.0f))));
}

}  // namespace

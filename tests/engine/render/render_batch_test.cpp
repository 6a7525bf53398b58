#include <memory>
#include <vector>

#include "tests/engine/render/render_scene.h"

namespace render_scene {
namespace {

constexpr vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

const engine::RenderStats& Stats(engine::World& world) {
  return world.GetSystem<engine::Renderer>()->lastStats();
}

// Many parts of one mesh are one draw call whatever their colours; a dissolving material is drawn
// apart (its own shader), and at dissolve 0 it joins the others again.
TEST_F(RenderScene, OneMeshIsOneBatchAndDissolvingPartsAreDrawnApart) {
  AddCamera();
  std::vector<engine::MeshRenderer*> boxes;
  for (int i = 0; i < 48; ++i) {
    vec3 at(static_cast<float>(i % 8) * 0.4f - 1.4f, static_cast<float>(i / 8) * 0.4f - 1.0f, 0.0f);
    boxes.push_back(
        AddShape(engine::MeshKind::Box, vec4(static_cast<float>(i) / 48.0f, 0.5f, 0.2f, 1.0f), at, vec3(0.3f)));
  }
  Frame();
  EXPECT_EQ(Stats(*world).meshInstances, 48);
  EXPECT_EQ(Stats(*world).batches, 1);

  boxes[5]->material().SetFloat(engine::Material::kDissolve, 0.4f);
  Frame();
  EXPECT_EQ(Stats(*world).meshInstances, 48);
  EXPECT_EQ(Stats(*world).batches, 2);

  boxes[5]->material().SetFloat(engine::Material::kDissolve, 0.0f);
  Frame();
  EXPECT_EQ(Stats(*world).batches, 1);
}

TEST_F(RenderScene, WhatLiesOutsideTheViewIsLeftOutUntilTheCameraTurnsToIt) {
  engine::Camera* camera = AddCamera();
  AddShape(engine::MeshKind::Box, kRed);
  // Behind the camera, and a long way to the side.
  AddShape(engine::MeshKind::Sphere, kRed, {0.0f, 0.0f, -10.0f});
  AddShape(engine::MeshKind::Box, kRed, {40.0f, 0.0f, 0.0f});
  Frame();
  EXPECT_EQ(Stats(*world).meshInstances, 1);
  EXPECT_EQ(Stats(*world).culled, 2);
  EXPECT_TRUE(Reddish(Centre())) << Describe(Centre());

  // Looking back, at the sphere only; its side turned from the light is dark red.
  camera->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
  Frame();
  EXPECT_EQ(Stats(*world).meshInstances, 1);
  Pixel p = Centre();
  EXPECT_TRUE(p[0] > 60 && p[1] < 20 && p[2] < 20) << Describe(p);

  // A floor much larger than the view, centred outside it, still covers it.
  camera->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
  AddShape(engine::MeshKind::Plane, kRed, {30.0f, -3.0f, -5.0f}, {80.0f, 1.0f, 80.0f});
  Frame();
  EXPECT_TRUE(Reddish(Centre())) << Describe(Centre());
}

// A renderer's second material covers its first wherever batching puts either of them.
TEST_F(RenderScene, LaterMaterialsCoverEarlierOnesWhicheverIsTextured) {
  AddCamera();
  std::vector<std::uint8_t> white(4 * 4, 255);
  auto texture = std::make_shared<engine::Texture>(2, 2, white);
  for (bool texturedBody : {false, true}) {
    SCOPED_TRACE(texturedBody ? "textured body" : "textured clothes");
    engine::MeshRenderer* body = AddShape(engine::MeshKind::Sphere, kRed);
    auto clothes = std::make_shared<engine::Material>(vec4(0.0f, 0.0f, 1.0f, 1.0f));
    (texturedBody ? body->material() : *clothes).SetTexture(texture);
    body->SetMaterials({body->sharedMaterial(), clothes});
    Frame();
    Pixel p = Centre();
    EXPECT_TRUE(p[2] > 120 && p[0] < 40) << Describe(p);
    world->Destroy(&body->gameObject());
    Frame();
  }
}

}  // namespace
}  // namespace render_scene

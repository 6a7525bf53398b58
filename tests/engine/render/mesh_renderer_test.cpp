/*
 * Checks that renderers given one material share it until one of them asks for its own copies, and
 * that a scene dump reports a renderer's mesh, colour and number of materials.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene_dump.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace {

using engine::vec4;

TEST(Material, FloatPropertiesAndCopiesStandAlone) {
  auto shared = std::make_shared<engine::Material>(vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(shared->GetFloat(engine::Material::kDissolve), 0.0f);
  // Comes after the read above, so it also shows that reading an unset property returns 0 without
  // adding it.
  EXPECT_FALSE(shared->HasProperty(engine::Material::kDissolve));
  shared->SetFloat("_Glow", 2.0f);
  shared->SetFloat(engine::Material::kDissolve, 0.25f);
  EXPECT_EQ(shared->GetFloat("_Glow"), 2.0f);
  EXPECT_EQ(shared->dissolve(), 0.25f);

  engine::World world;
  auto* a = world.CreateObject("LeafA")->AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, shared);
  auto* b = world.CreateObject("LeafB")->AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, shared);
  // Without this call the write below would go to the shared material and change the other
  // renderer too.
  a->MakeMaterialsUnique();
  a->material().SetFloat(engine::Material::kDissolve, 1.0f);
  EXPECT_EQ(a->material().dissolve(), 1.0f);
  EXPECT_EQ(b->material().dissolve(), 0.25f);
  // Compares addresses, because an equal copy would pass a comparison of values.
  EXPECT_EQ(&b->material(), shared.get());
  EXPECT_EQ(a->material().GetFloat("_Glow"), 2.0f);  // the copy keeps every property
}

TEST(MeshRenderer, DumpShowsMeshAndColour) {
  engine::World world;
  engine::GameObject* go = world.CreateObject("Crate");
  auto* r = go->AddComponent<engine::MeshRenderer>(engine::MeshKind::RoundedBox, vec4(1.0f, 0.5f, 0.0f, 1.0f));
  r->SetMaterials({r->sharedMaterial(), nullptr});
  auto dump = nlohmann::json::parse(engine::DumpScene(world));
  const auto& fields = dump["objects"][0]["components"][0];
  EXPECT_EQ(fields["type"], "MeshRenderer");
  EXPECT_EQ(fields["mesh"], "RoundedBox");
  // The green channel, 0.5 * 255 = 127.5, is rounded up to 128, which is 80 in hex.
  EXPECT_EQ(fields["color"], "#FF8000FF");
  EXPECT_EQ(fields["materials"], 2);
  EXPECT_EQ(r->materials()[1]->color(), vec4(1.0f));  // a null entry became plain white
}

}  // namespace

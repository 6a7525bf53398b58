/*
 * Builds a root with an animator and an inactive child, steps the world once, then dumps it and
 * parses the text back, so the checks read structure and values, not formatting.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/scene_dump.h"
#include "engine/core/world.h"

namespace {

TEST(SceneDump, ShowsTheTreeWithWorldPositionsAndComponentFields) {
  engine::World world;
  engine::GameObject* root = world.CreateObject("PlayerRoot");
  root->SetTag("Player");
  root->transform().SetPosition({1, 2, 3});
  engine::GameObject* body = world.CreateObject("Body", &root->transform());
  body->transform().SetLocalPosition({0, 1, 0});
  body->SetActive(false);
  auto* animator = root->AddComponent<engine::Animator>();
  animator->SetBool("Walk", true);
  animator->SetFloat("Speed", 0.5f);
  world.Step(0.01f);

  auto dump = nlohmann::json::parse(engine::DumpScene(world));
  // Only the root belongs at the top level; Body has to appear under its parent's children.
  ASSERT_EQ(dump["objects"].size(), 1u);
  const auto& r = dump["objects"][0];
  EXPECT_EQ(r["name"], "PlayerRoot");
  EXPECT_EQ(r["tag"], "Player");
  EXPECT_EQ(r["active"], true);
  EXPECT_EQ(r["position"], nlohmann::json::array({1.0, 2.0, 3.0}));
  EXPECT_EQ(r["scale"], nlohmann::json::array({1.0, 1.0, 1.0}));
  ASSERT_EQ(r["components"].size(), 1u);
  EXPECT_EQ(r["components"][0]["type"], "Animator");
  EXPECT_EQ(r["components"][0]["Walk"], true);
  // 0.5 is exact in both float and double, so plain equality holds.
  EXPECT_EQ(r["components"][0]["Speed"], 0.5) << "a float parameter dumps as a number";
  ASSERT_EQ(r["children"].size(), 1u);
  EXPECT_EQ(r["children"][0]["name"], "Body");
  EXPECT_EQ(r["children"][0]["active"], false) << "the own flag";
  // World position, not local: the root's (1, 2, 3) plus the child's (0, 1, 0).
  EXPECT_EQ(r["children"][0]["position"], nlohmann::json::array({1.0, 3.0, 3.0}));
}

}  // namespace

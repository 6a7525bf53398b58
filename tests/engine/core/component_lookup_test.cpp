#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/world.h"

using engine::Component;
using engine::GameObject;
using engine::World;

namespace {

// A small hierarchy: a base with two final leaves, and a leaf left open for derivation.
class Base : public Component {};
class LeafA final : public Base {};
class LeafB final : public Base {};
class Open : public Base {};
class OpenChild final : public Open {};

TEST(ComponentLookup, FindsEachClassByItsExactTypeOrAsABase) {
  World world;
  GameObject* object = world.CreateObject("holder");
  auto* b = object->AddComponent<LeafB>();
  auto* child = object->AddComponent<OpenChild>();

  // Final classes match only themselves; bases and open classes match what derives from them.
  EXPECT_EQ(object->GetComponent<LeafA>(), nullptr);
  EXPECT_EQ(object->GetComponent<LeafB>(), b);
  EXPECT_EQ(object->GetComponent<Base>(), b);
  EXPECT_EQ(object->GetComponent<Open>(), child);
  EXPECT_EQ(object->GetComponent<OpenChild>(), child);
  EXPECT_EQ(object->GetComponents<Base>().size(), 2u);
  EXPECT_EQ(object->GetComponents<LeafB>().size(), 1u);
  EXPECT_EQ(engine::ObjectCast<LeafA>(static_cast<Base*>(nullptr)), nullptr);
}

}  // namespace

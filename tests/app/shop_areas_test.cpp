// The autoplayer's look takes a thing's area as remembered only while nothing it was worked out
// from changed: the object's pose (its own or a parent's) and its trigger box.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/autoplay/shop_view.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace {

using engine::vec3;

// The box sits on a child so that a test can change either the pad's own pose or its parent's.
// Members are initialised in the order they stand, so world must come first: the other three are
// made through it.
struct Pad {
  engine::World world;
  engine::GameObject* holder = world.CreateObject("Holder");
  engine::GameObject* pad = world.CreateObject("Pad", &holder->transform());
  engine::BoxCollider* box = pad->AddComponent<engine::BoxCollider>();

  Pad() {
    holder->transform().SetPosition(vec3(3.0f, 0.0f, -2.0f));
    pad->transform().SetLocalPosition(vec3(1.0f, 0.0f, 1.0f));
    box->isTrigger = true;
    box->size = vec3(2.0f, 1.0f, 3.0f);
  }
};

void ExpectSameArea(const app::autoplay::Area& got, const app::autoplay::Area& want) {
  EXPECT_EQ(got.centre, want.centre);
  EXPECT_EQ(got.halfSize, want.halfSize);
}

TEST(ShopAreas, AnAreaIsWorkedOutAgainWheneverWhatItComesFromChanged) {
  struct Change {
    std::string name;
    std::function<void(Pad&)> apply;
    bool worksOut;
  };
  // A write counts as a change even when it brings back the same value, so putting the pad where
  // it stood expects a second working out. Only the case that touches nothing may be answered from
  // memory.
  const Change changes[] = {
      {"nothing", [](Pad&) {}, false},
      {"put again where it stood", [](Pad& p) { p.pad->transform().SetLocalPosition(vec3(1.0f, 0.0f, 1.0f)); }, true},
      {"the pad moved", [](Pad& p) { p.pad->transform().SetLocalPosition(vec3(-4.0f, 0.0f, 1.0f)); }, true},
      {"its parent turned", [](Pad& p) { p.holder->transform().SetEulerAngles(vec3(0.0f, 90.0f, 0.0f)); }, true},
      {"its parent scaled", [](Pad& p) { p.holder->transform().SetLocalScale(vec3(2.0f)); }, true},
      {"the box resized", [](Pad& p) { p.box->size = vec3(4.0f, 1.0f, 1.0f); }, true},
      {"the box's centre moved", [](Pad& p) { p.box->center = vec3(1.0f, 0.0f, 0.0f); }, true},
      {"another trigger box in front",
       [](Pad& p) {
         // The first box must stop being a trigger, or the pad would have two and the area need
         // not come from the new one.
         p.box->isTrigger = false;
         auto* other = p.pad->AddComponent<engine::BoxCollider>();
         other->isTrigger = true;
       },
       true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Pad p;
    app::autoplay::Areas areas;
    ExpectSameArea(areas.Of(*p.pad), app::autoplay::Area::Of(*p.pad));
    // This second look must be answered from memory: two calls have been made by now, yet the
    // count below is still 1.
    const app::autoplay::Area before = areas.Of(*p.pad);
    ASSERT_EQ(areas.workedOut(), 1u);
    change.apply(p);
    ExpectSameArea(areas.Of(*p.pad), app::autoplay::Area::Of(*p.pad));
    EXPECT_EQ(areas.workedOut(), change.worksOut ? 2u : 1u);
    if (change.name == "nothing") ExpectSameArea(areas.Of(*p.pad), before);
  }
}

TEST(ShopAreas, AThingWithoutATriggerBoxIsASmallSquareWhereItStands) {
  Pad p;
  p.box->isTrigger = false;
  app::autoplay::Areas areas;
  // Looks once before the move, so that the next look would give the old centre if a remembered
  // area outlived a change of pose here.
  ExpectSameArea(areas.Of(*p.pad), app::autoplay::Area::Of(*p.pad));
  p.pad->transform().SetLocalPosition(vec3(5.0f, 0.0f, 5.0f));
  const app::autoplay::Area moved = areas.Of(*p.pad);
  EXPECT_EQ(moved.centre, p.pad->transform().position());
  EXPECT_EQ(moved.halfSize, engine::vec2(0.5f));
}

}  // namespace

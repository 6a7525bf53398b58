// Order bubbles on screen: none over another, each inside the screen.
#include "game/npc/bubble_layout.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/content/player_template.h"
#include "game/core/process.h"
#include "game/npc/ai_cus.h"
#include "game/npc/all_customer.h"
#include "game/npc/bubble_placement.h"
#include "tests/game/npc/sale_fixture.h"

namespace {

using engine::Rect;
using engine::vec2;
using engine::vec3;
using game::AICus;
using game::BubblePlacement;
using game::ItemType;

// A portrait screen in pixels. Its y grows upwards, so in the cases below a shift down is
// negative.
constexpr vec2 kScreen(1080.0f, 1920.0f);
constexpr Rect kWhole{0.0f, 0.0f, kScreen.x, kScreen.y};

// Edges count as inside, so a label may touch the border of the area.
bool Inside(const Rect& r, const Rect& area) {
  return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
         r.y + r.height <= area.y + area.height;
}
// A gap on one axis is enough, and rectangles that merely share an edge count as apart.
bool Apart(const Rect& a, const Rect& b) {
  return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}
std::string Show(const Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

TEST(BubblePlacement, ALabelMovesAsLittleAsItTakesToBeClearAndOnScreen) {
  const Rect box{500.0f, 900.0f, 100.0f, 50.0f};
  struct Case {
    const char* what;
    Rect home;
    std::vector<Rect> placed;
    vec2 expected;  // the shift
    // Left out by most rows, which then use the whole screen. The last row lowers the top to 1680.
    Rect area = kWhole;
  };
  const float gap = BubblePlacement::kGap;
  const float margin = BubblePlacement::kMargin;
  // The expected shifts follow from the overlaps. In the third row the placed label ends at y =
  // 930 and the box starts at 900, so going up costs 30 plus the gap, while going aside would cost
  // 100 plus the gap. In the sixth row the label first comes down 30 plus the margin, and then
  // clears the right end at 590 by moving 90 plus the gap, since the left way would take 110.
  const Case cases[] = {
      {"free where it is", box, {{700.0f, 900.0f, 100.0f, 50.0f}}, vec2(0.0f)},
      {"a little over another's right end: aside", box, {{420.0f, 900.0f, 100.0f, 50.0f}}, vec2(20.0f + gap, 0.0f)},
      {"straight over another: up, the shorter way than aside",
       box,
       {{500.0f, 880.0f, 100.0f, 50.0f}},
       vec2(0.0f, 30.0f + gap)},
      {"past the right edge: back in", {1050.0f, 900.0f, 100.0f, 50.0f}, {}, vec2(-70.0f - margin, 0.0f)},
      {"past the top: down inside", {500.0f, 1900.0f, 100.0f, 50.0f}, {}, vec2(0.0f, -30.0f - margin)},
      {"past the top and over another there: in, then aside",
       {500.0f, 1900.0f, 100.0f, 50.0f},
       {{490.0f, 1860.0f, 100.0f, 52.0f}},
       vec2(90.0f + gap, -30.0f - margin)},
      {"under the HUD's top row: below it",
       {500.0f, 1700.0f, 100.0f, 50.0f},
       {},
       vec2(0.0f, -70.0f - margin),
       {0.0f, 0.0f, 1080.0f, 1680.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const vec2 shift = BubblePlacement::Place(c.home, c.placed, c.area);
    EXPECT_NEAR(shift.x, c.expected.x, 0.01f);
    EXPECT_NEAR(shift.y, c.expected.y, 0.01f);
    // The result is also checked as a rectangle, so a row with a wrong expected shift cannot pass
    // while its label is covered or off screen.
    const Rect at = BubblePlacement::Shifted(c.home, shift);
    EXPECT_TRUE(Inside(at, c.area)) << Show(at);
    for (const Rect& p : c.placed) EXPECT_TRUE(Apart(at, p)) << Show(at) << " over " << Show(p);
  }
}

TEST(BubblePlacement, AStackOfLabelsAtOnePlaceEndsWithNoneOverAnother) {
  // Eight labels with the same home, placed one after the other as the layout does.
  std::vector<Rect> placed;
  const Rect home{480.0f, 1700.0f, 120.0f, 60.0f};
  // Every label starts from the same home and sees the final places of those before it. The
  // rectangle stored is the shifted one; storing the home would let later labels land on moved
  // ones.
  for (int i = 0; i < 8; ++i) {
    const Rect at = BubblePlacement::Shifted(home, BubblePlacement::Place(home, placed, kWhole));
    EXPECT_TRUE(Inside(at, kWhole)) << i << " " << Show(at);
    for (const Rect& p : placed) EXPECT_TRUE(Apart(at, p)) << i << " " << Show(at) << " over " << Show(p);
    placed.push_back(at);
  }
}

TEST(BubblePlacement, AMovedLabelKeepsItsSideWhileTheOtherSideIsAsGood) {
  // A narrow label right over another: left and right cost alike, up more.
  const Rect home{500.0f, 900.0f, 40.0f, 100.0f};
  const std::vector<Rect> placed{home};
  // The last argument is the shift the label had before, and it settles the tie. Both sides cost
  // 40 plus the gap, up or down costs 100 plus the gap, and without a preference kept from frame
  // to frame a label could jump between sides.
  const vec2 right = BubblePlacement::Place(home, placed, kWhole, vec2(40.0f + BubblePlacement::kGap, 0.0f));
  const vec2 left = BubblePlacement::Place(home, placed, kWhole, vec2(-40.0f - BubblePlacement::kGap, 0.0f));
  EXPECT_GT(right.x, 0.0f);
  EXPECT_LT(left.x, 0.0f);
  // Once the way is clear it goes home.
  EXPECT_EQ(BubblePlacement::Place(home, {}, kWhole, right), vec2(0.0f));
}

// Runs the layout on real customers in a shop that sells one kind of item, and measures their
// bubbles through a camera placed like the game's.
class BubbleLayoutTest : public npc_test::SaleTest {
 protected:
  void SetUp() override {
    BuildShop({ItemType::i11});
    game::Process::normalData->itemUnlock = 1.0f;
    spawner->gameObject().AddComponent<game::BubbleLayout>();
    engine::GameObject* eye = world.CreateObject("GameCamera");
    eye->SetTag("MainCamera");
    camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 34.0f;  // as the game's camera
    // Must come after the camera is created, since Aim moves it through the member pointer.
    Aim(ShelfStand(0));
  }
  // The game's follow camera, looking at `at`.
  void Aim(vec3 at) {
    // The camera sits at the offset from the target and looks back along it, which puts the target
    // in the middle of the screen.
    camera->transform().SetPosition(at + game::kCameraFollowOffset);
    camera->transform().SetRotation(engine::math::LookRotation(-game::kCameraFollowOffset));
  }
  // Projects the bubble's corners and takes the smallest upright rectangle around them. For a
  // tilted bubble that is larger than the bubble itself, so the checks would be stricter, not
  // looser.
  Rect ScreenRect(const AICus& c) const {
    const auto* rect = c.NeedBubble()->gameObject().GetComponent<engine::RectTransform>();
    vec2 lo(1e9f);
    vec2 hi(-1e9f);
    for (const vec3& corner : rect->WorldCorners()) {
      const vec3 p = camera->WorldToScreenPoint(corner, kScreen);
      lo = glm::min(lo, vec2(p));
      hi = glm::max(hi, vec2(p));
    }
    return Rect::MinMax(lo, hi);
  }
  std::vector<AICus*> WaitingAtTheShelf(int count) {
    std::vector<AICus*> customers;
    for (int i = 0; i < count; ++i) customers.push_back(&SpawnCustomer());
    // Waits until everyone has reached the collecting stage and nearly stopped, as bubbles of
    // walking customers would still be moving. This is an EXPECT because GoogleTest's ASSERT
    // macros cannot be used in a function that returns a value.
    EXPECT_TRUE(StepUntil([&] {
      for (const AICus* c : customers) {
        if (!c->collect || glm::length(c->agent->velocity()) > 0.02f) return false;
      }
      return true;
    }));
    return customers;
  }

  engine::Camera* camera = nullptr;
};

TEST_F(BubbleLayoutTest, BubblesAtOneShelfNeverCoverEachOtherAndStayOnScreen) {
  struct View {
    const char* what;
    vec3 aim;  // from the shelf's stand
  };
  // Moving the aim one way shifts the crowd the other way on screen: aiming 5 to the right of the
  // shelf puts it at the left edge.
  const View views[] = {
      {"the shelf in the middle", vec3(0.0f)},
      {"the shelf at the left edge", vec3(5.0f, 0.0f, 0.0f)},
      {"the shelf at the right edge", vec3(-5.0f, 0.0f, 0.0f)},
      {"the shelf at the top", vec3(0.0f, 0.0f, -12.0f)},
      {"a close side view", vec3(0.5f, 0.0f, -2.0f)},
  };
  for (int count : {2, 3, 5}) {
    std::vector<AICus*> customers = WaitingAtTheShelf(count);
    for (const View& v : views) {
      SCOPED_TRACE(std::to_string(count) + " customers, " + v.what);
      Aim(ShelfStand(0) + v.aim);
      // Gives the layout time to answer the new camera position before anything is measured.
      StepSteps(2);
      // Every customer seen on screen has its bubble wholly on it.
      std::vector<Rect> rects;
      for (const AICus* c : customers) {
        const vec3 feet = camera->WorldToScreenPoint(c->transform().position(), kScreen);
        // Customers out of view are skipped because their bubbles are not pulled back onto the
        // screen and would fail the Inside check.
        if (feet.x < 0.0f || feet.x > kScreen.x || feet.y < 0.0f || feet.y > kScreen.y) continue;
        rects.push_back(ScreenRect(*c));
      }
      // With fewer than two bubbles the pair loop below would compare nothing and pass without
      // testing the layout.
      EXPECT_GE(rects.size(), 2u) << "the view shows the crowd";
      for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(Inside(rects[i], kWhole)) << i << " " << Show(rects[i]);
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
          EXPECT_TRUE(Apart(rects[i], rects[j]))
              << i << " " << Show(rects[i]) << " over " << j << " " << Show(rects[j]);
        }
      }
    }
    // Clears the shelf for the next crowd size; the step after it lets the destroys take effect.
    for (AICus* c : customers) world.Destroy(&c->gameObject());
    StepSteps(1);
  }
}

TEST_F(BubbleLayoutTest, ABubbleWithRoomStaysOverItsCustomerAndOneOffScreenIsLeftAlone) {
  std::vector<AICus*> customers = WaitingAtTheShelf(1);
  AICus& c = *customers[0];
  // Local to the customer, so it stays comparable even if the customer drifts a little.
  const vec3 home = c.NeedBubble()->localPosition();
  StepSteps(2);
  EXPECT_LT(glm::distance(c.NeedBubble()->localPosition(), home), 1e-3f);
  // Square to the screen.
  EXPECT_LT(engine::math::Angle(c.NeedBubble()->rotation(), camera->transform().rotation()), 1e-3f);

  // Far out of view: not pulled in to the edge.
  Aim(ShelfStand(0) + vec3(40.0f, 0.0f, 0.0f));
  StepSteps(2);
  EXPECT_LT(glm::distance(c.NeedBubble()->localPosition(), home), 1e-3f);
  // Confirms that the bubble really is out of view; otherwise the unchanged position above would
  // prove nothing about bubbles off screen.
  EXPECT_FALSE(Inside(ScreenRect(c), kWhole));
}

}  // namespace

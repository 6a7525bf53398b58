#include "tests/engine/ui/ui_scene.h"

using engine::Rect;
using engine::RectTransform;
using engine::UiLayout;
using engine::vec2;
using engine::vec3;
using ui_scene::ExpectNear;
using ui_scene::UiScene;

namespace {

vec2 XY(vec3 v) {
  return {v.x, v.y};
}

// A 100 x 50 badge in the top-right corner, 10 units in from both edges.
RectTransform* CornerBadge(UiScene& s) {
  RectTransform* rt = s.Element("Badge", {0.0f, 0.0f}, {100.0f, 50.0f});
  rt->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  rt->SetPivot({1.0f, 1.0f});
  rt->SetAnchoredPosition({-10.0f, -10.0f});
  return rt;
}

TEST(RectTransform, AnchoredPositionIsWrittenIntoTheTransform) {
  UiScene s;
  RectTransform* badge = CornerBadge(s);
  ExpectNear(XY(badge->transform().localPosition()), {530.0f, 950.0f});
  ExpectNear(badge->anchoredPosition(), {-10.0f, -10.0f});
}

TEST(RectTransform, LocalPositionWrittenByGameCodeIsAdopted) {
  UiScene s;
  RectTransform* badge = CornerBadge(s);
  badge->transform().SetLocalPosition({100.0f, 50.0f, 0.0f});
  ExpectNear(badge->anchoredPosition(), {100.0f - 540.0f, 50.0f - 960.0f});
  // The quad follows at once, before any layout pass: top-right corner at canvas (100, 50).
  ExpectNear(UiLayout::ScreenQuad(*badge, s.screen(), nullptr).corners[2], {640.0f, 1010.0f});
}

// A resize keeps the anchored position, so the badge stays in its corner, and the Transform is
// brought up to date by the frame's UI pass.
TEST(RectTransform, ScreenResizeKeepsTheAnchoredPosition) {
  for (bool movedThroughTransform : {false, true}) {
    SCOPED_TRACE(movedThroughTransform ? "moved through the transform" : "anchored");
    UiScene s;
    engine::EventSystem::Of(s.world);
    RectTransform* badge = CornerBadge(s);
    if (movedThroughTransform) {
      badge->transform().SetLocalPosition({520.0f, 940.0f, 0.0f});
      s.world.Step(1.0f / 60.0f);  // the UI pass adopts it
    }
    vec2 anchored = badge->anchoredPosition();

    s.SetScreen({1920, 1080});  // canvas 3413.3 x 1920, scale 0.5625
    vec2 corner = UiLayout::ScreenQuad(*badge, s.screen(), nullptr).corners[2];
    ExpectNear(corner, vec2(1920.0f, 1080.0f) + anchored * 0.5625f, 1e-2f);
    s.world.Step(1.0f / 60.0f);
    ExpectNear(badge->anchoredPosition(), anchored);
    ExpectNear(XY(badge->transform().localPosition()), vec2(1706.6667f, 960.0f) + anchored, 1e-2f);
    ExpectNear(UiLayout::ScreenQuad(*badge, s.screen(), nullptr).corners[2], corner, 1e-2f);
  }
}

TEST(RectTransform, RectFromAnchorsAndSizeDelta) {
  UiScene s;
  RectTransform* panel = s.Element("Panel", {0.0f, 0.0f}, {0.0f, 0.0f});
  panel->Stretch(20.0f);
  EXPECT_EQ(panel->rect(), (Rect{-520.0f, -940.0f, 1040.0f, 1880.0f}));

  // Left half of the panel, 10 units narrower, pivot at its bottom-left.
  RectTransform* half = s.Element("Half", {0.0f, 0.0f}, {-10.0f, 0.0f}, &panel->gameObject());
  half->SetAnchors({0.0f, 0.0f}, {0.5f, 1.0f});
  half->SetPivot({0.0f, 0.0f});
  half->SetAnchoredPosition({0.0f, 0.0f});
  EXPECT_EQ(half->rect(), (Rect{0.0f, 0.0f, 510.0f, 1880.0f}));
  auto corners = half->WorldCorners();  // screen pixels under a screen canvas
  ExpectNear(XY(corners[0]), {20.0f, 20.0f});
  ExpectNear(XY(corners[2]), {530.0f, 1900.0f});
}

TEST(RectTransform, LocalScaleAndRotationComposeThroughTheHierarchy) {
  UiScene s({540, 960});
  RectTransform* group = s.Element("Coins", {100.0f, 0.0f}, {0.0f, 0.0f});
  RectTransform* icon = s.Element("Icon", {0.0f, 0.0f}, {60.0f, 60.0f}, &group->gameObject());
  group->transform().SetLocalScale({1.5f, 1.5f, 1.0f});  // a pulse on the parent
  engine::UiQuad q = UiLayout::ScreenQuad(*icon, s.screen(), nullptr);
  // Centre at canvas (100, 0) -> pixels (320, 480); 60 units * 1.5 * 0.5 px per unit = 45 px.
  ExpectNear(q.corners[0], {297.5f, 457.5f});
  ExpectNear(q.corners[2], {342.5f, 502.5f});

  // 80 x 40 units is 60 x 30 px; turned a quarter it stands 30 px wide and 60 px high.
  icon->SetSizeDelta({80.0f, 40.0f});
  q = UiLayout::ScreenQuad(*icon, s.screen(), nullptr);
  EXPECT_TRUE(q.Contains({345.0f, 480.0f}));
  EXPECT_FALSE(q.Contains({320.0f, 500.0f}));
  icon->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  q = UiLayout::ScreenQuad(*icon, s.screen(), nullptr);
  ExpectNear(ui_scene::Centre(q), {320.0f, 480.0f});
  EXPECT_FALSE(q.Contains({345.0f, 480.0f}));
  EXPECT_TRUE(q.Contains({320.0f, 500.0f}));
}

TEST(RectTransform, WorldCornersOfAWorldCanvasAreInTheWorld) {
  UiScene s;
  engine::GameObject* board = s.WorldCanvas({5.0f, 2.0f, 3.0f}, {4.0f, 2.0f});
  board->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  auto corners = board->GetComponent<RectTransform>()->WorldCorners();
  EXPECT_NEAR(glm::distance(corners[0], vec3(4.0f, 1.5f, 3.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(corners[2], vec3(6.0f, 2.5f, 3.0f)), 0.0f, 1e-5f);
}

}  // namespace

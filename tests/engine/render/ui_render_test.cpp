#include <SDL2/SDL.h>

#include "tests/engine/render/render_scene.h"

namespace render_scene {
namespace {

constexpr vec4 kButton{0.1f, 0.8f, 0.2f, 1.0f};

// What is drawn is what is hit: pressing just inside each edge of a drawn button reads as over UI,
// just outside it does not, and the pixels there agree.
TEST_F(RenderScene, ButtonIsHitWhereItIsDrawn) {
  AddCamera();
  engine::RectTransform* rect = Element("Button", {-150.0f, 300.0f}, {400.0f, 200.0f});
  rect->gameObject().AddComponent<engine::Image>()->color = kButton;
  rect->gameObject().AddComponent<engine::Button>();
  Frame();

  engine::UiQuad quad = engine::UiLayout::ScreenQuad(*rect, Size(), nullptr);
  vec2 min = quad.corners[0];
  vec2 max = quad.corners[2];
  vec2 mid = (min + max) * 0.5f;
  auto& events = engine::EventSystem::Of(*world);
  const float in = 2.0f, out = 2.0f;
  for (vec2 p : {vec2(min.x + in, mid.y), vec2(max.x - in, mid.y), vec2(mid.x, min.y + in), vec2(mid.x, max.y - in)}) {
    EXPECT_TRUE(events.IsPointerOverUI(p)) << p.x << "," << p.y;
    EXPECT_TRUE(Near(At(p), kButton)) << p.x << "," << p.y << " " << Describe(At(p));
  }
  for (vec2 p : {vec2(min.x - out, mid.y), vec2(max.x + out, mid.y), vec2(mid.x, min.y - out), vec2(mid.x, max.y + out)}) {
    EXPECT_FALSE(events.IsPointerOverUI(p)) << p.x << "," << p.y;
    EXPECT_TRUE(Near(At(p), kClear)) << p.x << "," << p.y << " " << Describe(At(p));
  }
}

TEST_F(RenderScene, HeldButtonIsDrawnDarker) {
  AddCamera();
  engine::RectTransform* rect = Element("Button", {0.0f, 0.0f}, {400.0f, 200.0f});
  rect->gameObject().AddComponent<engine::Image>()->color = kButton;
  rect->gameObject().AddComponent<engine::Button>();
  engine::EventSystem::Of(*world);
  Frame();
  Pixel idle = Centre();
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = kWindow.x / 2;
  press.button.y = kWindow.y / 2;
  SDL_PushEvent(&press);
  Frame();
  Pixel held = Centre();
  EXPECT_NEAR(held[1], idle[1] * engine::UiPainter::kPressedTint, 3.0) << Describe(idle) << " " << Describe(held);
}

// An outlined label keeps its glyphs and gains a rim of the outline colour just outside them, where
// a plain one shows what is behind it.
TEST_F(RenderScene, AnOutlinedLabelHasARimRoundItsGlyphs) {
  AddCamera();
  engine::RectTransform* rect = Element("Label", {0.0f, 0.0f}, {800.0f, 800.0f});
  auto* label = rect->gameObject().AddComponent<engine::Text>();
  label->text = "I";
  label->fontSize = 600;
  label->bold = true;
  label->color = vec4(1.0f);
  label->outlineColor = vec4(0.0f, 0.0f, 0.0f, 1.0f);
  Frame();
  // The stem's right edge along the middle row: the last white pixel going right from the centre.
  const int y = static_cast<int>(Size().y * 0.5f);
  int edge = static_cast<int>(Size().x * 0.5f);
  ASSERT_TRUE(Near(At(edge, y), vec4(1.0f), 10)) << Describe(At(edge, y));
  while (edge < Size().x - 1 && Near(At(edge + 1, y), vec4(1.0f), 10)) ++edge;
  const int beside = edge + 9;  // past the glyph's soft edge, into the background
  EXPECT_TRUE(Near(At(beside, y), kClear)) << Describe(At(beside, y));

  label->outlineWidth = 60.0f;  // canvas units: about 17 pixels at this window's scale
  Frame();
  EXPECT_TRUE(Near(At(edge - 2, y), vec4(1.0f), 10)) << "the glyph stays on top: " << Describe(At(edge - 2, y));
  EXPECT_TRUE(Near(At(beside, y), vec4(0.0f, 0.0f, 0.0f, 1.0f), 40)) << Describe(At(beside, y));
  EXPECT_TRUE(Near(At(edge + 45, y), kClear)) << "and no wider than asked: " << Describe(At(edge + 45, y));
}

// A label above something in the world is drawn, but lets presses through unless it takes them.
TEST_F(RenderScene, WorldLabelIsDrawnAndBlocksOnlyWhenItTakesRaycasts) {
  AddCamera();
  engine::GameObject* label = world->CreateObject("Label");
  label->transform().SetPosition({0.0f, 0.0f, 0.0f});
  label->transform().SetLocalScale(vec3(0.01f));
  label->AddComponent<engine::RectTransform>()->SetSizeDelta({200.0f, 100.0f});
  label->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
  auto* back = label->AddComponent<engine::Image>();
  back->color = kButton;
  back->raycastTarget = false;
  Frame();

  EXPECT_TRUE(Near(Centre(), kButton)) << Describe(Centre());
  auto& events = engine::EventSystem::Of(*world);
  EXPECT_FALSE(events.IsPointerOverUI(Size() * 0.5f));
  back->raycastTarget = true;
  EXPECT_TRUE(events.IsPointerOverUI(Size() * 0.5f));
}

// Corners and centre of the window land on the canvas's corners and centre, in canvas units, at
// two window shapes: the reference 9:16 and a wider one where the canvas grows sideways.
TEST_F(RenderScene, ScreenPointsConvertToCanvasUnitsForTwoWindowSizes) {
  struct Case {
    glm::ivec2 window;
    vec2 halfCanvas;  // half the canvas in canvas units: the 1920 high reference shrunk to fit
  };
  engine::RectTransform* root = Canvas()->GetComponent<engine::RectTransform>();
  for (Case c : {Case{{540, 960}, {540.0f, 960.0f}}, Case{{800, 960}, {800.0f, 960.0f}}}) {
    app->SetWindowSize(c.window);
    Frame();
    ASSERT_EQ(app->renderDevice().frameSize(), c.window);
    vec2 w(c.window);
    struct Point {
      vec2 screen;
      vec2 local;
    };
    for (Point p : {Point{{0, 0}, -c.halfCanvas}, Point{w, c.halfCanvas}, Point{{0, w.y}, {-c.halfCanvas.x, c.halfCanvas.y}},
                    Point{{w.x, 0}, {c.halfCanvas.x, -c.halfCanvas.y}}, Point{w * 0.5f, {0, 0}}}) {
      vec2 local;
      ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*root, p.screen, nullptr, local));
      EXPECT_NEAR(local.x, p.local.x, 0.01f) << c.window.x << " at " << p.screen.x << "," << p.screen.y;
      EXPECT_NEAR(local.y, p.local.y, 0.01f) << c.window.x << " at " << p.screen.x << "," << p.screen.y;
    }
  }
}

}  // namespace
}  // namespace render_scene

#include <algorithm>
#include <cmath>

#include "tests/engine/ui/ui_scene.h"

using engine::RectTransformUtility;
using engine::vec2;
using engine::vec3;
using ui_scene::ExpectNear;
using ui_scene::UiScene;

namespace {

vec2 ToCanvas(const engine::RectTransform& rect, vec2 screenPoint, const engine::Camera* cam = nullptr) {
  vec2 local{-1.0e9f};
  EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local));
  return local;
}

// The canvas measures the screen in canvas units: min(width ratio, height ratio) to 1080 x 1920
// keeps the whole reference area visible, so a landscape window gets a wider canvas, not a
// clipped one.
TEST(ScreenToCanvas, CornersAndCentreForSeveralScreens) {
  struct Case {
    glm::ivec2 screen;
    float scale;
    vec2 halfCanvas;
  };
  const Case cases[] = {
      {{1080, 1920}, 1.0f, {540.0f, 960.0f}},
      {{540, 960}, 0.5f, {540.0f, 960.0f}},
      {{1920, 1080}, 0.5625f, {1706.6667f, 960.0f}},
      {{1080, 2400}, 1.0f, {540.0f, 1200.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    UiScene s(c.screen);
    auto& rect = *s.canvasObject->GetComponent<engine::RectTransform>();
    vec2 size = s.screen();
    EXPECT_NEAR(s.canvas->ScaleFactor(size), c.scale, 1e-5f);
    ExpectNear(ToCanvas(rect, size * 0.5f), {0.0f, 0.0f});
    ExpectNear(ToCanvas(rect, {0.0f, 0.0f}), -c.halfCanvas);
    ExpectNear(ToCanvas(rect, size), c.halfCanvas);
    ExpectNear(ToCanvas(rect, {0.0f, size.y}), {-c.halfCanvas.x, c.halfCanvas.y});
    ExpectNear(rect.rect().size(), c.halfCanvas * 2.0f);
    // A UI camera sees a screen canvas exactly as the overlay does.
    engine::Camera* uiCamera = s.AddCamera();
    ExpectNear(ToCanvas(rect, {0.0f, 0.0f}, uiCamera), -c.halfCanvas);
  }
}

TEST(ScreenToCanvas, ScaleModes) {
  UiScene s({1920, 1080});
  s.canvas->scaleMode = engine::CanvasScaleMode::MatchWidthOrHeight;
  s.canvas->matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(s.canvas->ScaleFactor(s.screen()), 1.0f, 1e-5f);  // sqrt(16/9 * 9/16)
  s.canvas->matchWidthOrHeight = 0.0f;
  EXPECT_NEAR(s.canvas->ScaleFactor(s.screen()), 1920.0f / 1080.0f, 1e-5f);
  s.canvas->matchWidthOrHeight = 1.0f;
  EXPECT_NEAR(s.canvas->ScaleFactor(s.screen()), 1080.0f / 1920.0f, 1e-5f);
  // Turned: a landscape screen is measured against 1920 x 1080, a portrait one as Shrink does.
  s.canvas->scaleMode = engine::CanvasScaleMode::ShrinkTurned;
  EXPECT_NEAR(s.canvas->ScaleFactor(s.screen()), 1.0f, 1e-5f);
  EXPECT_NEAR(s.canvas->ScaleFactor({960.0f, 540.0f}), 0.5f, 1e-5f);
  EXPECT_NEAR(s.canvas->ScaleFactor({2400.0f, 1080.0f}), 1.0f, 1e-5f);
  EXPECT_NEAR(s.canvas->ScaleFactor({540.0f, 960.0f}), 0.5f, 1e-5f);
  EXPECT_NEAR(s.canvas->ScaleFactor({1080.0f, 2400.0f}), 1.0f, 1e-5f);
  s.canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
  s.canvas->scaleFactor = 2.0f;
  auto& rect = *s.canvasObject->GetComponent<engine::RectTransform>();
  ExpectNear(ToCanvas(rect, {0.0f, 0.0f}), {-480.0f, -270.0f});
}

TEST(ScreenToCanvas, IntoAMovedAndScaledChild) {
  UiScene s({540, 960});
  engine::RectTransform* child = s.Element("Child", {100.0f, 200.0f}, {50.0f, 50.0f});
  child->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
  // Screen (270 + 50 * 0.5, 480 + 300 * 0.5) is canvas (50, 300): 50 canvas units left of the
  // child's pivot and 100 above it, in a child scaled by 2.
  ExpectNear(ToCanvas(*child, {295.0f, 630.0f}), {-25.0f, 50.0f});
}

// The joystick writes a pointer converted into canvas units straight into the local positions of
// circles under an unscaled object at the canvas origin; they must then be drawn under the pointer.
TEST(ScreenToCanvas, PointerConvertedAndWrittenBackLandsUnderThePointer) {
  for (glm::ivec2 screen : {glm::ivec2{1080, 1920}, glm::ivec2{540, 960}, glm::ivec2{1920, 1080}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    UiScene s(screen);
    engine::RectTransform* stick = s.Element("Joystick", {0.0f, 0.0f}, {0.0f, 0.0f});
    engine::Image* knob = s.ImageAt("Knob", {0.0f, 0.0f}, {80.0f, 80.0f}, &stick->gameObject());
    auto& canvasRect = *s.canvasObject->GetComponent<engine::RectTransform>();
    const vec2 pointer{130.0f, 250.0f};
    vec2 local = ToCanvas(canvasRect, pointer);
    knob->transform().SetLocalPosition({local, 0.0f});
    ExpectNear(ui_scene::Centre(engine::UiLayout::ScreenQuad(*knob, s.screen(), nullptr)), pointer, 1e-2f);
  }
}

TEST(ScreenToCanvas, WorldCanvasThroughTheCamera) {
  UiScene s;
  engine::Camera* cam = s.AddCamera();
  engine::GameObject* board = s.WorldCanvas({0.0f, 0.0f, 0.0f}, {4.0f, 2.0f});
  auto& rect = *board->GetComponent<engine::RectTransform>();
  ExpectNear(ToCanvas(rect, s.screen() * 0.5f, cam), {0.0f, 0.0f});
  vec3 p = cam->WorldToScreenPoint({1.0f, 0.5f, 0.0f}, s.screen());
  ExpectNear(ToCanvas(rect, {p.x, p.y}, cam), {1.0f, 0.5f}, 1e-3f);
  // No camera given: the scene's camera is used.
  ExpectNear(ToCanvas(rect, {p.x, p.y}, nullptr), {1.0f, 0.5f}, 1e-3f);

  vec2 out;
  board->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // edge-on to the view through the centre
  board->transform().SetPosition({0.0f, 0.0f, 0.0f});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, s.screen() * 0.5f, cam, out));
  board->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
  board->transform().SetPosition({0.0f, 0.0f, -30.0f});  // behind the camera
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, s.screen() * 0.5f, cam, out));
}

// A lens shift moves the picture down by its share of the screen height, with the scale kept, and
// pointing at the shifted picture still reaches the same world canvas point.
TEST(ScreenToCanvas, ALensShiftMovesThePictureDownAndKeepsItsScale) {
  UiScene s;
  engine::Camera* cam = s.AddCamera();
  engine::GameObject* board = s.WorldCanvas({0.0f, 0.0f, 0.0f}, {4.0f, 2.0f});
  auto& rect = *board->GetComponent<engine::RectTransform>();
  const vec3 centre = cam->WorldToScreenPoint({0.0f, 0.0f, 0.0f}, s.screen());
  const vec3 corner = cam->WorldToScreenPoint({1.0f, 0.5f, 0.0f}, s.screen());
  cam->lensShift = 0.05f;
  const vec3 shiftedCentre = cam->WorldToScreenPoint({0.0f, 0.0f, 0.0f}, s.screen());
  const vec3 shiftedCorner = cam->WorldToScreenPoint({1.0f, 0.5f, 0.0f}, s.screen());
  EXPECT_NEAR(shiftedCentre.x, centre.x, 1e-3f);
  EXPECT_NEAR(shiftedCentre.y, centre.y - 0.05f * s.screen().y, 1e-2f);
  EXPECT_NEAR(shiftedCorner.x - shiftedCentre.x, corner.x - centre.x, 1e-2f);
  EXPECT_NEAR(shiftedCorner.y - shiftedCentre.y, corner.y - centre.y, 1e-2f);
  EXPECT_NEAR(shiftedCentre.z, centre.z, 1e-5f);
  ExpectNear(ToCanvas(rect, {shiftedCorner.x, shiftedCorner.y}, cam), {1.0f, 0.5f}, 1e-3f);
}

// A projected point's z is its distance along the view, whichever way the camera looks, with or
// without a lens shift; behind the camera it is negative.
TEST(ScreenToCanvas, AProjectedPointsDepthIsItsDistanceAlongTheView) {
  UiScene s;
  engine::Camera* cam = s.AddCamera();
  cam->transform().SetPosition({3.0f, 12.0f, -7.0f});
  cam->transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
  const engine::Transform& eye = cam->transform();
  for (const float shift : {0.0f, 0.08f}) {
    cam->lensShift = shift;
    for (const float along : {0.5f, 9.0f, 140.0f, -4.0f}) {
      const vec3 point = eye.position() + eye.forward() * along + eye.right() * 2.0f - eye.up() * 1.5f;
      EXPECT_NEAR(cam->WorldToScreenPoint(point, s.screen()).z, along, 1e-3f * std::max(1.0f, std::abs(along)))
          << "shift " << shift << ", along " << along;
    }
  }
}

TEST(ScreenToCanvas, OutsideAnyCanvasThereIsNoAnswer) {
  engine::World world;
  auto* rect = world.CreateObject("Loose")->AddComponent<engine::RectTransform>();
  vec2 out;
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {1.0f, 1.0f}, nullptr, out));
}

}  // namespace

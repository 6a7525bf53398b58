/*
 * Checks which screen points count as being over the UI and which graphics a raycast returns.
 * Points are in pixels with y upwards. Two scene structs supply the usual setups: a button on the
 * screen canvas, and a text label on a world canvas seen through a camera. Most tests change the
 * scene and query EventSystem directly; only the mouse and finger test has to queue input and step
 * the world before asking.
 */
#include <functional>

#include "tests/engine/ui/ui_scene.h"

using engine::Graphic;
using engine::vec2;
using engine::vec3;
using ui_scene::UiScene;

namespace {

constexpr vec2 kCentre{540.0f, 960.0f};

// A 200 x 100 button in the middle of a 1080 x 1920 screen: pixels 440..640, 910..1010.
struct ButtonScene : UiScene {
  // The UiScene base is built first, so the canvas that ImageAt hangs the button under already
  // exists here.
  ButtonScene() {
    image = ImageAt("Button", {0.0f, 0.0f}, {200.0f, 100.0f});
    button = image->gameObject().AddComponent<engine::Button>();
  }
  engine::Image* image;
  engine::Button* button;
};

TEST(UiHitTest, PressOnButtonRectIsOverUiAndBesideIsNot) {
  ButtonScene s;
  struct Case {
    vec2 point;
    bool over;
  };
  // The points near an edge lie 1 pixel inside or 2 outside it, so whether the exact edge counts
  // is left open.
  const Case cases[] = {
      {kCentre, true},           {{441.0f, 911.0f}, true},  {{639.0f, 1009.0f}, true},  {{438.0f, 960.0f}, false},
      {{642.0f, 960.0f}, false}, {{540.0f, 908.0f}, false}, {{540.0f, 1012.0f}, false}, {{10.0f, 10.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(s.OverUi(c.point), c.over);
  }
}

TEST(UiHitTest, HitRectFollowsTheScreenSize) {
  ButtonScene s;
  // The scene was built for the larger screen and no frame is stepped in between, so the query
  // itself must work from the new size.
  s.SetScreen({540, 960});  // half size: the button covers 220..320 x 455..505
  EXPECT_TRUE(s.OverUi({221.0f, 456.0f}));
  EXPECT_TRUE(s.OverUi({319.0f, 504.0f}));
  EXPECT_FALSE(s.OverUi({218.0f, 480.0f}));
  EXPECT_FALSE(s.OverUi({270.0f, 507.0f}));
}

// Each change gets a new scene, so one case cannot affect the next. Three entries do block: the
// untouched button, a fully transparent image, because alpha plays no part, and a disabled Button,
// because the Image is what takes the raycast. A zero scale shrinks the quad to a point, leaving
// nothing to hit.
TEST(UiHitTest, GraphicsThatCannotTakeTheRaycastNeverBlock) {
  struct Case {
    const char* name;
    std::function<void(ButtonScene&)> change;
    bool blocks;
  };
  const Case cases[] = {
      {"untouched", [](ButtonScene&) {}, true},
      {"object inactive", [](ButtonScene& s) { s.image->gameObject().SetActive(false); }, false},
      {"image disabled", [](ButtonScene& s) { s.image->SetEnabled(false); }, false},
      {"raycastTarget off", [](ButtonScene& s) { s.image->raycastTarget = false; }, false},
      {"canvas disabled", [](ButtonScene& s) { s.canvas->SetEnabled(false); }, false},
      {"canvas inactive", [](ButtonScene& s) { s.canvasObject->SetActive(false); }, false},
      {"transparent", [](ButtonScene& s) { s.image->color.a = 0.0f; }, true},
      {"button disabled only", [](ButtonScene& s) { s.button->SetEnabled(false); }, true},
      {"scaled to nothing", [](ButtonScene& s) { s.image->transform().SetLocalScale(vec3(0.0f)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonScene s;
    c.change(s);
    EXPECT_EQ(s.OverUi(kCentre), c.blocks);
  }
}

TEST(UiHitTest, LabelsDoNotBlockUnlessTheyTakeRaycasts) {
  UiScene s;
  auto* label = s.Element("Label", {0.0f, 0.0f}, {400.0f, 80.0f})->gameObject().AddComponent<engine::Text>();
  label->text = "out";
  // Text starts with raycasts off, unlike the Image in ButtonScene, so captions let presses
  // through by default.
  EXPECT_FALSE(label->raycastTarget);
  EXPECT_FALSE(s.OverUi(kCentre));
  label->raycastTarget = true;
  EXPECT_TRUE(s.OverUi(kCentre));
}

TEST(UiHitTest, MousePointerAndFingersAreAskedSeparately) {
  ButtonScene s;
  auto& events = engine::EventSystem::Of(s.world);
  s.world.input().QueueMouseMove(kCentre);
  s.world.input().QueueTouch(2, engine::TouchPhase::Began, {10.0f, 10.0f});
  s.world.input().QueueTouch(5, engine::TouchPhase::Began, kCentre);
  s.world.Step(1.0f / 60.0f);
  EXPECT_TRUE(events.IsPointerOverGameObject());
  EXPECT_FALSE(events.IsPointerOverGameObject(2));
  EXPECT_TRUE(events.IsPointerOverGameObject(5));
  EXPECT_FALSE(events.IsPointerOverGameObject(9));  // no such finger
  // Finger 5 has not been lifted from the button, so a false answer here shows that the call
  // without an id follows the mouse alone.
  s.world.input().QueueMouseMove({10.0f, 1900.0f});
  s.world.Step(1.0f / 60.0f);
  EXPECT_FALSE(events.IsPointerOverGameObject());
}

// Camera at z = -10 looking along +z; a 2 x 1 label canvas at the origin sits in the middle of the
// screen.
struct WorldLabelScene : UiScene {
  WorldLabelScene() {
    camera = AddCamera();
    labelCanvas = WorldCanvas({0.0f, 0.0f, 0.0f}, {2.0f, 1.0f});
    engine::GameObject* go = world.CreateObject("Caption", &labelCanvas->transform());
    go->AddComponent<engine::RectTransform>()->Stretch();
    label = go->AddComponent<engine::Text>();
    label->text = "Shirts";
  }
  engine::Camera* camera;
  engine::GameObject* labelCanvas;
  engine::Text* label;
};

TEST(UiHitTest, WorldSpaceLabelBlocksOnlyWhenItTakesRaycasts) {
  WorldLabelScene s;
  EXPECT_FALSE(s.OverUi(kCentre));
  s.label->raycastTarget = true;
  EXPECT_TRUE(s.OverUi(kCentre));
  // At about 166 pixels per unit the label covers roughly 374..706 by 877..1043, so this point is
  // well off it.
  EXPECT_FALSE(s.OverUi({100.0f, 100.0f}));
}

TEST(UiHitTest, WorldSpaceGraphicIsHitWhereTheCameraShowsIt) {
  WorldLabelScene s;
  s.label->raycastTarget = true;
  // The label's right edge at x = 1 world unit, seen from 10 units away.
  vec3 edge = s.camera->WorldToScreenPoint({1.0f, 0.0f, 0.0f}, s.screen());
  EXPECT_TRUE(s.OverUi({edge.x - 2.0f, edge.y}));
  EXPECT_FALSE(s.OverUi({edge.x + 2.0f, edge.y}));
  // Behind the camera nothing is hit, though the flipped projection would land on screen.
  s.labelCanvas->transform().SetPosition({0.0f, 0.0f, -20.0f});
  EXPECT_FALSE(s.OverUi(kCentre));
}

TEST(UiHitTest, WorldCanvasUsesTheHighestDepthCamera) {
  WorldLabelScene s;
  s.label->raycastTarget = true;
  // A deeper camera looking away from the label takes over; a disabled deeper one does not.
  engine::Camera* away = s.AddCamera(5.0f);
  // Turned half round at the same position, this camera has the label behind it. Its depth of 5
  // beats the first camera's 0, so the centre hits nothing until it is disabled.
  away->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
  away->transform().SetPosition({0.0f, 0.0f, -10.0f});
  EXPECT_EQ(engine::UiLayout::FindActiveCamera(s.world), away);
  EXPECT_FALSE(s.OverUi(kCentre));
  away->SetEnabled(false);
  EXPECT_EQ(engine::UiLayout::FindActiveCamera(s.world), s.camera);
  EXPECT_TRUE(s.OverUi(kCentre));
}

TEST(UiHitTest, RaycastAllListsTopmostFirst) {
  WorldLabelScene s;
  s.label->raycastTarget = true;
  engine::Image* panel = s.ImageAt("Panel", {0.0f, 0.0f}, {600.0f, 600.0f});
  engine::Image* child = s.ImageAt("Icon", {0.0f, 0.0f}, {100.0f, 100.0f}, &panel->gameObject());
  engine::Image* later = s.ImageAt("Later", {0.0f, 0.0f}, {300.0f, 300.0f});
  // Another screen canvas made earlier in the hierarchy but sorted above.
  engine::GameObject* top = s.world.CreateObject("TopCanvas");
  top->AddComponent<engine::RectTransform>();
  top->AddComponent<engine::Canvas>()->sortingOrder = 1;
  top->transform().SetAsFirstSibling();
  // Popup keeps its default size, which must cover the centre yet end less than 200 pixels to the
  // side for the second raycast.
  auto* popupRect = s.world.CreateObject("Popup", &top->transform())->AddComponent<engine::RectTransform>();
  auto* popup = popupRect->gameObject().AddComponent<engine::Image>();

  std::vector<Graphic*> hits = engine::EventSystem::Of(s.world).RaycastAll(kCentre);
  // This is draw order reversed: the higher sorted canvas, the later sibling, child before parent,
  // then the world label beneath the screen canvases.
  std::vector<Graphic*> expected{popup, later, child, panel, s.label};
  EXPECT_EQ(hits, expected);

  // x = 740 is inside Panel (240..840) but beyond Later (690) and the label (about 706).
  hits = engine::EventSystem::Of(s.world).RaycastAll({540.0f + 200.0f, 960.0f});  // beside "Later"
  expected = {panel};
  EXPECT_EQ(hits, expected);
}

}  // namespace

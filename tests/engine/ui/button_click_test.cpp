#include <string>
#include <vector>

#include "tests/engine/ui/ui_scene.h"

using engine::TouchPhase;
using engine::vec2;
using ui_scene::UiScene;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr vec2 kOn{540.0f, 960.0f};
constexpr vec2 kOff{540.0f, 400.0f};

// A 200 x 100 button in the middle of the screen that counts its clicks.
struct ClickScene : UiScene {
  ClickScene() {
    image = ImageAt("Button", {0.0f, 0.0f}, {200.0f, 100.0f});
    button = image->gameObject().AddComponent<engine::Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  void Press(vec2 p) {
    world.input().QueueMouseDown(0, p);
    world.Step(kDt);
  }
  void Move(vec2 p) {
    world.input().QueueMouseMove(p);
    world.Step(kDt);
  }
  void Release(vec2 p) {
    world.input().QueueMouseUp(0, p);
    world.Step(kDt);
  }
  engine::Image* image;
  engine::Button* button;
  int clicks = 0;
};

TEST(ButtonClick, PressAndReleaseOverTheSameButton) {
  struct Case {
    const char* name;
    std::vector<vec2> path;  // press at the first point, move through the middle, release at the last
    int clicks;
  };
  const Case cases[] = {
      {"inside", {kOn, kOn}, 1},
      {"released outside", {kOn, kOff}, 0},
      {"pressed outside", {kOff, kOn}, 0},
      {"slid out and back", {kOn, kOff, kOn}, 1},
      {"moved inside", {kOn, {600.0f, 990.0f}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickScene s;
    engine::EventSystem::Of(s.world);
    s.Press(c.path.front());
    EXPECT_EQ(s.button->pressed(), c.path.front() == kOn);
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) s.Move(c.path[i]);
    s.Release(c.path.back());
    EXPECT_EQ(s.clicks, c.clicks);
    EXPECT_FALSE(s.button->pressed());
  }
}

TEST(ButtonClick, QuickTapWithinOneFrameClicks) {
  ClickScene s;
  engine::EventSystem::Of(s.world);
  s.world.input().QueueMouseDown(0, kOn);
  s.world.input().QueueMouseUp(0, kOn);
  s.world.Step(kDt);
  EXPECT_EQ(s.clicks, 1);
}

TEST(ButtonClick, NotInteractableOrCoveredGivesNoClick) {
  {
    ClickScene s;
    engine::EventSystem::Of(s.world);
    s.button->interactable = false;
    s.Press(kOn);
    s.Release(kOn);
    EXPECT_EQ(s.clicks, 0);
  }
  {
    ClickScene s;
    engine::EventSystem::Of(s.world);
    s.Press(kOn);
    s.button->interactable = false;  // between press and release
    s.Release(kOn);
    EXPECT_EQ(s.clicks, 0);
  }
  {
    ClickScene s;
    engine::EventSystem::Of(s.world);
    s.ImageAt("Panel", {0.0f, 0.0f}, {400.0f, 400.0f});  // drawn after the button, so above it
    s.Press(kOn);
    s.Release(kOn);
    EXPECT_EQ(s.clicks, 0);
  }
}

TEST(ButtonClick, ChildGraphicsHitTheButtonAndCaptionsLetPressesThrough) {
  ClickScene s;
  engine::EventSystem::Of(s.world);
  // An icon child that takes raycasts, and a caption over it that does not.
  s.ImageAt("Icon", {0.0f, 0.0f}, {40.0f, 40.0f}, &s.image->gameObject());
  auto* caption = s.Element("Caption", {0.0f, 0.0f}, {200.0f, 100.0f}, &s.image->gameObject());
  caption->gameObject().AddComponent<engine::Text>()->text = "Open";
  s.Press(kOn);
  s.Release(kOn);
  EXPECT_EQ(s.clicks, 1);
}

TEST(ButtonClick, TouchesClickPerFingerAndTheMouseEchoIsIgnored) {
  ClickScene s;
  engine::EventSystem::Of(s.world);
  auto& in = s.world.input();
  // Platforms report a finger as a mouse too: one tap must click once.
  in.QueueTouch(0, TouchPhase::Began, kOn);
  in.QueueMouseDown(0, kOn);
  in.QueueTouch(1, TouchPhase::Began, kOff);
  s.world.Step(kDt);
  in.QueueTouch(0, TouchPhase::Ended, kOn);
  in.QueueMouseUp(0, kOn);
  in.QueueTouch(1, TouchPhase::Ended, kOn);  // began elsewhere: no click
  s.world.Step(kDt);
  EXPECT_EQ(s.clicks, 1);

  // A tap inside one frame, with its mouse echo.
  in.QueueTouch(3, TouchPhase::Began, kOn);
  in.QueueMouseDown(0, kOn);
  in.QueueTouch(3, TouchPhase::Ended, kOn);
  in.QueueMouseUp(0, kOn);
  s.world.Step(kDt);
  EXPECT_EQ(s.clicks, 2);

  in.QueueTouch(2, TouchPhase::Began, kOn);
  s.world.Step(kDt);
  in.QueueTouch(2, TouchPhase::Canceled, kOn);
  s.world.Step(kDt);
  EXPECT_EQ(s.clicks, 2);
}

// Reads in its Update what a click listener wrote in the same frame.
class Reader final : public engine::Component {
 public:
  explicit Reader(std::vector<std::string>* log) : log_(log) {}
  void Update() override { log_->push_back("update"); }
  int ExecutionOrder() const override { return -100; }

 private:
  std::vector<std::string>* log_;
};

TEST(ButtonClick, ClicksRunBeforeGameComponentsUpdate) {
  ClickScene s;
  std::vector<std::string> log;
  s.world.CreateObject("Game")->AddComponent<Reader>(&log);
  // The one the canvas brought steps aside for one made after the game component: order, not
  // creation, decides.
  engine::EventSystem::Of(s.world).gameObject().SetActive(false);
  auto* events = s.world.CreateObject("LateEvents")->AddComponent<engine::EventSystem>();
  ASSERT_EQ(&engine::EventSystem::Of(s.world), events);
  s.button->onClick.AddListener([&log] { log.push_back("click"); });
  s.Press(kOn);
  log.clear();
  s.Release(kOn);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "update"}));
}

TEST(ButtonClick, ListenersRunInOrderAndDeadOwnersAreSkipped) {
  ClickScene s;
  engine::EventSystem::Of(s.world);
  std::vector<std::string> log;
  engine::GameObject* panel = s.world.CreateObject("Panel");
  auto* owner = panel->AddComponent<Reader>(&log);
  s.button->onClick.AddListener(*owner, [&log] { log.push_back("owned"); });
  s.button->onClick.AddListener([&log] { log.push_back("free"); });
  s.button->onClick.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"owned", "free"}));

  s.world.Destroy(panel);
  s.world.Step(kDt);
  log.clear();
  s.Press(kOn);
  s.Release(kOn);
  EXPECT_EQ(log, (std::vector<std::string>{"free"}));
}

TEST(ButtonClick, ACanvasBringsTheEventSystemUnlessTheSceneHasOne) {
  {
    ClickScene s;  // nothing asks for the event system
    s.Press(kOn);
    s.Release(kOn);
    EXPECT_EQ(s.clicks, 1);
  }
  engine::World world;
  auto* own = world.CreateObject("SceneEvents")->AddComponent<engine::EventSystem>();
  engine::GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  EXPECT_EQ(&engine::EventSystem::Of(world), own);
  EXPECT_EQ(world.Find("EventSystem"), nullptr);  // no second one made
}

// Opens a screen canvas from its Awake, as a level loader does.
class OpensCanvas final : public engine::Component {
 protected:
  void Awake() override {
    engine::GameObject* hud = world().CreateObject("Hud");
    hud->AddComponent<engine::RectTransform>();
    hud->AddComponent<engine::Canvas>();
  }
};

// A tree built at once wakes every component before it enables any: the tree's own event system
// is the world's even for a canvas enabled from a wake, before that event system's OnEnable.
TEST(ButtonClick, ATreeBuiltAtOnceKeepsItsOwnEventSystem) {
  engine::World world;
  engine::EventSystem* own = nullptr;
  world.templates().Register("Game", [&own](engine::World& w) {
    engine::GameObject* root = w.CreateObject("Game");
    own = w.CreateObject("SceneEvents", &root->transform())->AddComponent<engine::EventSystem>();
    root->AddComponent<OpensCanvas>();
    return root;
  });
  ASSERT_NE(world.Instantiate("Game"), nullptr);
  EXPECT_EQ(&engine::EventSystem::Of(world), own);
  EXPECT_EQ(world.Find("EventSystem"), nullptr);  // no second one made
}

TEST(ButtonClick, OneEventSystemPerWorld) {
  ClickScene s;
  engine::EventSystem& first = engine::EventSystem::Of(s.world);
  EXPECT_EQ(&engine::EventSystem::Of(s.world), &first);
  // A second one placed by a scene stays idle: still one click per tap.
  s.world.CreateObject("SceneEvents")->AddComponent<engine::EventSystem>();
  s.Press(kOn);
  s.Release(kOn);
  EXPECT_EQ(s.clicks, 1);
}

}  // namespace

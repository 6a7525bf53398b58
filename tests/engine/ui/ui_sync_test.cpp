// The frame's UI pass keeps what it learnt of each canvas between frames. Each case lets one pass
// run first, so what it learnt is there, then changes the scene and checks that the next pass
// answers as for a scene built that way from the start.
#include <functional>
#include <vector>

#include "tests/engine/ui/ui_scene.h"

using engine::GameObject;
using engine::RectTransform;
using engine::vec2;
using engine::vec3;
using ui_scene::ExpectNear;
using ui_scene::UiScene;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr vec2 kCentre{540.0f, 960.0f};

vec2 LocalXY(const RectTransform& rt) {
  vec3 p = rt.transform().localPosition();
  return {p.x, p.y};
}

// A marker pinned to the top-right corner of its parent's rectangle: its synced local position is
// that corner, so it shows which rectangle the pass measured the parent as.
RectTransform* CornerMarker(UiScene& s, GameObject& parent) {
  RectTransform* rt = s.Element("Marker", {0.0f, 0.0f}, {10.0f, 10.0f}, &parent);
  rt->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  return rt;
}

// A screen canvas with a 400 x 200 panel in its middle and a marker in the panel's corner, after
// one frame.
struct PanelScene : UiScene {
  PanelScene() {
    panel = Element("Panel", {0.0f, 0.0f}, {400.0f, 200.0f});
    marker = CornerMarker(*this, panel->gameObject());
    world.Step(kFrame);
  }
  RectTransform* panel;
  RectTransform* marker;
};

TEST(UiSync, LayoutChangesBelowAKnownCanvasReachTheTransforms) {
  struct Case {
    const char* name;
    std::function<void(PanelScene&)> change;
    vec2 marker;  // its local position after the next frame
  };
  const Case cases[] = {
      {"nothing changed", [](PanelScene&) {}, {200.0f, 100.0f}},
      {"panel resized",
       [](PanelScene& s) {
         s.panel->SetSizeDelta({600.0f, 80.0f});
       },
       {300.0f, 40.0f}},
      {"panel's pivot moved",
       [](PanelScene& s) {
         s.panel->SetPivot({0.0f, 0.0f});
       },
       {400.0f, 200.0f}},
      {"marker's anchors moved",
       [](PanelScene& s) {
         s.marker->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
       },
       {-200.0f, -100.0f}},
      // The canvas is measured as the screen in canvas units: 1920 x 1920 at scale 0.5625.
      {"panel stretched, screen made square",
       [](PanelScene& s) {
         s.panel->Stretch();
         s.SetScreen({1080, 1080});
       },
       {960.0f, 960.0f}},
      {"marker moved to a new parent",
       [](PanelScene& s) {
         RectTransform* other = s.Element("Other", {0.0f, 0.0f}, {50.0f, 30.0f});
         s.marker->transform().SetParent(&other->transform(), false);
       },
       {25.0f, 15.0f}},
      {"a RectTransform added to a plain object between",
       [](PanelScene& s) {
         GameObject* plain = s.world.CreateObject("Plain", &s.panel->transform());
         s.world.Step(kFrame);  // known without a RectTransform: an empty rectangle
         s.marker->transform().SetParent(&plain->transform(), false);
         s.world.Step(kFrame);
         EXPECT_EQ(LocalXY(*s.marker), vec2(0.0f));
         plain->AddComponent<RectTransform>()->SetSizeDelta({60.0f, 20.0f});
       },
       {30.0f, 10.0f}},
      {"the panel's RectTransform destroyed",
       [](PanelScene& s) {
         s.world.Destroy(s.panel);
         s.world.Step(kFrame);  // gone at the end of this one
       },
       {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelScene s;
    ExpectNear(LocalXY(*s.marker), {200.0f, 100.0f});
    c.change(s);
    s.world.Step(kFrame);
    ExpectNear(LocalXY(*s.marker), c.marker);
  }
}

TEST(UiSync, AnElementAddedUnderAKnownCanvasIsLaidOutAndHit) {
  PanelScene s;
  engine::Image* button = s.ImageAt("Button", {0.0f, 0.0f}, {100.0f, 100.0f}, &s.panel->gameObject());
  RectTransform* rt = button->rectTransform();
  rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  s.world.Step(kFrame);
  ExpectNear(LocalXY(*rt), {-200.0f, -100.0f});
  // The panel's bottom-left corner is at screen (340, 860).
  EXPECT_TRUE(s.OverUi({345.0f, 865.0f}));
  EXPECT_FALSE(s.OverUi(kCentre));
}

// While its canvas is off, a tree is left as it stands; back on, it is laid out as it now is.
TEST(UiSync, ACanvasSwitchedOffAndOnIsLaidOutAgain) {
  const std::function<void(PanelScene&, bool)> switches[] = {
      [](PanelScene& s, bool on) { s.canvas->SetEnabled(on); },
      [](PanelScene& s, bool on) { s.canvasObject->SetActive(on); },
  };
  for (const auto& turn : switches) {
    PanelScene s;
    turn(s, false);
    s.panel->SetSizeDelta({600.0f, 80.0f});
    s.world.Step(kFrame);
    ExpectNear(LocalXY(*s.marker), {200.0f, 100.0f});
    turn(s, true);
    s.world.Step(kFrame);
    ExpectNear(LocalXY(*s.marker), {300.0f, 40.0f});
  }
}

// A world canvas "Label" of size 0 whose child fills it: laid out in its own tree the child is 0 x 0
// with the marker at its origin; nested under the screen canvas, the label is an element that
// stretches over the whole screen (1080 x 1920 canvas units).
struct NestingScene : UiScene {
  NestingScene() {
    label = WorldCanvas({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f});
    auto* labelRect = label->GetComponent<RectTransform>();
    labelRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    fill = Element("Fill", {0.0f, 0.0f}, {0.0f, 0.0f}, label);
    fill->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    marker = CornerMarker(*this, fill->gameObject());
    world.Step(kFrame);
  }
  GameObject* label;
  RectTransform* fill;
  RectTransform* marker;
};

TEST(UiSync, ACanvasThatComesUnderAnotherOrOutFromUnderItIsLaidOutByItsNewRoot) {
  struct Case {
    const char* name;
    std::function<void(NestingScene&)> change;
    vec2 marker;
  };
  const Case cases[] = {
      {"left alone", [](NestingScene&) {}, {0.0f, 0.0f}},
      {"re-parented under the screen canvas",
       [](NestingScene& s) { s.label->transform().SetParent(&s.canvasObject->transform(), false); },
       {540.0f, 960.0f}},
      {"its parent re-parented under the screen canvas",
       [](NestingScene& s) {
         GameObject* holder = s.world.CreateObject("Holder");
         s.label->transform().SetParent(&holder->transform(), false);
         s.world.Step(kFrame);
         holder->transform().SetParent(&s.canvasObject->transform(), false);
         holder->AddComponent<RectTransform>()->Stretch();
       },
       {540.0f, 960.0f}},
      {"a screen canvas added to its parent",
       [](NestingScene& s) {
         GameObject* holder = s.world.CreateObject("Holder");
         holder->AddComponent<RectTransform>();
         s.label->transform().SetParent(&holder->transform(), false);
         s.world.Step(kFrame);
         holder->AddComponent<engine::Canvas>();
       },
       {540.0f, 960.0f}},
      {"taken out again",
       [](NestingScene& s) {
         s.label->transform().SetParent(&s.canvasObject->transform(), false);
         s.world.Step(kFrame);
         s.label->transform().SetParent(nullptr, false);
       },
       {0.0f, 0.0f}},
      {"the canvas above destroyed",
       [](NestingScene& s) {
         s.label->transform().SetParent(&s.canvasObject->transform(), false);
         s.world.Step(kFrame);
         s.world.Destroy(s.canvas);
         s.world.Step(kFrame);
       },
       {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NestingScene s;
    ExpectNear(LocalXY(*s.marker), {0.0f, 0.0f});
    c.change(s);
    s.world.Step(kFrame);
    ExpectNear(LocalXY(*s.marker), c.marker);
  }
}

// A 2 x 1 world label that takes raycasts, under a "Stand" object, seen by a camera 10 units away.
struct StandScene : UiScene {
  StandScene() {
    camera = AddCamera();
    stand = world.CreateObject("Stand");
    label = WorldCanvas({0.0f, 0.0f, 0.0f}, {2.0f, 1.0f});
    label->transform().SetParent(&stand->transform(), false);
    auto* image = world.CreateObject("Back", &label->transform())->AddComponent<engine::Image>();
    image->gameObject().AddComponent<RectTransform>()->Stretch();
    world.Step(kFrame);
  }
  engine::Camera* camera;
  GameObject* stand;
  GameObject* label;
};

TEST(UiSync, AWorldLabelIsHitWhereItsMovedParentTookIt) {
  StandScene s;
  EXPECT_TRUE(s.OverUi(kCentre));
  s.stand->transform().SetPosition({3.0f, 0.0f, 0.0f});
  s.world.Step(kFrame);
  vec3 seen = s.camera->WorldToScreenPoint({3.0f, 0.0f, 0.0f}, s.screen());
  EXPECT_TRUE(s.OverUi({seen.x, seen.y}));
  EXPECT_FALSE(s.OverUi(kCentre));
}

TEST(UiSync, TheCameraInUseFollowsCamerasSwitchedAddedAndRemoved) {
  struct Case {
    const char* name;
    // Returns the camera expected in use afterwards.
    std::function<engine::Camera*(StandScene&, engine::Camera& away)> change;
    bool labelHit;  // at the screen's centre
  };
  const Case cases[] = {
      {"the deeper camera in use", [](StandScene&, engine::Camera& away) { return &away; }, false},
      {"the deeper one disabled",
       [](StandScene& s, engine::Camera& away) {
         away.SetEnabled(false);
         return s.camera;
       },
       true},
      {"its object deactivated",
       [](StandScene& s, engine::Camera& away) {
         away.gameObject().SetActive(false);
         return s.camera;
       },
       true},
      {"it is destroyed",
       [](StandScene& s, engine::Camera& away) {
         s.world.Destroy(&away.gameObject());
         s.world.Step(kFrame);
         return s.camera;
       },
       true},
      {"a deeper one woken on activation",
       [](StandScene& s, engine::Camera&) {
         GameObject* later = s.world.CreateObject("Later");
         later->SetActive(false);
         auto* camera = later->AddComponent<engine::Camera>();
         camera->depth = 9.0f;
         EXPECT_NE(engine::UiLayout::FindActiveCamera(s.world), camera);
         later->SetActive(true);
         return camera;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandScene s;
    // Looks away from the label.
    engine::Camera* away = s.AddCamera(5.0f);
    away->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    EXPECT_EQ(engine::UiLayout::FindActiveCamera(s.world), away);
    engine::Camera* expected = c.change(s, *away);
    EXPECT_EQ(engine::UiLayout::FindActiveCamera(s.world), expected);
    EXPECT_EQ(s.OverUi(kCentre), c.labelHit);
  }
}

// Between cameras of the same depth the one a search of the scene from the roots, breadth first,
// meets first is in use, whenever each was made.
TEST(UiSync, CamerasOfTheSameDepthGoInTheOrderOfASceneSearch) {
  struct Case {
    const char* name;
    std::function<engine::Camera*(engine::World&)> build;  // returns the one expected
  };
  auto cameraOn = [](engine::World& w, const char* name, engine::Transform* parent) {
    return w.CreateObject(name, parent)->AddComponent<engine::Camera>();
  };
  const Case cases[] = {
      {"a root before a child made earlier",
       [&](engine::World& w) {
         GameObject* holder = w.CreateObject("Holder");
         cameraOn(w, "Nested", &holder->transform());
         return cameraOn(w, "Root", nullptr);
       }},
      {"the earlier of two roots",
       [&](engine::World& w) {
         engine::Camera* first = cameraOn(w, "First", nullptr);
         cameraOn(w, "Second", nullptr);
         return first;
       }},
      {"a root moved to the front",
       [&](engine::World& w) {
         cameraOn(w, "First", nullptr);
         engine::Camera* second = cameraOn(w, "Second", nullptr);
         second->transform().SetAsFirstSibling();
         return second;
       }},
      {"children by their parents' order before their own",
       [&](engine::World& w) {
         GameObject* a = w.CreateObject("A");
         GameObject* b = w.CreateObject("B");
         cameraOn(w, "UnderB", &b->transform());  // first of its siblings
         w.CreateObject("Spacer", &a->transform());
         return cameraOn(w, "UnderA", &a->transform());  // second of its siblings
       }},
      {"the first of two on one object",
       [&](engine::World& w) {
         GameObject* both = w.CreateObject("Both");
         engine::Camera* first = both->AddComponent<engine::Camera>();
         both->AddComponent<engine::Camera>();
         return first;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    engine::Camera* expected = c.build(world);
    EXPECT_EQ(engine::UiLayout::FindActiveCamera(world), expected);
  }
}

}  // namespace

// A box filling the panel with a marker in the box's corner: a change two levels up, or deep in
// the tree, reaches the marker whatever the pass kept of the levels between.
TEST(UiSync, ChangesReachElementsDeepInTheTree) {
  struct Case {
    const char* name;
    std::function<void(PanelScene&, RectTransform& deep)> change;
    vec2 deep;  // its local position after the next frame
  };
  const Case cases[] = {
      {"nothing changed", [](PanelScene&, RectTransform&) {}, {200.0f, 100.0f}},
      {"the panel resized", [](PanelScene& s, RectTransform&) { s.panel->SetSizeDelta({600.0f, 80.0f}); },
       {300.0f, 40.0f}},
      {"the screen made square",
       [](PanelScene& s, RectTransform&) {
         s.panel->Stretch();
         s.world.Step(kFrame);
         s.SetScreen({1080, 1080});
       },
       {960.0f, 960.0f}},
      {"the deep one re-anchored",
       [](PanelScene&, RectTransform& deep) { deep.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f}); }, {-200.0f, -100.0f}},
      {"the deep one moved away and back through its Transform",
       [](PanelScene& s, RectTransform& deep) {
         deep.transform().SetLocalPosition({7.0f, 8.0f, 0.0f});
         s.world.Step(kFrame);
         deep.SetAnchoredPosition({0.0f, 0.0f});
       },
       {200.0f, 100.0f}},
      {"the box switched off, the panel resized, the box on again",
       [](PanelScene& s, RectTransform& deep) {
         deep.transform().parent()->gameObject().SetActive(false);
         s.world.Step(kFrame);
         s.panel->SetSizeDelta({600.0f, 80.0f});
         s.world.Step(kFrame);
         deep.transform().parent()->gameObject().SetActive(true);
       },
       {300.0f, 40.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelScene s;
    RectTransform* box = s.Element("Box", {0.0f, 0.0f}, {0.0f, 0.0f}, &s.panel->gameObject());
    box->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    RectTransform* deep = CornerMarker(s, box->gameObject());
    s.world.Step(kFrame);
    s.world.Step(kFrame);
    ExpectNear(LocalXY(*deep), {200.0f, 100.0f});
    c.change(s, *deep);
    s.world.Step(kFrame);
    ExpectNear(LocalXY(*deep), c.deep);
  }
}

// A pass lays out again only the trees where something changed since their last pass; the others
// are left as they stand, which is what laying them out again would give.
TEST(UiSync, OnlyATreeWhereSomethingChangedIsLaidOutAgain) {
  struct Case {
    const char* name;
    std::function<void(PanelScene&)> change;
    int passes;  // passes in a row that lay the tree out before it is settled again
  };
  const Case cases[] = {
      {"nothing changed", [](PanelScene&) {}, 0},
      {"the canvas's own object moved (a screen canvas ignores it)",
       [](PanelScene& s) { s.canvasObject->transform().SetLocalPosition({5.0f, 5.0f, 0.0f}); }, 0},
      {"an element given the position it has",
       [](PanelScene& s) { s.marker->transform().SetLocalPosition({LocalXY(*s.marker), 0.0f}); }, 0},
      // Adopted in one pass, laid out from what was adopted in the next (a rounding step may show).
      {"an element moved through its Transform",
       [](PanelScene& s) { s.marker->transform().SetLocalPosition({1.0f, 2.0f, 0.0f}); }, 2},
      {"an element moved by its anchored position", [](PanelScene& s) { s.marker->SetAnchoredPosition({3.0f, 4.0f}); }, 1},
      {"a panel resized", [](PanelScene& s) { s.panel->SetSizeDelta({600.0f, 80.0f}); }, 1},
      {"a panel's pivot moved", [](PanelScene& s) { s.panel->SetPivot({0.0f, 0.0f}); }, 1},
      {"an element re-anchored", [](PanelScene& s) { s.marker->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f}); }, 1},
      {"a panel stretched", [](PanelScene& s) { s.panel->Stretch(); }, 1},
      {"an element switched off", [](PanelScene& s) { s.marker->gameObject().SetActive(false); }, 1},
      {"an element added", [](PanelScene& s) { s.world.CreateObject("Added", &s.panel->transform()); }, 1},
      {"an element taken out", [](PanelScene& s) { s.marker->transform().SetParent(nullptr, false); }, 1},
      {"an element put last",
       [](PanelScene& s) {
         s.Element("Second", {0.0f, 0.0f}, {10.0f, 10.0f}, &s.panel->gameObject());
         s.world.Step(kFrame);
         s.marker->transform().SetAsLastSibling();
       },
       1},
      {"an element put first",
       [](PanelScene& s) {
         RectTransform* second = s.Element("Second", {0.0f, 0.0f}, {10.0f, 10.0f}, &s.panel->gameObject());
         s.world.Step(kFrame);
         second->transform().SetAsFirstSibling();
       },
       1},
      {"a component added", [](PanelScene& s) { s.marker->gameObject().AddComponent<engine::Image>(); }, 1},
      {"a component destroyed",
       [](PanelScene& s) {
         s.world.Destroy(s.marker);
         s.world.Step(kFrame);  // gone at the end of this one
       },
       1},
      {"the screen resized", [](PanelScene& s) { s.SetScreen({1080, 1080}); }, 1},
      {"the canvas scaled otherwise",
       [](PanelScene& s) {
         s.canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
         s.canvas->scaleFactor = 2.0f;
       },
       1},
      {"the canvas switched off and on",
       [](PanelScene& s) {
         s.canvas->SetEnabled(false);
         s.canvas->SetEnabled(true);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelScene s;
    c.change(s);
    for (int pass = 0; pass < 3; ++pass) {
      SCOPED_TRACE(pass);
      EXPECT_EQ(engine::UiLayout::SyncTransforms(s.world, s.screen()), pass < c.passes ? 1 : 0);
    }
  }
}

// An adopted position is laid out again from what was adopted: the anchor reference taken away
// and added back, which need not give the same float. The pass after the adopting one does that,
// as every pass once did.
TEST(UiSync, ThePassAfterAnAdoptionLaysTheAdoptedPositionOut) {
  PanelScene s;
  const vec2 reference = LocalXY(*s.marker);  // anchored at (0, 0): the panel's corner
  float x = 0.1f;
  while (reference.x + (x - reference.x) == x) x += 0.1f;
  const vec2 written{x, reference.y};
  const vec2 laidOut = reference + (written - reference);
  ASSERT_NE(laidOut, written);
  s.marker->transform().SetLocalPosition({written, 0.0f});
  s.world.Step(kFrame);
  EXPECT_EQ(LocalXY(*s.marker), written);
  s.world.Step(kFrame);
  EXPECT_EQ(LocalXY(*s.marker), laidOut);
  s.world.Step(kFrame);
  EXPECT_EQ(LocalXY(*s.marker), laidOut);
}

// A world label moving with its stand (the shop's bubbles and price tags) is not laid out again,
// yet is drawn and hit where it now is.
TEST(UiSync, AMovingWorldLabelIsNotLaidOutAgain) {
  StandScene s;
  EXPECT_EQ(engine::UiLayout::SyncTransforms(s.world, s.screen()), 0);
  s.label->transform().SetPosition({3.0f, 0.0f, 0.0f});
  s.label->transform().SetLocalRotation(engine::math::FromEuler({0.0f, 10.0f, 0.0f}));
  EXPECT_EQ(engine::UiLayout::SyncTransforms(s.world, s.screen()), 0);
  vec3 seen = s.camera->WorldToScreenPoint({3.0f, 0.0f, 0.0f}, s.screen());
  EXPECT_TRUE(s.OverUi({seen.x, seen.y}));
  std::vector<engine::UiDrawItem> items;
  engine::UiLayout::CollectDrawList(s.world, s.screen(), items);
  ASSERT_EQ(items.size(), 1u);
  // The 2 x 1 backing around the label's origin, corners in the quad's order.
  const vec2 corners[] = {{-1.0f, -0.5f}, {-1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, -0.5f}};
  for (std::size_t i = 0; i < 4; ++i) {
    vec3 at = s.camera->WorldToScreenPoint(s.label->transform().TransformPoint({corners[i], 0.0f}), s.screen());
    ExpectNear(items.front().quad.corners[i], {at.x, at.y});
  }
}

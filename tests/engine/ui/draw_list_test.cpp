/*
 * Checks which UI graphics are gathered for drawing, in what order and with what geometry. Each
 * test builds a small scene, has UiLayout::CollectDrawList fill a vector and compares the result,
 * mostly as a list of object names. That list runs back to front, so the last entry lies on top.
 * Graphics on world canvases need a camera in the scene, so the tests that expect them add one
 * first.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/ui/ui_scene.h"

using engine::UiDrawItem;
using engine::UiLayout;
using engine::vec2;
using engine::vec3;
using engine::vec4;
using ui_scene::ExpectNear;
using ui_scene::UiScene;

namespace {

std::vector<std::string> Names(const std::vector<UiDrawItem>& items) {
  std::vector<std::string> names;
  for (const UiDrawItem& item : items) names.push_back(item.graphic->gameObject().name());
  return names;
}

// Collects afresh on each call with the current screen size, so a test can change the scene and
// ask again.
std::vector<std::string> DrawOrder(UiScene& s) {
  std::vector<UiDrawItem> items;
  UiLayout::CollectDrawList(s.world, s.screen(), items);
  return Names(items);
}

using Order = std::vector<std::string>;

TEST(UiDrawList, SiblingsDrawInOrderAndTheLastIsHit) {
  UiScene s;
  engine::Image* a = s.ImageAt("A", {0.0f, 0.0f}, {100.0f, 100.0f});
  s.ImageAt("B", {0.0f, 0.0f}, {100.0f, 100.0f});
  engine::Image* c = s.ImageAt("C", {0.0f, 0.0f}, {100.0f, 100.0f});
  s.ImageAt("A1", {0.0f, 0.0f}, {50.0f, 50.0f}, &a->gameObject());
  EXPECT_EQ(DrawOrder(s), (Order{"A", "A1", "B", "C"}));
  auto& events = engine::EventSystem::Of(s.world);
  EXPECT_EQ(events.RaycastTop({540.0f, 960.0f}), c);

  // Moving A takes its child along, so A1 ends up on top. A1 spans x pixels 515 to 565, so the
  // point 40 to the right of centre (580) misses it but still falls on A, which reaches 590.
  c->transform().SetAsFirstSibling();
  a->transform().SetAsLastSibling();
  EXPECT_EQ(DrawOrder(s), (Order{"C", "B", "A", "A1"}));
  EXPECT_EQ(events.RaycastTop({540.0f, 960.0f})->gameObject().name(), "A1");
  EXPECT_EQ(events.RaycastTop({540.0f + 40.0f, 960.0f}), a);
}

TEST(UiDrawList, HiddenGraphicsAreLeftOut) {
  UiScene s;
  s.ImageAt("Shown", {0.0f, 0.0f}, {100.0f, 100.0f});
  s.ImageAt("Disabled", {0.0f, 0.0f}, {100.0f, 100.0f})->SetEnabled(false);
  engine::Image* parent = s.ImageAt("HiddenParent", {0.0f, 0.0f}, {100.0f, 100.0f});
  s.ImageAt("UnderHidden", {0.0f, 0.0f}, {100.0f, 100.0f}, &parent->gameObject());
  // UnderHidden is itself active and enabled; only its parent's state keeps it out of the list.
  parent->gameObject().SetActive(false);
  s.ImageAt("NoRaycast", {0.0f, 0.0f}, {100.0f, 100.0f})->raycastTarget = false;  // still drawn
  EXPECT_EQ(DrawOrder(s), (Order{"Shown", "NoRaycast"}));
}

TEST(UiDrawList, WorldCanvasesBelowScreenCanvasesThenSortingOrder) {
  UiScene s;
  s.AddCamera();
  s.ImageAt("Hud", {0.0f, 0.0f}, {100.0f, 100.0f});
  engine::GameObject* popupCanvas = s.world.CreateObject("PopupCanvas");
  popupCanvas->AddComponent<engine::RectTransform>();
  popupCanvas->AddComponent<engine::Canvas>()->sortingOrder = 5;
  // Hierarchy order alone would put Popup before Hud; the sorting order of 5 has to win.
  popupCanvas->transform().SetAsFirstSibling();
  s.ImageAt("Popup", {0.0f, 0.0f}, {100.0f, 100.0f}, popupCanvas);
  // The near label is made first, so creation order cannot give the expected result. With the
  // camera at z = -10 the labels are 12 and 18 units away, and the farther one is drawn first.
  for (float z : {2.0f, 8.0f}) {
    engine::GameObject* board = s.WorldCanvas({0.0f, 0.0f, z}, {1.0f, 1.0f});
    engine::GameObject* label = s.world.CreateObject(z < 5.0f ? "NearLabel" : "FarLabel", &board->transform());
    label->AddComponent<engine::RectTransform>()->Stretch();
    label->AddComponent<engine::Text>()->text = "x";
  }
  EXPECT_EQ(DrawOrder(s), (Order{"FarLabel", "NearLabel", "Hud", "Popup"}));
}

// The draw list's geometry is the hit test's: same quad, and the clip matrix lands the rectangle's
// corners on the quad's pixels.
TEST(UiDrawList, ItemsCarryTheQuadAndAMatchingClipTransform) {
  UiScene s({540, 960});
  engine::Camera* cam = s.AddCamera();
  engine::Image* icon = s.ImageAt("Coin", {-300.0f, 700.0f}, {80.0f, 80.0f});
  icon->sprite = engine::Sprites::Get("Coin");
  icon->color = vec4(1.0f, 0.8f, 0.1f, 1.0f);
  icon->transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
  engine::GameObject* board = s.WorldCanvas({1.0f, 0.5f, 4.0f}, {2.0f, 1.0f});
  board->transform().SetEulerAngles({0.0f, 25.0f, 0.0f});
  engine::GameObject* labelObject = s.world.CreateObject("Label", &board->transform());
  labelObject->AddComponent<engine::RectTransform>()->Stretch();
  auto* label = labelObject->AddComponent<engine::Text>();
  label->text = "Shirts";
  label->alignment = engine::TextAnchor::UpperLeft;

  std::vector<UiDrawItem> items;
  UiLayout::CollectDrawList(s.world, s.screen(), items);
  // Stops on a wrong count, since the indexing below would run past the end. The label comes first
  // because world canvases are drawn beneath screen ones.
  ASSERT_EQ(items.size(), 2u);
  const UiDrawItem& text = items[0];
  const UiDrawItem& sprite = items[1];
  EXPECT_EQ(text.kind, engine::UiDrawKind::Text);
  EXPECT_EQ(text.text, label);
  EXPECT_TRUE(text.worldSpace);
  EXPECT_EQ(sprite.kind, engine::UiDrawKind::Sprite);
  EXPECT_EQ(sprite.image, icon);
  EXPECT_EQ(sprite.color, icon->color);
  EXPECT_NEAR(sprite.pixelsPerUnit, 0.5f, 1e-5f);
  EXPECT_GT(text.pixelsPerUnit, 0.0f);

  for (const UiDrawItem* item : {&text, &sprite}) {
    engine::UiQuad quad = UiLayout::ScreenQuad(*item->graphic, s.screen(), cam);
    engine::Rect r = item->localRect;
    // The order must match the quad's corners: bottom-left, top-left, top-right, bottom-right.
    const vec2 local[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) {
      ExpectNear(item->quad.corners[i], quad.corners[i]);
      vec4 clip = item->localToClip * vec4(local[i], 0.0f, 1.0f);
      // Divides by w for perspective, then maps -1..1 to 0..1 and on to pixels: an x / w of 0
      // lands at 270 on the 540-wide screen.
      vec2 pixels = (vec2(clip) / clip.w * 0.5f + 0.5f) * s.screen();
      ExpectNear(pixels, quad.corners[i], 1e-2f);
    }
  }
}

// The camera sees x from about -3.25 to 3.25 at the labels' depth. A label that only reaches
// toward the screen within its own size is kept (its text may run past its rectangle).
TEST(UiDrawList, WorldLabelsWellOffTheScreenAreLeftOut) {
  UiScene s;
  s.AddCamera();
  struct Label {
    const char* name;
    vec3 at;
  };
  // Each label is 1 unit wide. HalfIn starts at x = 3.0, inside the view; JustOut starts at 3.7,
  // past 3.25 but by less than its own size; FarRight starts at 19.5 and is dropped.
  const Label labels[] = {{"Centre", {0.0f, 0.0f, 0.0f}},
                          {"HalfIn", {3.5f, 0.0f, 0.0f}},
                          {"JustOut", {4.2f, 0.0f, 0.0f}},
                          {"FarRight", {20.0f, 0.0f, 0.0f}},
                          {"FarAbove", {0.0f, 30.0f, 0.0f}}};
  for (const Label& label : labels) {
    engine::GameObject* board = s.WorldCanvas(label.at, {1.0f, 1.0f});
    s.ImageAt(label.name, {0.0f, 0.0f}, {1.0f, 1.0f}, board);
  }
  Order drawn = DrawOrder(s);
  // The labels share one depth, so the names are sorted and their draw order is left open.
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (Order{"Centre", "HalfIn", "JustOut"}));
}

TEST(UiDrawList, ListIsEmptyWhenNoScreenOrNoCameraForWorldCanvases) {
  UiScene s;
  s.ImageAt("Hud", {0.0f, 0.0f}, {100.0f, 100.0f});
  engine::GameObject* board = s.WorldCanvas({0.0f, 0.0f, 5.0f}, {1.0f, 1.0f});
  s.ImageAt("Label", {0.0f, 0.0f}, {1.0f, 1.0f}, board);
  EXPECT_EQ(DrawOrder(s), (Order{"Hud"}));  // no camera: the world label is not seen
  // With a zero-sized screen even Hud goes, though the object itself is unchanged.
  s.SetScreen({0, 0});
  EXPECT_EQ(DrawOrder(s), Order{});
}

}  // namespace

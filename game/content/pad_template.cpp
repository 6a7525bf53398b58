#include "game/content/pad_template.h"

#include <string>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/template_parts.h"
#include "game/unlock/all_trigger.h"
#include "game/unlock/trigger.h"

namespace game {

using engine::vec2;
using engine::vec3;
using engine::vec4;
using engine::World;

namespace {

constexpr vec4 kEdge{0.97f, 0.97f, 0.95f, 1.0f};
constexpr vec4 kFill{0.16f, 0.45f, 0.88f, 1.0f};
constexpr vec4 kGold{1.0f, 0.83f, 0.2f, 1.0f};
constexpr vec4 kGlow{0.3f, 0.58f, 0.95f, 1.0f};
constexpr vec4 kCaption{1.0f, 1.0f, 1.0f, 1.0f};
// With a floor of this size, the builder's 0.05 per marker unit makes a marker of local scale s a
// floor s world units wide.
constexpr float kFloorSize = 4.0f;
constexpr float kDefaultMarker = 3.0f;
constexpr float kLift = 0.004f;  // above the level's floor, so the pad never flickers into it

// A world canvas lying on the floor (or tilted back by `tilt` degrees from upright).
engine::GameObject* FlatCanvas(World& world, engine::Transform& parent, std::string name, vec3 at, vec2 size,
                               float tilt = 90.0f) {
  engine::GameObject* object = world.CreateObject(std::move(name), &parent);
  object->transform().SetLocalPosition(at);
  object->transform().SetLocalEulerAngles(vec3(tilt, 0.0f, 0.0f));
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::WorldSpace;
  object->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
  return object;
}

engine::Image* AddImage(engine::GameObject& object, engine::SpriteShape shape, vec4 color) {
  auto* image = object.AddComponent<engine::Image>(engine::Sprite(shape));
  image->color = color;
  image->raycastTarget = false;
  return image;
}

engine::GameObject* UiChild(World& world, engine::Transform& parent, std::string name, vec2 size,
                            vec2 at = vec2(0.0f)) {
  engine::GameObject* object = world.CreateObject(std::move(name), &parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(at);
  return object;
}

// Solid shapes, not a canvas: world canvases draw over the scene, and the player stands on the pad.
// Turned flat, so the builder's scale sizes it on x and z and keeps it thin.
engine::Transform& BuildFloor(World& world, engine::Transform& pad) {
  engine::GameObject* floor = world.CreateObject("Floor", &pad);
  floor->transform().SetLocalPosition(vec3(0.0f, kLift, 0.0f));
  floor->transform().SetLocalEulerAngles(vec3(90.0f, 0.0f, 0.0f));
  const float s = kDefaultMarker * AllTrigger::kFloorScale;
  floor->transform().SetLocalScale(vec3(s, s, AllTrigger::kFloorDepth));
  AddPart(world, floor->transform(), "Edge", engine::MeshKind::RoundedBox, vec3(0.0f),
          vec3(kFloorSize, kFloorSize, 0.2f), kEdge);
  AddPart(world, floor->transform(), "Inner", engine::MeshKind::RoundedBox, vec3(0.0f, 0.0f, -0.05f),
          vec3(kFloorSize * 0.86f, kFloorSize * 0.86f, 0.2f), kFill);
  return floor->transform();
}

}  // namespace

engine::GameObject* BuildPad(World& world) {
  engine::GameObject* root = world.CreateObject(std::string(kPadTemplate));
  engine::GameObject* pad = world.CreateObject("Pad", &root->transform());
  engine::Transform& p = pad->transform();
  // Child order as the pad is described: floor 0, price 2, icon holder 4, marker 5. Trigger is handed
  // its parts below, so it does not depend on the order.
  engine::Transform& floor = BuildFloor(world, p);

  engine::GameObject* coin = FlatCanvas(world, p, "CoinIcon", vec3(-0.2f, 2.0f * kLift, -0.03f), vec2(1.0f));
  coin->transform().SetLocalScale(vec3(0.13f));
  AddImage(*coin, engine::SpriteShape::Coin, kGold);

  engine::Text* price = AddWorldLabel(world, p, "Price", "0", vec3(0.06f, 2.0f * kLift, -0.03f), 0.0017f);
  price->transform().parent()->SetLocalEulerAngles(vec3(90.0f, 0.0f, 0.0f));
  price->fontSize = 110;

  AddPart(world, p, "Glow", engine::MeshKind::Cylinder, vec3(0.0f, 0.014f, 0.0f), vec3(0.5f, 0.002f, 0.5f), kGlow);

  // Standing up behind the price, leaning back toward the shop camera.
  engine::GameObject* holder = FlatCanvas(world, p, "IconHolder", vec3(0.0f, 0.16f, 0.2f), vec2(100.0f), 45.0f);
  holder->transform().SetLocalScale(vec3(0.0024f));
  engine::GameObject* icon = UiChild(world, holder->transform(), "Icon", vec2(80.0f), vec2(0.0f, 15.0f));
  AddImage(*icon, engine::SpriteShape::Person, kGold);
  engine::GameObject* caption = UiChild(world, icon->transform(), "Caption", vec2(300.0f, 40.0f), vec2(0.0f, -62.0f));
  auto* text = caption->AddComponent<engine::Text>();
  text->fontSize = 32;
  text->bold = true;
  text->color = kCaption;
  holder->SetActive(false);

  engine::GameObject* marker = world.CreateObject("Marker", &p);
  marker->transform().SetLocalPosition(vec3(0.0f, 0.5f, 0.0f));
  marker->transform().SetLocalEulerAngles(vec3(180.0f, 0.0f, 0.0f));  // the cone points down at the pad
  marker->AddComponent<engine::MeshRenderer>(engine::MeshKind::Cone, kGold)->size = vec3(0.12f, 0.16f, 0.12f);
  marker->SetActive(false);

  AddTriggerVolume(*pad, vec3(0.56f, 0.6f, 0.56f), vec3(0.0f, 0.3f, 0.0f));
  auto* trigger = pad->AddComponent<Trigger>();

  engine::GameObject* build = world.CreateObject("Build", &root->transform());
  build->SetActive(false);

  trigger->floor = &floor;
  trigger->price = price;
  trigger->iconHolder = holder;
  trigger->icon = icon->GetComponent<engine::Image>();
  trigger->caption = text;
  trigger->marker = marker;
  trigger->build = &build->transform();
  return root;
}

void RegisterPadTemplate(engine::Templates& templates) {
  templates.Register(std::string(kPadTemplate), BuildPad, /*active=*/false);
}

}  // namespace game

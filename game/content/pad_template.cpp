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

constexpr vec4 kEdge{1.0f, 1.0f, 1.0f, 0.95f};
constexpr vec4 kFill{0.13f, 0.42f, 0.86f, 0.88f};
constexpr vec4 kGold{1.0f, 0.83f, 0.2f, 1.0f};
constexpr vec4 kGlow{1.0f, 1.0f, 1.0f, 0.35f};
constexpr vec4 kCaption{1.0f, 1.0f, 1.0f, 1.0f};
// With a floor canvas of this size, the builder's 0.05 per marker unit makes a marker of local
// scale s a floor s world units wide.
constexpr float kFloorCanvas = 4.0f;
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
  object->AddComponent<engine::RectTransform>()->sizeDelta = size;
  return object;
}

engine::Image* AddImage(engine::GameObject& object, engine::SpriteShape shape, vec4 color) {
  auto* image = object.AddComponent<engine::Image>(engine::Sprite(shape));
  image->color = color;
  image->raycastTarget = false;
  return image;
}

engine::GameObject* UiChild(World& world, engine::Transform& parent, std::string name, vec2 size, vec2 at = vec2(0.0f)) {
  engine::GameObject* object = world.CreateObject(std::move(name), &parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->sizeDelta = size;
  rect->SetAnchoredPosition(at);
  return object;
}

void BuildFloor(World& world, engine::Transform& pad) {
  engine::GameObject* floor =
      FlatCanvas(world, pad, "Floor", vec3(0.0f, kLift, 0.0f), vec2(kFloorCanvas), 90.0f);
  const float s = kDefaultMarker * AllTrigger::kFloorScale;
  floor->transform().SetLocalScale(vec3(s, s, AllTrigger::kFloorDepth));
  AddImage(*floor, engine::SpriteShape::RoundedRect, kEdge);
  engine::GameObject* inner = UiChild(world, floor->transform(), "Inner", vec2(kFloorCanvas * 0.86f));
  AddImage(*inner, engine::SpriteShape::RoundedRect, kFill);
}

engine::GameObject* BuildPad(World& world) {
  engine::GameObject* root = world.CreateObject(std::string(kPadTemplate));
  engine::GameObject* pad = world.CreateObject("Pad", &root->transform());
  engine::Transform& p = pad->transform();
  // Child order is what Trigger reads: floor 0, price 2, icon holder 4, marker 5.
  BuildFloor(world, p);

  engine::GameObject* coin = FlatCanvas(world, p, "CoinIcon", vec3(-0.17f, 2.0f * kLift, -0.02f), vec2(1.0f));
  coin->transform().SetLocalScale(vec3(0.1f));
  AddImage(*coin, engine::SpriteShape::Coin, kGold);

  engine::Text* price = AddWorldLabel(world, p, "Price", "0", vec3(0.05f, 2.0f * kLift, -0.02f), 0.0011f);
  price->transform().parent()->SetLocalEulerAngles(vec3(90.0f, 0.0f, 0.0f));
  price->fontSize = 110;

  engine::GameObject* glow = FlatCanvas(world, p, "Glow", vec3(0.0f, kLift * 1.5f, 0.0f), vec2(1.0f));
  glow->transform().SetLocalScale(vec3(0.5f));
  AddImage(*glow, engine::SpriteShape::Ring, kGlow)->sprite.thickness = 0.06f;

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
  pad->AddComponent<Trigger>();

  engine::GameObject* build = world.CreateObject("Build", &root->transform());
  build->SetActive(false);
  return root;
}

}  // namespace

void RegisterPadTemplate(engine::Templates& templates) {
  templates.Register(std::string(kPadTemplate), BuildPad, /*active=*/false);
}

}  // namespace game

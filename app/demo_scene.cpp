/*
 * Fills a world with a camera, a light, some shapes, a label in the scene and a HUD. The small
 * helpers create an object, attach its components and hand back the part the caller still wants to
 * adjust. Nothing is kept here once building is over: the movement comes from two components
 * updated every frame, and the tap count lives in the button's listener. The camera has to be
 * placed and aimed before the label is built, because the label copies its rotation.
 */
#include "app/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"

namespace app {

namespace {

using engine::vec2;
using engine::vec3;
using engine::vec4;

// Turns its object about y.
class Spin final : public engine::Component {
 public:
  // At 45 degrees a second a full turn takes 8 seconds.
  float degreesPerSecond = 45.0f;
  std::string TypeName() const override { return "Spin"; }

 protected:
  void Update() override {
    // Scaling by the frame's duration keeps the speed the same at any frame rate: at 60 frames a
    // second each step is 0.75 degrees. The new step stands on the left, so it turns about the
    // parent's y axis even if the object itself is tilted.
    transform().SetLocalRotation(engine::math::AngleAxis(degreesPerSecond * world().time().deltaTime, engine::math::kUp) *
                                 transform().localRotation());
  }
};

// Dissolves its renderer's material away and back, over and over.
class Pulse final : public engine::Component {
 public:
  std::string TypeName() const override { return "Pulse"; }

 protected:
  void Start() override {
    // Asked for before Update starts writing the dissolve value, so that the effect stays with
    // this renderer and does not show on others with the same material.
    if (auto* r = GetComponent<engine::MeshRenderer>()) r->MakeMaterialsUnique();
  }
  void Update() override {
    // Looked up on each frame, so an object without a renderer, or one that loses it, is simply
    // left alone.
    auto* r = GetComponent<engine::MeshRenderer>();
    if (!r) return;
    float t = static_cast<float>(world().time().time);
    // Runs from 0 to 1 and back: 0 at time 0, 1 after about 2.6 seconds (pi / 1.2), 0 again after
    // about 5.2. It depends on the world's clock alone, so the component stores no phase.
    float wave = 0.5f - 0.5f * std::cos(t * 1.2f);
    // The factor caps the dissolve at 0.75, so the value never reaches 1.
    r->material().SetFloat(engine::Material::kDissolve, wave * 0.75f);
  }
};

// The size goes to the renderer and leaves the transform's scale untouched. The object is returned
// so that a caller can chain another component onto it.
engine::GameObject* Shape(engine::World& world, const std::string& name, engine::MeshKind kind, vec4 color, vec3 position,
                          vec3 size = vec3(1.0f), bool shadow = false) {
  engine::GameObject* go = world.CreateObject(name);
  go->transform().SetPosition(position);
  auto* r = go->AddComponent<engine::MeshRenderer>(kind, color);
  r->size = size;
  if (shadow) {
    auto* s = go->AddComponent<engine::BlobShadow>();
    // Follows the wider horizontal side and ignores the height: a unit box gets 0.65, the 2.0 by
    // 0.9 crate gets 1.1.
    s->radius = 0.45f * std::max(size.x, size.z) + 0.2f;
  }
  return go;
}

// Both anchors are the same point, given as a fraction of the parent, so the element does not
// stretch with it: `size` is its full size and `position` its offset from that point.
engine::RectTransform* Element(engine::World& world, const std::string& name, engine::Transform& parent, vec2 anchor,
                               vec2 position, vec2 size) {
  engine::GameObject* go = world.CreateObject(name, &parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

// Adds a text to a fresh Element and returns the text itself, as the button's caption is still
// changed after it is built.
engine::Text* Label(engine::World& world, const std::string& name, engine::Transform& parent, vec2 anchor, vec2 position,
                    vec2 size, const std::string& text, int fontSize, vec4 color) {
  auto* t = Element(world, name, parent, anchor, position, size)->gameObject().AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

void BuildHud(engine::World& world) {
  engine::GameObject* canvas = world.CreateObject("HUD");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  engine::Transform& root = canvas->transform();

  // The middle of the upper edge. Offsets from it are negative in y to move down into the screen,
  // while those from the bottom edge are positive.
  const vec2 top{0.5f, 1.0f};
  auto* bar = Element(world, "TopBar", root, top, {0.0f, -110.0f}, {900.0f, 150.0f})->gameObject().AddComponent<engine::Image>(
      engine::Sprite(engine::SpriteShape::RoundedRect));
  bar->color = vec4(1.0f, 1.0f, 1.0f, 0.85f);
  // The bar is decoration, so it is kept out of pointer hits.
  bar->raycastTarget = false;
  auto* coin = Element(world, "Coin", bar->transform(), {0.0f, 0.5f}, {95.0f, 0.0f}, {100.0f, 100.0f})
                   ->gameObject()
                   .AddComponent<engine::Image>(engine::Sprite(engine::SpriteShape::Coin));
  coin->color = vec4(0.98f, 0.76f, 0.15f, 1.0f);
  Label(world, "Title", bar->transform(), {0.5f, 0.5f}, {50.0f, 0.0f}, {700.0f, 130.0f}, "Threadline demo", 72,
        vec4(0.2f, 0.2f, 0.25f, 1.0f));

  const vec2 bottom{0.5f, 0.0f};
  engine::RectTransform* buttonRect = Element(world, "TapButton", root, bottom, {0.0f, 220.0f}, {560.0f, 170.0f});
  // The image sits on the same object as the button and, unlike the bar, keeps its default
  // raycastTarget.
  auto* face = buttonRect->gameObject().AddComponent<engine::Image>(engine::Sprite(engine::SpriteShape::RoundedRect));
  face->color = vec4(0.2f, 0.62f, 0.95f, 1.0f);
  auto* button = buttonRect->gameObject().AddComponent<engine::Button>();
  engine::Text* caption = Label(world, "Caption", buttonRect->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 150.0f},
                                "Tap me", 64, vec4(1.0f));
  caption->bold = true;
  engine::Ref<engine::Text> captionRef(caption);
  // The count is shared because a lambda that is not mutable cannot change an int it holds by
  // value. Copies of the listener also go on counting together, and the number is freed with the
  // last of them.
  auto taps = std::make_shared<int>(0);
  button->onClick.AddListener(*button, [captionRef, taps] {
    // The caption is tested on each tap, since the listener does not keep it alive by itself. The
    // count rises before it is shown, so the first tap reads "Taps: 1"; without a caption it does
    // not rise.
    if (captionRef) captionRef->text = "Taps: " + std::to_string(++*taps);
  });
}

// Faces the screen by taking the camera's rotation, as billboards do.
void BuildWorldLabel(engine::World& world, vec3 position, engine::quat facing, const std::string& text) {
  engine::GameObject* go = world.CreateObject("Label");
  go->transform().SetPositionAndRotation(position, facing);
  // Brings canvas units down to world units: the 300 by 90 panel becomes 3 by 0.9.
  go->transform().SetLocalScale(vec3(0.01f));
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->SetSizeDelta({300.0f, 90.0f});
  go->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
  auto* back = go->AddComponent<engine::Image>(engine::Sprite(engine::SpriteShape::RoundedRect));
  back->color = vec4(0.1f, 0.1f, 0.12f, 0.7f);
  back->raycastTarget = false;
  engine::GameObject* textObject = world.CreateObject("Text", &go->transform());
  auto* textRect = textObject->AddComponent<engine::RectTransform>();
  // Takes its area from the panel, so resizing the panel needs no second change here.
  textRect->Stretch();
  auto* t = textObject->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = 56;
  t->color = vec4(1.0f);
}

}  // namespace

// Adds to the world it is given and removes nothing from it.
void BuildDemoScene(engine::World& world) {
  engine::GameObject* cameraObject = world.CreateObject("Main Camera");
  cameraObject->transform().SetPosition({0.0f, 9.0f, -10.0f});
  // The aim is worked out from where the camera stands, so the position has to be set first.
  cameraObject->transform().LookAt({0.0f, 0.5f, 1.0f});
  cameraObject->AddComponent<engine::Camera>()->fieldOfView = 55.0f;

  engine::GameObject* sun = world.CreateObject("Sun");
  sun->transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
  sun->AddComponent<engine::DirectionalLight>();

  Shape(world, "Floor", engine::MeshKind::Plane, vec4(0.72f, 0.82f, 0.62f, 1.0f), {0.0f, 0.0f, 4.0f}, {24.0f, 1.0f, 32.0f});
  Shape(world, "RedBox", engine::MeshKind::Box, vec4(0.9f, 0.2f, 0.2f, 1.0f), {-2.5f, 0.5f, 0.0f}, vec3(1.0f), true)
      ->AddComponent<Spin>();
  Shape(world, "BlueSphere", engine::MeshKind::Sphere, vec4(0.25f, 0.45f, 0.95f, 1.0f), {0.0f, 0.6f, 0.0f}, vec3(1.2f), true);
  Shape(world, "YellowCylinder", engine::MeshKind::Cylinder, vec4(0.98f, 0.8f, 0.2f, 1.0f), {2.5f, 0.75f, 0.0f},
        {1.0f, 0.75f, 1.0f}, true);
  Shape(world, "GreenCapsule", engine::MeshKind::Capsule, vec4(0.3f, 0.8f, 0.4f, 1.0f), {-1.3f, 1.0f, 3.0f}, vec3(1.0f), true);
  Shape(world, "PurpleCone", engine::MeshKind::Cone, vec4(0.65f, 0.35f, 0.85f, 1.0f), {1.4f, 0.6f, 3.2f}, vec3(1.2f), true);
  // Pulse goes on the crate's own object because it looks for the renderer there.
  Shape(world, "OrangeCrate", engine::MeshKind::RoundedBox, vec4(0.95f, 0.55f, 0.2f, 1.0f), {0.0f, 0.45f, -2.8f},
        {2.0f, 0.9f, 0.9f}, true)
      ->AddComponent<Pulse>();

  // Hangs above the blue sphere. The rotation is copied once, so the label faces the screen only
  // as long as the camera keeps its direction.
  BuildWorldLabel(world, {0.0f, 1.9f, 0.0f}, cameraObject->transform().rotation(), "Hello");
  BuildHud(world);
}

}  // namespace app

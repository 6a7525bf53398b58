/*
 * Builds a complete shop level in code, from primitive meshes, lights and UI nodes, then moves a
 * player and its camera through it. The constructor fills the material list first, because each
 * mesh is created by one helper that looks its material up by palette number. It then lays out the
 * stations in grids, with a parent object for each station and positions local to that parent. The
 * player, its camera, the route and the HUD come last. After that, only the walk changes the
 * scene, using the route and the two object pointers kept from construction.
 */
#include "bench/render/shop_scene.h"

#include <cmath>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"

namespace bench_render {

using engine::MeshKind;
using engine::Transform;
using engine::vec2;
using engine::vec3;
using engine::vec4;

namespace {

// The level's camera: high up behind the character, narrow field of view.
constexpr vec3 kCameraOffset{-2.9f, 32.44f, -26.87f};
// In degrees. The offset above is about 42 units long and looks down at roughly 50 degrees, so a
// narrow angle is enough to frame the character from that far away.
constexpr float kCameraFieldOfView = 22.0f;
// Extent in x and z, centred on the origin: x runs from -18 to 18 and z from -30 to 30. The layout
// numbers in the constructor are chosen to fit inside this.
constexpr vec2 kFloorSize{36.0f, 60.0f};

// Palette slots of the materials the parts share.
enum Paint : int {
  // The values are indices into materials_, so they must stay contiguous from 0. With 17 single
  // paints, shirts start at 17, goods at 23, and the count is 32.
  kFloor,
  kWall,
  kWood,
  kDarkWood,
  kMetal,
  kSkin,
  kHair,
  kTrousers,
  kShoe,
  kPadFill,
  kPadRing,
  kCoin,
  kGrass,
  kLeaf,
  kLeafDissolving,
  kWool,
  kPot,
  kShirts,  // six shirt colours from here
  kGoods = kShirts + 6,  // nine kinds of goods from here
  kPaintCount = kGoods + 9,
};

// Fixed paints come from the switch. Shirts and goods fall through to a formula, so a new single
// paint needs its own case here or it gets a generated colour.
vec4 PaintColour(int paint) {
  switch (paint) {
    case kFloor: return {0.78f, 0.74f, 0.66f, 1.0f};
    case kWall: return {0.62f, 0.56f, 0.5f, 1.0f};
    case kWood: return {0.55f, 0.38f, 0.2f, 1.0f};
    case kDarkWood: return {0.4f, 0.27f, 0.16f, 1.0f};
    case kMetal: return {0.45f, 0.47f, 0.5f, 1.0f};
    case kSkin: return {0.96f, 0.8f, 0.66f, 1.0f};
    case kHair: return {0.35f, 0.22f, 0.13f, 1.0f};
    case kTrousers: return {0.25f, 0.32f, 0.5f, 1.0f};
    case kShoe: return {0.2f, 0.2f, 0.22f, 1.0f};
    case kPadFill: return {1.0f, 1.0f, 1.0f, 0.45f};
    case kPadRing: return {0.95f, 0.75f, 0.2f, 1.0f};
    case kCoin: return {1.0f, 0.8f, 0.2f, 1.0f};
    case kGrass: return {0.45f, 0.7f, 0.35f, 1.0f};
    case kLeaf: return {0.35f, 0.75f, 0.3f, 1.0f};
    // Same colour as kLeaf on purpose: the two differ only in the dissolve value the constructor
    // sets on their materials.
    case kLeafDissolving: return {0.35f, 0.75f, 0.3f, 1.0f};
    case kWool: return {0.96f, 0.96f, 0.92f, 1.0f};
    case kPot: return {0.7f, 0.4f, 0.3f, 1.0f};
    default: break;
  }
  // k runs from 0 to 14 over the shirts and then the goods, which start at k = 6. The sines keep
  // each channel within 0 to 1 and spread the hues without a table; k = 0 gives about (0.5, 0.84,
  // 1.0).
  float k = static_cast<float>(paint - kShirts);
  return {0.5f + 0.5f * std::sin(k * 1.7f), 0.5f + 0.4f * std::sin(k * 2.3f + 1.0f), 0.5f + 0.5f * std::cos(k * 1.1f),
          1.0f};
}

// Turns the plain int that Part takes back into the engine's enum. The class header can then
// declare Part without including the mesh renderer. Nothing is range-checked, so pass only the
// constants below.
MeshKind Mesh(int mesh) { return static_cast<MeshKind>(mesh); }

constexpr int kBox = static_cast<int>(MeshKind::Box);
constexpr int kRoundedBox = static_cast<int>(MeshKind::RoundedBox);
constexpr int kCylinder = static_cast<int>(MeshKind::Cylinder);
constexpr int kSphere = static_cast<int>(MeshKind::Sphere);
constexpr int kCapsule = static_cast<int>(MeshKind::Capsule);
constexpr int kCone = static_cast<int>(MeshKind::Cone);
constexpr int kPlane = static_cast<int>(MeshKind::Plane);

// Uses one point as both anchors and as the pivot, so `position` is the gap between that point of
// the parent and the same point of the node. With anchor (1, 1) and position (-40, -40), the
// node's top right corner sits 40 units in from the parent's.
engine::RectTransform* UiNode(engine::World& world, const std::string& name, Transform& parent, vec2 anchor,
                              vec2 position, vec2 size) {
  engine::GameObject* node = world.CreateObject(name, &parent);
  auto* rect = node->AddComponent<engine::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(anchor);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

// Returns the label so that a caller can go on to set its alignment; otherwise the default
// alignment stays.
engine::Text* AddLabel(engine::GameObject& node, const std::string& text, int fontSize, vec4 colour) {
  auto* label = node.AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->bold = true;
  label->color = colour;
  return label;
}

}  // namespace

ShopScene::ShopScene(engine::World& world) : world_(world) {
  // Material p must land at index p, and the list must be full before the first Part call, which
  // indexes it directly.
  for (int p = 0; p < kPaintCount; ++p) {
    auto material = std::make_shared<engine::Material>(PaintColour(p));
    if (p == kLeaf) material->SetFloat(engine::Material::kDissolve, 0.0f);  // in use, not dissolving now
    // Only this material is partly dissolved. Each spawner without a sheep puts it on one leaf.
    if (p == kLeafDissolving) material->SetFloat(engine::Material::kDissolve, 0.35f);
    materials_.push_back(material);
  }

  engine::GameObject* shopObject = world_.CreateObject("Shop");
  Transform& shop = shopObject->transform();
  engine::GameObject* sun = world_.CreateObject("Sun");
  sun->transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
  sun->AddComponent<engine::DirectionalLight>();

  // The centre is half the thickness below zero, which puts the walking surface at y = 0, the
  // height the stations are placed at.
  Part(shop, kBox, {0.0f, -0.1f, 0.0f}, {kFloorSize.x, 0.2f, kFloorSize.y}, kFloor);
  // Each pass adds one side wall at x = ±18 and one end wall at z = ±30, so two passes close the
  // rectangle.
  for (float side : {-1.0f, 1.0f}) {
    Part(shop, kBox, {side * kFloorSize.x * 0.5f, 1.5f, 0.0f}, {0.4f, 3.0f, kFloorSize.y}, kWall);
    Part(shop, kBox, {0.0f, 1.5f, side * kFloorSize.y * 0.5f}, {kFloorSize.x, 3.0f, 0.4f}, kWall);
  }

  // A 3 by 3 grid at x = -12, -6, 0 and z = 8, 14, 20. The division happens in int before the
  // cast, which is what makes the rows. Each shelf holds its own kind of goods, 0 to 8.
  for (int i = 0; i < 9; ++i) Shelf(shop, {-12.0f + static_cast<float>(i % 3) * 6.0f, 0.0f, 8.0f + static_cast<float>(i / 3) * 6.0f}, i);
  for (int i = 0; i < 12; ++i) Spawner(shop, {-15.0f + static_cast<float>(i % 6) * 6.0f, 0.0f, -22.0f + static_cast<float>(i / 6) * 6.0f}, i);
  for (int i = 0; i < 7; ++i) MakerDesk(shop, {-15.0f + static_cast<float>(i) * 5.0f, 0.0f, -8.0f}, i);
  CashierDesk(shop, {8.0f, 0.0f, 10.0f});
  CashierDesk(shop, {8.0f, 0.0f, 18.0f});
  // Seven rows of seven, with prices rising from 50 to 1730, so the labels differ from pad to pad.
  for (int i = 0; i < 49; ++i) {
    UnlockPad(shop, {-16.0f + static_cast<float>(i % 7) * 5.0f, 0.0f, -26.0f + static_cast<float>(i / 7) * 8.5f}, 50 + i * 35);
  }
  for (int i = 0; i < 6; ++i) Character(shop, {-8.0f + static_cast<float>(i) * 3.0f, 0.0f, 13.0f + static_cast<float>(i % 2) * 3.0f}, i);
  for (int i = 0; i < 4; ++i) Character(shop, {-10.0f + static_cast<float>(i) * 5.0f, 0.0f, -3.0f}, i + 2);
  for (int i = 0; i < 24; ++i) {
    // Potted plants along the walls.
    float z = -27.0f + static_cast<float>(i / 2) * 4.8f;
    // Even i goes to the left wall and odd i to the right, one unit inside the wall's centre line.
    // Each pair shares a z, giving twelve pairs from -27 to 25.8.
    float x = (i % 2 == 0 ? -1.0f : 1.0f) * (kFloorSize.x * 0.5f - 1.0f);
    Part(shop, kCylinder, {x, 0.4f, z}, {0.8f, 0.4f, 0.8f}, kPot);
    Part(shop, kSphere, {x, 1.4f, z}, vec3(1.3f), kGrass);
    Part(shop, kCone, {x, 2.3f, z}, vec3(0.8f), kGrass);
  }

  player_ = Character(shop, {0.0f, 0.0f, -18.0f}, 0);
  // As a child of the player the camera would also inherit its turns, which is why WalkTo sets its
  // world position and rotation again on each call.
  camera_ = world_.CreateObject("GameCamera", &player_->transform());
  camera_->transform().SetLocalPosition(kCameraOffset);
  // Looking along the negated offset points the camera back at the player's origin.
  camera_->transform().SetLocalRotation(engine::math::LookRotation(-kCameraOffset));
  camera_->AddComponent<engine::Camera>()->fieldOfView = kCameraFieldOfView;
  // Spawners, desks, shelves, cashiers and back: a loop through the whole shop.
  walk_ = {{0, 0, -18}, {-12, 0, -18}, {-12, 0, -6}, {10, 0, -6}, {10, 0, 12}, {-10, 0, 20}, {-10, 0, 8}, {0, 0, -18}};
  Hud();
}

void ShopScene::WalkTo(float t) {
  // Negative t is held at the start and t of 1 or more wraps round. Eight points make seven legs,
  // so `along` stays below 7 and leg + 1 is a valid index. For t = 0.5, along is 3.5: halfway
  // along leg 3, from (10, 0, -6) to (10, 0, 12), at (10, 0, 3). Each leg takes an equal share of
  // t whatever its length, so longer legs are walked faster.
  float along = std::fmod(std::max(t, 0.0f), 1.0f) * static_cast<float>(walk_.size() - 1);
  auto leg = static_cast<std::size_t>(along);
  float f = along - static_cast<float>(leg);
  vec3 from = walk_[leg];
  vec3 to = walk_[leg + 1];
  player_->transform().SetPosition(from + (to - from) * f);
  // A zero-length leg has no direction to look along, so two equal neighbouring points would leave
  // the last rotation in place.
  if (glm::length(to - from) > 0.0f) player_->transform().SetRotation(engine::math::LookRotation(to - from));
  // The camera keeps its world offset while the character turns.
  camera_->transform().SetPosition(player_->transform().position() + kCameraOffset);
  // Set after the player has moved and turned, because a later change to the parent would carry
  // the camera with it.
  camera_->transform().SetRotation(engine::math::LookRotation(-kCameraOffset));
}

// Every mesh in the scene goes through here, which keeps meshRenderers_ exact: 746 after
// construction. Blob shadows and UI are not counted. `material` is a Paint value and is not
// checked against the list.
engine::GameObject* ShopScene::Part(Transform& parent, int mesh, vec3 position, vec3 size, int material) {
  engine::GameObject* part = world_.CreateObject("Part", &parent);
  part->transform().SetLocalPosition(position);
  auto* renderer = part->AddComponent<engine::MeshRenderer>(Mesh(mesh), materials_[static_cast<std::size_t>(material)]);
  // The size goes on the renderer and not on the transform's scale, so it would not stretch
  // anything parented to the part.
  renderer->size = size;
  ++meshRenderers_;
  return part;
}

engine::GameObject* ShopScene::Character(Transform& parent, vec3 position, int shirt) {
  engine::GameObject* root = world_.CreateObject("Character", &parent);
  root->transform().SetLocalPosition(position);
  auto* shadow = root->AddComponent<engine::BlobShadow>();
  shadow->radius = 0.7f;
  Transform& body = root->transform();
  // The modulo keeps any non-negative shirt number within the six shirt paints, before the goods
  // begin.
  Part(body, kCapsule, {0.0f, 1.35f, 0.0f}, {0.8f, 0.45f, 0.6f}, kShirts + shirt % 6);
  Part(body, kSphere, {0.0f, 2.2f, 0.0f}, vec3(0.6f), kSkin);
  Part(body, kSphere, {0.0f, 2.35f, -0.05f}, vec3(0.62f, 0.4f, 0.62f), kHair);
  for (float side : {-1.0f, 1.0f}) {
    Part(body, kCapsule, {side * 0.5f, 1.35f, 0.0f}, {0.2f, 0.3f, 0.2f}, kSkin);
    Part(body, kCapsule, {side * 0.2f, 0.45f, 0.0f}, {0.28f, 0.4f, 0.28f}, kTrousers);
    Part(body, kRoundedBox, {side * 0.2f, 0.06f, 0.08f}, {0.26f, 0.12f, 0.4f}, kShoe);
  }
  // A carried stack.
  for (int i = 0; i < 4; ++i) Part(body, kRoundedBox, {0.0f, 1.2f + 0.32f * static_cast<float>(i), 0.6f}, {0.6f, 0.3f, 0.5f}, kGoods + (shirt + i) % 9);
  return root;
}

// `goods` must be 0 to 8. It is added to kGoods without a modulo, and 8 already reaches the last
// material, 31.
void ShopScene::Shelf(Transform& parent, vec3 position, int goods) {
  Transform& shelf = world_.CreateObject("Shelf", &parent)->transform();
  shelf.SetLocalPosition(position);
  Part(shelf, kBox, {0.0f, 1.0f, 0.4f}, {3.6f, 2.0f, 0.2f}, kWood);
  for (int board = 0; board < 3; ++board) {
    float y = 0.2f + static_cast<float>(board) * 0.7f;
    Part(shelf, kBox, {0.0f, y, 0.0f}, {3.6f, 0.1f, 0.9f}, kDarkWood);
    for (int slot = 0; slot < 4; ++slot) {
      // The 0.25 lift is half the board's thickness plus half the box's height, 0.05 + 0.2, so the
      // goods rest on the board.
      Part(shelf, kRoundedBox, {-1.3f + static_cast<float>(slot) * 0.86f, y + 0.25f, 0.0f}, {0.7f, 0.4f, 0.6f}, kGoods + goods);
    }
  }
  Part(shelf, kBox, {0.0f, 0.02f, -1.6f}, {1.4f, 0.04f, 1.4f}, kPadRing);
}

void ShopScene::Spawner(Transform& parent, vec3 position, int index) {
  Transform& spawner = world_.CreateObject("Spawner", &parent)->transform();
  spawner.SetLocalPosition(position);
  Part(spawner, kCylinder, {0.0f, 0.25f, 0.0f}, {2.4f, 0.25f, 2.4f}, kMetal);
  Part(spawner, kBox, {0.0f, 1.0f, 1.0f}, {2.0f, 1.5f, 0.3f}, kWood);
  // Of the twelve spawners, 0, 3, 6 and 9 get the sheep and the other eight get leaves.
  if (index % 3 == 0) {
    // The sheep with its wool patches.
    Part(spawner, kSphere, {0.0f, 1.2f, 0.0f}, {1.4f, 1.0f, 1.8f}, kWool);
    Part(spawner, kSphere, {0.0f, 1.5f, -1.0f}, vec3(0.6f), kSkin);
  } else {
    // Silkworm trays and leaves; some leaves are being eaten.
    for (int leaf = 0; leaf < 4; ++leaf) {
      // Exactly one of the four leaves matches for any index, and which one shifts with it: leaf 3
      // for index 1, leaf 2 for index 2.
      int paint = (leaf + index) % 4 == 0 ? kLeafDissolving : kLeaf;
      Part(spawner, kSphere, {-0.75f + static_cast<float>(leaf) * 0.5f, 0.6f, -0.3f}, {0.45f, 0.08f, 0.7f}, paint);
    }
  }
  // Maps the three spawner groups to goods 0, 3 and 6, so the stack beside a spawner tells its
  // group.
  for (int i = 0; i < 4; ++i) Part(spawner, kRoundedBox, {1.6f, 0.2f + 0.32f * static_cast<float>(i), -0.6f}, {0.6f, 0.3f, 0.5f}, kGoods + (index % 3) * 3);
}

void ShopScene::MakerDesk(Transform& parent, vec3 position, int goods) {
  Transform& desk = world_.CreateObject("MakerDesk", &parent)->transform();
  desk.SetLocalPosition(position);
  Part(desk, kBox, {0.0f, 0.5f, 0.0f}, {3.0f, 1.0f, 1.6f}, kWood);
  Part(desk, kCylinder, {0.0f, 1.5f, 0.0f}, {0.8f, 0.5f, 0.8f}, kMetal);
  // There are seven desks but six shirt paints, so the last desk repeats the first one's colour.
  Part(desk, kBox, {0.0f, 1.2f, 0.5f}, {1.4f, 0.4f, 0.5f}, kShirts + goods % 6);
  Part(desk, kBox, {-2.2f, 0.02f, 0.0f}, {1.2f, 0.04f, 1.2f}, kPadRing);
  Part(desk, kBox, {2.2f, 0.02f, 0.0f}, {1.2f, 0.04f, 1.2f}, kPadRing);
  for (int i = 0; i < 6; ++i) {
    // Two stacks of three on the right-hand pad: i % 3 is the height and i / 3 picks the stack.
    // Box 4 is second from the bottom of the stack at z = 0.3.
    Part(desk, kRoundedBox, {2.2f, 0.2f + 0.32f * static_cast<float>(i % 3), -0.3f + 0.6f * static_cast<float>(i / 3)},
         {0.6f, 0.3f, 0.5f}, kGoods + goods % 9);
  }
}

void ShopScene::CashierDesk(Transform& parent, vec3 position) {
  Transform& desk = world_.CreateObject("CashierDesk", &parent)->transform();
  desk.SetLocalPosition(position);
  Part(desk, kBox, {0.0f, 0.6f, 0.0f}, {3.0f, 1.2f, 1.2f}, kWood);
  Part(desk, kBox, {0.0f, 1.25f, 0.0f}, {3.2f, 0.1f, 1.4f}, kDarkWood);
  Part(desk, kRoundedBox, {0.8f, 1.45f, 0.0f}, {0.8f, 0.3f, 0.6f}, kMetal);
  // The money pile beside the desk: coins in a block.
  for (int i = 0; i < 40; ++i) {
    // Layers of 4 by 4: i % 4 is the column, i / 4 % 4 the row and i / 16 the layer. Forty coins
    // make two full layers and half of a third; coin 39 is in layer 2, row 1, column 3.
    Part(desk, kCylinder, {-2.4f + static_cast<float>(i % 4) * 0.45f, 0.05f + 0.1f * static_cast<float>(i / 16),
                           -0.7f + static_cast<float>(i / 4 % 4) * 0.45f},
         {0.4f, 0.05f, 0.4f}, kCoin);
  }
}

void ShopScene::UnlockPad(Transform& parent, vec3 position, int price) {
  Transform& pad = world_.CreateObject("UnlockPad", &parent)->transform();
  pad.SetLocalPosition(position);
  Part(pad, kPlane, {0.0f, 0.03f, 0.0f}, {2.0f, 1.0f, 2.0f}, kPadFill);
  // Wider than the fill and centred slightly lower, so it shows as a rim around it.
  Part(pad, kCylinder, {0.0f, 0.02f, 0.0f}, {2.3f, 0.01f, 2.3f}, kPadRing);
  engine::GameObject* labelObject = world_.CreateObject("PriceCanvas", &pad);
  labelObject->transform().SetLocalPosition({0.0f, 0.1f, 0.0f});
  // Tips the canvas from upright to flat, so the price lies on the floor and can be read from
  // above.
  labelObject->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  // Lets the label be laid out in UI units: the 200 unit canvas becomes 2 world units, the same as
  // the fill's size. Its children shrink with it.
  labelObject->transform().SetLocalScale(vec3(0.01f));
  auto* canvas = labelObject->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::WorldSpace;
  labelObject->AddComponent<engine::RectTransform>()->SetSizeDelta(vec2(200.0f, 200.0f));
  engine::RectTransform* icon = UiNode(world_, "Icon", labelObject->transform(), {0.5f, 0.5f}, {0.0f, 30.0f}, {70.0f, 70.0f});
  icon->gameObject().AddComponent<engine::Image>(engine::Sprite(engine::SpriteShape::Coin))->color = PaintColour(kCoin);
  engine::RectTransform* text = UiNode(world_, "Price", labelObject->transform(), {0.5f, 0.5f}, {0.0f, -40.0f}, {200.0f, 80.0f});
  AddLabel(text->gameObject(), std::to_string(price), 56, vec4(1.0f))->alignment = engine::TextAnchor::MiddleCenter;
}

// Builds a static overlay. No pointers to its nodes are kept, so the coin count and level text
// stay as written here.
void ShopScene::Hud() {
  engine::GameObject* canvasObject = world_.CreateObject("Canvas");
  canvasObject->AddComponent<engine::RectTransform>();
  // Keeps the canvas's default render mode, unlike the price canvases, which are switched to world
  // space.
  canvasObject->AddComponent<engine::Canvas>();
  Transform& canvas = canvasObject->transform();
  engine::RectTransform* bar = UiNode(world_, "CoinBar", canvas, {0.0f, 1.0f}, {40.0f, -40.0f}, {320.0f, 110.0f});
  bar->gameObject().AddComponent<engine::Image>(engine::Sprite(engine::SpriteShape::RoundedRect))->color = vec4(1.0f, 1.0f, 1.0f, 0.85f);
  // Parented to the bar, so it is measured from the bar's left middle: the icon covers 20 to 104
  // and the text starts at 120, within the bar's 320.
  engine::RectTransform* coin = UiNode(world_, "CoinIcon", bar->transform(), {0.0f, 0.5f}, {20.0f, 0.0f}, {84.0f, 84.0f});
  coin->gameObject().AddComponent<engine::Image>(engine::Sprite(engine::SpriteShape::Coin))->color = PaintColour(kCoin);
  engine::RectTransform* count = UiNode(world_, "CoinText", bar->transform(), {0.0f, 0.5f}, {120.0f, 0.0f}, {190.0f, 90.0f});
  AddLabel(count->gameObject(), "12345", 60, vec4(0.16f, 0.16f, 0.2f, 1.0f));
  engine::RectTransform* level = UiNode(world_, "LevelText", canvas, {0.5f, 1.0f}, {0.0f, -50.0f}, {420.0f, 100.0f});
  AddLabel(level->gameObject(), "Level 3", 64, vec4(0.16f, 0.16f, 0.2f, 1.0f))->alignment = engine::TextAnchor::MiddleCenter;
  engine::RectTransform* gear = UiNode(world_, "SettingButton", canvas, {1.0f, 1.0f}, {-40.0f, -40.0f}, {120.0f, 120.0f});
  gear->gameObject().AddComponent<engine::Image>(engine::Sprite(engine::SpriteShape::Gear))->color = vec4(0.16f, 0.16f, 0.2f, 1.0f);
  // The pivot is at the bottom centre, so 300 is the height of the stick's lower edge above the
  // bottom of the canvas.
  engine::RectTransform* stick = UiNode(world_, "Joystick", canvas, {0.5f, 0.0f}, {0.0f, 300.0f}, {150.0f, 150.0f});
  stick->gameObject().AddComponent<engine::Image>(engine::Sprite(engine::SpriteShape::Circle))->color = vec4(1.0f, 1.0f, 1.0f, 0.55f);
  // A child of the stick, centred on it, so it follows if the stick is moved.
  engine::RectTransform* knob = UiNode(world_, "Knob", stick->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {70.0f, 70.0f});
  knob->gameObject().AddComponent<engine::Image>(engine::Sprite(engine::SpriteShape::Circle))->color = vec4(1.0f, 1.0f, 1.0f, 0.85f);
}

}  // namespace bench_render

#include "game/content/asset_templates.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/content/money_templates.h"
#include "game/content/unlock_build_templates.h"
#include "game/core/prefeb_need.h"
#include "game/core/ui_rotate.h"

namespace game {
namespace {

constexpr engine::vec4 kEffectGold{1.0f, 0.85f, 0.2f, 1.0f};
constexpr float kEffectSeconds = 1.5f;  // effects clear themselves away
// A reaction appears inside a customer, whose root is a quarter of world scale.
constexpr float kReactionScale = 3.0f;

engine::GameObject* BuildLevelUpEffect(engine::World& world) {
  engine::GameObject* effect = world.CreateObject(std::string(kLevelUpEffectTemplate));
  auto* ring = effect->AddComponent<engine::MeshRenderer>(engine::MeshKind::Cylinder, kEffectGold);
  ring->size = {0.5f, 0.02f, 0.5f};
  // The countdown starts when the builder runs, so a pointer to the effect must not be kept beyond
  // kEffectSeconds.
  world.Destroy(effect, kEffectSeconds);
  return effect;
}

// A face above a customer's head, on a small world canvas that turns to the camera.
engine::GameObject* BuildReaction(engine::World& world, std::string_view name, engine::SpriteShape shape,
                                  engine::vec4 color) {
  engine::GameObject* effect = world.CreateObject(std::string(name));
  effect->transform().SetLocalScale(engine::vec3(kReactionScale));
  effect->AddComponent<UIRotate>();
  auto* canvas = effect->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::WorldSpace;
  auto* rect = effect->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({1.0f, 1.0f});
  auto* image = effect->AddComponent<engine::Image>(engine::Sprite(shape));
  image->color = color;
  image->raycastTarget = false;
  world.Destroy(effect, kEffectSeconds);
  return effect;
}

}  // namespace

void RegisterAssetTemplates(engine::World& world) {
  world.templates().Register(std::string(kLevelUpEffectTemplate), BuildLevelUpEffect);
  // The builder signature has no room for a shape or colour, so a small lambda supplies them. The
  // same index must be used for the registration and for the object's name.
  world.templates().Register(std::string(kReactionTemplates[0]), [](engine::World& w) {
    return BuildReaction(w, kReactionTemplates[0], engine::SpriteShape::Smile, {1.0f, 0.8f, 0.2f, 1.0f});
  });
  world.templates().Register(std::string(kReactionTemplates[1]), [](engine::World& w) {
    return BuildReaction(w, kReactionTemplates[1], engine::SpriteShape::Heart, {0.95f, 0.3f, 0.4f, 1.0f});
  });
  world.templates().Register(std::string(kReactionTemplates[2]), [](engine::World& w) {
    return BuildReaction(w, kReactionTemplates[2], engine::SpriteShape::Frown, {0.9f, 0.45f, 0.2f, 1.0f});
  });
}

void FillAssetRegistry(PrefebNeed& registry) {
  using engine::Sprite;
  using engine::SpriteShape;
  registry.coinPF = std::string(kMoneyTemplate);
  // Pad icons by icon number: hire, the two worker upgrades, speed, capacity, cashier.
  registry.triggerSprites = {Sprite(SpriteShape::Person, "hire"),      Sprite(SpriteShape::Arrow, "upgrade"),
                             Sprite(SpriteShape::Star, "upgrade_alt"), Sprite(SpriteShape::Arrow, "speed"),
                             Sprite(SpriteShape::Bag, "capacity"),     Sprite(SpriteShape::Cash, "cashier")};
  registry.triggerStrings = {"HIRE", "UPGRADE", "UPGRADE", "SPEED", "CAPACITY"};
  // One wish per shelf number (shelf k shows kind k: fleece, yarn, sweater, cocoon, thread, dress,
  // cotton boll, fabric, shirt), then "go and pay".
  registry.cusSprites = {Sprite(SpriteShape::Fleece, "wish0"),     Sprite(SpriteShape::Yarn, "wish1"),
                         Sprite(SpriteShape::Sweater, "wish2"),    Sprite(SpriteShape::Cocoon, "wish3"),
                         Sprite(SpriteShape::Spool, "wish4"),      Sprite(SpriteShape::Dress, "wish5"),
                         Sprite(SpriteShape::CottonBoll, "wish6"), Sprite(SpriteShape::FabricRoll, "wish7"),
                         Sprite(SpriteShape::Shirt, "wish8"),      Sprite(SpriteShape::Cash, "pay")};
  // In the goods' own colours (the white ones a shade darker, to show on the white bubble), then
  // the green of money.
  const engine::vec4 tints[] = {{0.72f, 0.70f, 0.64f, 1.0f}, {0.86f, 0.27f, 0.30f, 1.0f}, {0.78f, 0.18f, 0.22f, 1.0f},
                                {0.85f, 0.74f, 0.40f, 1.0f}, {0.90f, 0.64f, 0.12f, 1.0f}, {0.62f, 0.32f, 0.80f, 1.0f},
                                {0.55f, 0.42f, 0.30f, 1.0f}, {0.30f, 0.55f, 0.90f, 1.0f}, {0.40f, 0.64f, 0.88f, 1.0f},
                                {0.25f, 0.62f, 0.32f, 1.0f}};
  for (std::size_t i = 0; i < registry.cusSprites.size() && i < std::size(tints); ++i) registry.cusSprites[i].tint = tints[i];
  registry.mat = std::make_shared<engine::Material>(engine::vec4(0.3f, 0.55f, 0.95f, 1.0f), "Clothes");
  registry.em = {std::string(kReactionTemplates[0]), std::string(kReactionTemplates[1]),
                 std::string(kReactionTemplates[2])};
  registry.levelUpEffect = std::string(kLevelUpEffectTemplate);
  FillBuildLists(registry);
}

}  // namespace game

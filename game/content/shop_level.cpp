#include "game/content/shop_level.h"

#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/content_templates.h"
#include "game/content/item_template.h"
#include "game/content/money_templates.h"
#include "game/content/player_template.h"
#include "game/content/shop_check.h"
#include "game/content/shop_decor.h"
#include "game/content/shop_ground.h"
#include "game/content/shop_layout.h"
#include "game/content/shop_markers.h"
#include "game/content/shop_registry.h"
#include "game/core/economy.h"
#include "game/core/process.h"
#include "game/npc/ai_level_control.h"
#include "game/production/goods_room.h"

namespace game {

using engine::vec3;

namespace {
// A finished shop run by its staff holds up to 135 goods at once (every station, pile and hand
// full; counted over 20 minutes of play), with a little to spare.
constexpr int kGoodsHeld = 144;
}  // namespace

engine::GameObject* BuildShopLevel(engine::World& world, const std::string& name) {
  using namespace shop_level;
  engine::GameObject* level = world.CreateObject(name);
  // The save component first: the builder reads the record when it wakes.
  level->AddComponent<Process>();
  engine::Transform& root = level->transform();
  BuildShopRegistry(world, root);
  auto* levels = world.CreateObject("AILevelControl", &root)->AddComponent<AILevelControl>();

  BuildShopGround(world, root);
  BuildShopDecor(world, root);
  engine::GameObject* sun = world.CreateObject("Sun", &root);
  sun->transform().SetLocalEulerAngles(vec3(50.0f, -30.0f, 0.0f));
  sun->AddComponent<engine::DirectionalLight>();

  BuildShopBuilder(world, root, *levels);
  BuildShopCustomers(world, root);
  BuildShopThieves(world, root);

  engine::GameObject* money = BuildStartMoney(world, GameEconomy(world).startMoney);
  money->transform().SetParent(&root, false);
  money->transform().SetLocalPosition(kStartMoneyAt);
  // The player brings the game camera.
  if (engine::GameObject* player = world.Instantiate(kPlayerTemplateName, &root)) {
    player->transform().SetLocalPosition(kPlayerAt);
  } else {
    world.log().Warning("Shop: no player template; the level has no player");
  }
  CheckShopLevel(world, root);
  auto* room = level->AddComponent<GoodsRoom>();
  room->goodsPF = std::string(kItemTemplate);
  room->held = kGoodsHeld;
  return level;
}

void RegisterShopLevel(engine::Templates& templates) {
  RegisterShopThief(templates);
  const std::string name = std::string(kLevelPrefix) + "1";
  // The name is captured by copy because the factory outlives this function's local string.
  templates.Register(name, [name](engine::World& world) { return BuildShopLevel(world, name); });
}

}  // namespace game

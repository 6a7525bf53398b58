/*
 * Builds the start-up object as one tree: components on the root, the event system and the HUD
 * below it, and last the shell's references to them. Registering only stores a builder holding its
 * own copy of the level name. The tree is made when the template is instantiated, and that in turn
 * instantiates the HUD template.
 */
#include "game/content/game_template.h"

#include <string>

#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "game/content/asset_templates.h"
#include "game/content/content_templates.h"
#include "game/core/analytics_initializer.h"
#include "game/core/m_level.h"
#include "game/core/m_main.h"
#include "game/core/prefeb_need.h"
#include "game/core/screen_shot.h"
#include "game/core/ui_manager.h"

namespace game {
namespace {

engine::GameObject* BuildGame(engine::World& world, const std::string& levelName) {
  engine::GameObject* root = world.CreateObject(std::string(kGameTemplate));
  auto* shell = root->AddComponent<M_Main>();
  auto* loader = root->AddComponent<M_Level>();
  loader->levelName = levelName;
  auto* registry = root->AddComponent<PrefebNeed>();
  FillAssetRegistry(*registry);
  root->AddComponent<ScreenShot>();
  root->AddComponent<AnalyticsInitializer>();

  world.CreateObject("EventSystem", &root->transform())->AddComponent<engine::EventSystem>();
  engine::GameObject* hud = world.Instantiate(kHudTemplate, &root->transform());

  // Wired after the HUD exists; if no HUD came back, the shell gets a null UI_Manager and the
  // build still completes.
  shell->UI_Manager = hud ? hud->GetComponent<UI_Manager>() : nullptr;
  shell->M_Level = loader;
  shell->prefebNeed = registry;
  return root;
}

}  // namespace

void RegisterGameTemplate(engine::World& world, std::string levelName) {
  world.templates().Register(std::string(kGameTemplate),
                             [levelName](engine::World& w) { return BuildGame(w, levelName); });
}

}  // namespace game

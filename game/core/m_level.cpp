#include "game/core/m_level.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/text.h"
#include "game/core/analytics_initializer.h"
#include "game/core/game_services.h"
#include "game/core/m_coin.h"
#include "game/core/m_main.h"
#include "game/core/process.h"
#include "game/core/save_records.h"
#include "game/core/sound_manager.h"
#include "game/core/tips_btn_ui.h"
#include "game/core/ui_manager.h"
#include "game/core/vibrator_manager.h"

namespace game {

int M_Level::teachCount = 0;
int M_Level::loopCount = 1;

const engine::ClassStatics kClassStatics(&M_Level::ResetStatics);  // on the list every World resets

void M_Level::ResetStatics() {
  teachCount = 0;
  loopCount = 1;
}

// --- level number ---------------------------------------------------------------------------

int M_Level::Level(engine::World& world) {
  engine::KeyValueStore& store = GameStore(world);
  if (!store.HasKey(kLevelKey)) {
    store.SetInt(kLevelKey, 1);
    store.Save();
  }
  // Levels count from 1; anything lower (an edited store) would ask for a template that is not there.
  return std::max(1, store.GetInt(kLevelKey, 1));
}

void M_Level::SetLevel(engine::World& world, int value) {
  GameStore(world).SetInt(kLevelKey, value);
}

engine::Text* M_Level::LevelText() {
  UI_Manager* hud = M_Main::ui.get();
  return hud ? hud->levelText.get() : nullptr;
}

int M_Level::LoadCount(int level, int teach, int loop) {
  const std::int64_t l = std::max(1, level);
  const std::int64_t t = std::max(0, teach);
  const std::int64_t p = std::max(1, loop);
  if (l <= t + p) return static_cast<int>(l);
  const std::int64_t r = (l - t) % p;
  return static_cast<int>(r == 0 ? t + p : t + r);
}

int M_Level::LoadCount(engine::World& world) {
  return LoadCount(Level(world), teachCount, loopCount);
}

// --- loading --------------------------------------------------------------------------------

void M_Level::Init() {
  teachCount = 0;
  loopCount = 1;
  InitLevel();
}

void M_Level::InitCount(int _teachCount, int _loopCount) {
  teachCount = std::max(0, _teachCount);
  loopCount = std::max(1, _loopCount);  // the loop divides by it
}

void M_Level::WriteLevelText(engine::World& world) {
  if (engine::Text* label = LevelText()) label->text = "Level" + std::to_string(Level(world));
}

void M_Level::InitLevel() {
  WriteLevelText(world());
  const LevelChoice* choice = world().GetService<LevelChoice>();
  std::string name = choice ? choice->templateName : levelName + std::to_string(LoadCount(world()));
  // At the template's own pose, at the top level; every station of the level wakes in here.
  insLevel = world().Instantiate(name);
  if (!insLevel) world().log().Error("M_Level: level template '" + name + "' is missing; no level is loaded");
}

void M_Level::OnLevelChange(bool _re) {
  WriteLevelText(world());
  if (engine::GameObject* old = insLevel.get()) {
    old->SetActive(false);
    world().Destroy(old, kOldLevelLifetime);
  }
  SetLevel(world(), Level(world()) + (_re ? 0 : 1));
  InitLevel();
}

void M_Level::JumpLevel(engine::World& world, int tarLevel) {
  SetLevel(world, tarLevel);
  if (M_Level* loader = M_Main::level.get()) loader->OnLevelChange(true);
}

void M_Level::NextLevel(engine::World& world) {
  engine::KeyValueStore& store = GameStore(world);
  const int level = Level(world);

  // The wipe takes the progress, not the player's own settings.
  const std::string_view kept[] = {VibratorManager::kEnableKey, SoundManager::kEnableKey, TipsBtnUI::kEnableKey,
                                   AnalyticsInitializer::kFirstLaunchKey};
  std::vector<std::pair<std::string_view, int>> settings;
  for (std::string_view key : kept) {
    if (store.HasKey(key)) settings.emplace_back(key, store.GetInt(key));
  }
  store.DeleteAll();
  for (const auto& [key, value] : settings) store.SetInt(key, value);
  store.SetInt(kLevelKey, level);

  // The record in memory belongs to the level being replaced: it must neither be written back when
  // that level is hidden nor be what the new level starts from.
  Process::startFromDefaults = true;
  // The wiped store and the fresh record reach the disk as one commit before the old files go, so
  // a kill in the middle of the replay never pairs the old coins with the new level or the reverse.
  // A replay that did not reach the disk must not delete anything: the old store and record still
  // agree there, and the next save that succeeds writes the new level over both.
  if (store.SavesHeld()) {
    world.log().Warning("Level replay: saves are held this run, so the old save files stay as they are");
  } else if (!store.Save()) {
    world.log().Warning("Level replay: the new level could not be saved, so the old save files stay as they are "
                        "until a later save succeeds");
  } else {
    ClearJson(world);
  }
  if (M_Level* loader = M_Main::level.get()) {
    loader->OnLevelChange(true);
  } else {
    world.log().Error("M_Level: no level loader to replay the level");
  }
  M_Coin::GetCoin(world, 0);
}

// --- save files -----------------------------------------------------------------------------

void M_Level::ClearJson(engine::World& world) {
  std::optional<std::filesystem::path> folder = PersistentFolder(world);
  if (!folder) return;
  ClearFolder(*folder, world.log(),
              [](const std::filesystem::path& file, std::error_code& ec) { return std::filesystem::remove(file, ec); });
}

bool M_Level::IsRecordFileName(std::string_view name) {
  for (JsonName kind : {JsonName::normal, JsonName::special}) {
    std::string_view prefix = JsonNameText(kind);
    if (!name.starts_with(prefix) || !name.ends_with(".json")) continue;
    std::string_view index = name.substr(prefix.size(), name.size() - prefix.size() - 5);
    if (!index.empty() && std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return true;
    }
  }
  return false;
}

void M_Level::ClearFolder(const std::filesystem::path& folder, engine::Log& log, const FileRemover& remove) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return;
  // Only the record files the game writes: set-aside copies, subfolders and files of others stay.
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && IsRecordFileName(it->path().filename().string())) files.push_back(it->path());
  }
  if (ec) log.Warning("Could not list every file in " + folder.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());

  log.Info(std::to_string(files.size()));
  for (const std::filesystem::path& file : files) {
    std::error_code removeError;
    if (remove(file, removeError)) {
      log.Info(file.filename().string() + " has been deleted");
    } else {
      std::string why = removeError ? removeError.message() : "it was already gone";
      log.Warning("Could not delete " + file.filename().string() + ": " + why);
    }
  }
}

void M_Level::DumpFields(engine::FieldWriter& out) const {
  out.String("levelName", levelName);
  out.Int("teachCount", teachCount);
  out.Int("loopCount", loopCount);
}

}  // namespace game

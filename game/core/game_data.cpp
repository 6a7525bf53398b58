/*
 * Names the record files, words the log lines about them, and reads and writes single preference
 * values. The load and save templates in the header call the private helpers here: leftover
 * temporaries are cleared before the read, then a bad file is moved aside or a partly read one
 * reported. Preferences bypass the record files and go straight to the game's key-value store.
 */
#include "game/core/game_data.h"

#include "engine/store/file_io.h"
#include "engine/store/key_value_store.h"
#include "game/core/game_services.h"

namespace game {

// An empty path tells the templates there is no folder: loading then reports a missing record, and
// saving logs a failure and returns false.
std::filesystem::path GameData::RecordPath(const engine::World& world, JsonName jsonName, int indx) {
  auto folder = PersistentFolder(world);
  if (!folder) return {};
  return *folder / (std::string(JsonNameText(jsonName)) + std::to_string(indx) + ".json");
}

void GameData::SetAsideBadFile(engine::World& world, const std::filesystem::path& file, const std::string& why) {
  std::string asideError;
  std::string fate = engine::KeepAside(file, ".bad", &asideError) ? "kept it as " + file.filename().string() + ".bad"
                                                                  : "could not keep it aside (" + asideError + ")";
  world.log().Warning("Save file " + file.string() + " is unusable (" + why + "); " + fate +
                      " and starting from the defaults");
}

void GameData::ReportRepairs(engine::World& world, const std::filesystem::path& file, const std::string& text,
                             const std::vector<std::string>& unusable, const std::vector<std::string>& changed) {
  std::string line = "Save file " + file.string() + " repaired:";
  for (const std::string& note : unusable) line += " " + note + " -> default;";
  for (const std::string& note : changed) line += " " + note + ";";
  // Drops the last note's semicolon, so the line can end there or go on with the clause about the
  // copy. This needs at least one note, or the colon would go instead; LoadNormalData calls only
  // when there is one.
  line.pop_back();
  // Repaired values alone keep no copy. The copy is made from the text as loaded, and has to come
  // before the caller writes the repaired record over the file.
  if (!unusable.empty()) {
    std::string asideError;
    line += engine::KeepCopyAside(file, text, ".bad", &asideError)
                ? "; kept the original as " + file.filename().string() + ".bad"
                : "; could not keep the original (" + asideError + ")";
  }
  world.log().Warning(line);
}

void GameData::RemoveStaleTemporaries(engine::World& world, const std::filesystem::path& file) {
  std::vector<std::string> stale = engine::RemoveStaleTemporaries(file);
  if (stale.empty()) return;
  world.log().Info("Removed " + std::to_string(stale.size()) + " temporary file(s) an earlier run left beside " +
                   file.filename().string());
}

void GameData::LogSaveFailure(engine::World& world, const std::filesystem::path& file, const std::string& why) {
  world.log().Error("Could not save " + file.string() + ": " + why + "; trying again at the next save");
}

void GameData::SavaPrefs(engine::World& world, Prefs prefs, int value) {
  engine::KeyValueStore& store = GameStore(world);
  store.SetInt(PrefsKey(prefs), value);
  store.Save();
}

void GameData::SavaPrefs(engine::World& world, Prefs prefs, float value) {
  engine::KeyValueStore& store = GameStore(world);
  store.SetFloat(PrefsKey(prefs), value);
  store.Save();
}

void GameData::SavaPrefs(engine::World& world, Prefs prefs, std::string_view value) {
  engine::KeyValueStore& store = GameStore(world);
  store.SetString(PrefsKey(prefs), value);
  store.Save();
}

// The type of the default picks the overload, so a value saved as a float must be asked for with
// 0.0f, not 0.
int GameData::GetPrefs(engine::World& world, Prefs prefs, int a) {
  engine::KeyValueStore& store = GameStore(world);
  return store.HasKey(PrefsKey(prefs)) ? store.GetInt(PrefsKey(prefs), a) : a;
}

float GameData::GetPrefs(engine::World& world, Prefs prefs, float a) {
  engine::KeyValueStore& store = GameStore(world);
  return store.HasKey(PrefsKey(prefs)) ? store.GetFloat(PrefsKey(prefs), a) : a;
}

std::string GameData::GetPrefs(engine::World& world, Prefs prefs, std::string_view a) {
  engine::KeyValueStore& store = GameStore(world);
  return store.HasKey(PrefsKey(prefs)) ? store.GetString(PrefsKey(prefs), a) : std::string(a);
}

}  // namespace game

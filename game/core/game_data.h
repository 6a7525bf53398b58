#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/store/record_file.h"
#include "game/core/save_records.h"

namespace game {

// Record files in the persistent data folder and typed key-value entries.
class GameData {
 public:
  // <persistent>/<kind name><index>.json; empty when the world has no data folder.
  static std::filesystem::path RecordPath(const engine::World& world, JsonName jsonName, int indx);

  // The record in the file, or nullopt when there is no file. A file whose content is not a valid
  // record counts as missing: it is kept beside it as "<file>.bad" and one line says so. A file that
  // cannot be read at all is left alone (status Unreadable, one line). Members missing from the file
  // keep the record type's defaults. Temporary files a killed save left beside it are removed first.
  template <class T>
  static std::optional<T> LoadNormalData(engine::World& world, JsonName jsonName, int indx,
                                         engine::RecordStatus* status = nullptr);

  // Replaces the file with the pretty-printed record, atomically. A failure is logged and left
  // for the next save to retry; false then.
  template <class T>
  static bool SaveNormalData(engine::World& world, T& normal, JsonName jsonName, int indx);

  // Store the value under the name of `prefs`, then flush the store.
  static void SavaPrefs(engine::World& world, Prefs prefs, int value);
  static void SavaPrefs(engine::World& world, Prefs prefs, float value);
  static void SavaPrefs(engine::World& world, Prefs prefs, std::string_view value);

  // The stored value of that type, or `a` when the key is missing; nothing is stored.
  static int GetPrefs(engine::World& world, Prefs prefs, int a);
  static float GetPrefs(engine::World& world, Prefs prefs, float a);
  static std::string GetPrefs(engine::World& world, Prefs prefs, std::string_view a);

 private:
  // Logs why a record file was unusable and moves it aside.
  static void SetAsideBadFile(engine::World& world, const std::filesystem::path& file, const std::string& why);
  static void RemoveStaleTemporaries(engine::World& world, const std::filesystem::path& file);
  static void LogSaveFailure(engine::World& world, const std::filesystem::path& file, const std::string& why);
};

template <class T>
std::optional<T> GameData::LoadNormalData(engine::World& world, JsonName jsonName, int indx,
                                          engine::RecordStatus* status) {
  std::filesystem::path file = RecordPath(world, jsonName, indx);
  engine::RecordReadResult result{engine::RecordStatus::Missing, {}};
  T record;
  if (!file.empty()) {
    RemoveStaleTemporaries(world, file);
    result = engine::ReadRecordFile(file, record);
  }
  if (status != nullptr) *status = result.status;
  switch (result.status) {
    case engine::RecordStatus::Ok: return record;
    case engine::RecordStatus::Missing: return std::nullopt;
    case engine::RecordStatus::Bad: SetAsideBadFile(world, file, result.error); return std::nullopt;
    case engine::RecordStatus::Unreadable:
      world.log().Warning("Save file " + file.string() + " could not be read (" + result.error +
                          "); leaving it as it is, starting from the defaults and saving nothing this run");
      return std::nullopt;
  }
  return std::nullopt;
}

template <class T>
bool GameData::SaveNormalData(engine::World& world, T& normal, JsonName jsonName, int indx) {
  std::filesystem::path file = RecordPath(world, jsonName, indx);
  if (file.empty()) {
    LogSaveFailure(world, file, "the world has no data folder");
    return false;
  }
  std::string error;
  if (engine::WriteRecordFile(file, normal, &error)) return true;
  LogSaveFailure(world, file, error);
  return false;
}

}  // namespace game

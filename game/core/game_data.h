#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/store/record_file.h"
#include "game/core/save_records.h"

namespace game {

// Record files in the persistent data folder and typed key-value entries.
class GameData {
 public:
  // <persistent>/<kind name><index>.json; empty when the world has no data folder.
  static std::filesystem::path RecordPath(const engine::World& world, JsonName jsonName, int indx);

  // The record in the file, or nullopt when there is no file. A file whose content is not a JSON
  // object counts as missing: it is kept beside it as "<file>.bad" and one line says so. A file that
  // cannot be read at all is left alone (status Unreadable, one line). Members missing from the file
  // keep the record type's defaults; members that do not read as their type take them too, and a
  // record with a Repair() member is repaired. Any of that makes one warning naming every member
  // concerned and sets `repaired`, so the caller writes the result back; when a member could not be
  // read, a copy of the file as it was is kept as "<file>.bad" first. Temporary files a killed save
  // left beside it are removed first.
  template <class T>
  static std::optional<T> LoadNormalData(engine::World& world, JsonName jsonName, int indx,
                                         engine::RecordStatus* status = nullptr, bool* repaired = nullptr);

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
  // One warning for a record that loaded only in part or needed repairs; keeps a copy of the
  // original (`text`) aside when some member could not be read.
  static void ReportRepairs(engine::World& world, const std::filesystem::path& file, const std::string& text,
                            const std::vector<std::string>& unusable, const std::vector<std::string>& changed);
  // Logs why a record file was unusable and moves it aside.
  static void SetAsideBadFile(engine::World& world, const std::filesystem::path& file, const std::string& why);
  static void RemoveStaleTemporaries(engine::World& world, const std::filesystem::path& file);
  static void LogSaveFailure(engine::World& world, const std::filesystem::path& file, const std::string& why);
};

template <class T>
std::optional<T> GameData::LoadNormalData(engine::World& world, JsonName jsonName, int indx,
                                          engine::RecordStatus* status, bool* repaired) {
  std::filesystem::path file = RecordPath(world, jsonName, indx);
  engine::RecordReadResult result{engine::RecordStatus::Missing, {}, {}, {}};
  std::string text;
  T record;
  if (!file.empty()) {
    RemoveStaleTemporaries(world, file);
    result = engine::ReadRecordText(file, text);
    if (result.Ok()) result = engine::RecordFromJson(text, record);
  }
  if (status != nullptr) *status = result.status;
  if (repaired != nullptr) *repaired = false;
  switch (result.status) {
    case engine::RecordStatus::Ok: {
      std::vector<std::string> unusable = result.unusable;
      for (const std::string& name : result.duplicates) {
        unusable.push_back(name + " given more than once, the last one kept");
      }
      std::vector<std::string> changed;
      if constexpr (requires { record.Repair(); }) changed = record.Repair();
      if (!unusable.empty() || !changed.empty()) {
        ReportRepairs(world, file, text, unusable, changed);
        if (repaired != nullptr) *repaired = true;
      }
      return record;
    }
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

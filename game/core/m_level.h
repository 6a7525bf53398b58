#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Log;
class Text;
class World;
}  // namespace engine

namespace game {

// A level template chosen from outside (the command line), loaded in place of the one the level
// number names, also when the level is replayed. A world service; absent in normal play.
struct LevelChoice {
  std::string templateName;
};

// The level loader: keeps the level number in the store, maps it to a template number (tutorial
// templates first, then a loop over the rest), instantiates that template and replaces it when
// the level changes. Sits on the start-up object.
class M_Level final : public engine::Component {
 public:
  static constexpr std::string_view kLevelKey = "Level";
  static constexpr float kOldLevelLifetime = 10.0f;  // seconds the hidden old level is kept

  // Deletes one file; false with `error` set when it could not.
  using FileRemover = std::function<bool(const std::filesystem::path&, std::error_code&)>;

  // Set per build: templates are named this prefix and a template number ("Level1").
  std::string levelName = "Level";
  engine::Ref<engine::GameObject> insLevel;  // the level object instantiated last

  static int teachCount;  // tutorial templates, played once at the start
  static int loopCount;   // templates that repeat after them; at least 1

  static void ResetStatics();

  // The level number; a missing entry is created as 1 and flushed, a stored number below 1 reads as 1.
  static int Level(engine::World& world);
  static void SetLevel(engine::World& world, int value);
  // The HUD's level label, or null without a HUD.
  static engine::Text* LevelText();
  // The template number for the current level number.
  static int LoadCount(engine::World& world);
  static int LoadCount(int level, int teach, int loop);

  // Called by start-up only: the game's counts, then the first level.
  void Init();
  static void InitCount(int _teachCount, int _loopCount);
  // Writes the label and instantiates the template for LoadCount.
  void InitLevel();
  // Replaces the level object; the number stays with `_re`, grows by one without.
  void OnLevelChange(bool _re);
  static void JumpLevel(engine::World& world, int tarLevel);
  // The replay after the last pad: wipes the progress (store and save files) and loads the level
  // again from its template, with a fresh save record. The old files are deleted only once the
  // wiped store and the fresh record have reached the disk.
  static void NextLevel(engine::World& world);
  // Deletes the record files in the persistent data folder ("normal0.json", "special2.json", ...).
  static void ClearJson(engine::World& world);
  // The same on any folder, with the delete step given; a file that cannot be deleted is logged
  // and the rest still go. Other files and subfolders are left alone.
  static void ClearFolder(const std::filesystem::path& folder, engine::Log& log, const FileRemover& remove);
  // A record file's name: a record kind, a decimal index and ".json".
  static bool IsRecordFileName(std::string_view name);

  std::string TypeName() const override { return "M_Level"; }
  void DumpFields(engine::FieldWriter& out) const override;

 private:
  static void WriteLevelText(engine::World& world);
};

}  // namespace game

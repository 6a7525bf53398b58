#include "game/core/process.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "game/core/game_data.h"

namespace game {

std::shared_ptr<NormalData> Process::normalData;
bool Process::startFromDefaults = false;

void Process::ResetStatics() {
  normalData.reset();
  startFromDefaults = false;
}

void Process::Awake() {
  std::optional<NormalData> loaded;
  if (startFromDefaults) {
    startFromDefaults = false;  // this level is the fresh one the replay asked for
  } else {
    loaded = GameData::LoadNormalData<NormalData>(world(), JsonName::normal, 0);
  }
  if (loaded) {
    std::vector<std::string> notes = loaded->Repair();
    normalData = std::make_shared<NormalData>(std::move(*loaded));
    if (!notes.empty()) {
      std::string line = "Save file " + GameData::RecordPath(world(), JsonName::normal, 0).string() + " repaired:";
      for (const std::string& note : notes) line += " " + note + ";";
      line.pop_back();
      world().log().Warning(line);
      Save();
    }
    return;
  }
  // First launch (or a fresh level): the file exists from now on.
  normalData = std::make_shared<NormalData>();
  Save();
}

void Process::Save() {
  SaveRecord(world());
}

void Process::SaveRecord(engine::World& world) {
  if (startFromDefaults || !normalData) return;
  GameData::SaveNormalData(world, *normalData, JsonName::normal, 0);
}

void Process::OnDisable() {
  Save();
}

void Process::OnApplicationPause(bool) {
  Save();
}

void Process::OnApplicationQuit() {
  Save();
}

namespace {

// Writes every member of the record under its save-file name, so tools read the shop's state
// from a dump as they would from the file.
struct RecordDump {
  engine::FieldWriter& out;
  void operator()(std::string_view name, int value) { out.Int(name, value); }
  void operator()(std::string_view name, float value) { out.Float(name, value); }
  void operator()(std::string_view name, const std::vector<int>& values) { out.Ints(name, values); }
};

}  // namespace

void Process::DumpFields(engine::FieldWriter& out) const {
  if (!normalData) return;
  RecordDump dump{out};
  normalData->Fields(dump);
}

}  // namespace game

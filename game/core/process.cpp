#include "game/core/process.h"

#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/store/record_file.h"
#include "game/core/game_data.h"
#include "game/core/game_services.h"

namespace game {

std::shared_ptr<NormalData> Process::normalData;
bool Process::startFromDefaults = false;

void Process::ResetStatics() {
  normalData.reset();
  startFromDefaults = false;
}

namespace {

engine::KeyValueStore::Snapshot RecordSnapshot() {
  engine::KeyValueStore::Snapshot snapshot;
  if (!Process::normalData) return snapshot;
  // During a replay the level being thrown away is already the fresh one on disk.
  NormalData fresh;
  NormalData& record = Process::startFromDefaults ? fresh : *Process::normalData;
  engine::RecordWriter writer;
  record.Fields(writer);
  if (!writer.NonFiniteMember().empty()) {
    snapshot.error = "the save record's member \"" + writer.NonFiniteMember() + "\" is not a finite number";
    return snapshot;
  }
  snapshot.write = true;
  snapshot.text = writer.Text();
  return snapshot;
}

}  // namespace

void Process::BindToStore(engine::World& world) {
  std::filesystem::path file = GameData::RecordPath(world, JsonName::normal, 0);
  if (file.empty()) return;  // no data folder: the record has nowhere to go
  GameStore(world).SetPartner(file, RecordSnapshot);
}

bool Process::SaveProgress(engine::World& world) {
  return GameStore(world).Save();
}

void Process::Awake() {
  if (!GameStore(world()).HasPartner()) BindToStore(world());
  std::optional<NormalData> loaded;
  engine::RecordStatus status = engine::RecordStatus::Missing;
  if (startFromDefaults) {
    startFromDefaults = false;  // this level is the fresh one the replay asked for
  } else {
    loaded = GameData::LoadNormalData<NormalData>(world(), JsonName::normal, 0, &status);
  }
  if (status == engine::RecordStatus::Unreadable) {
    // Its content is unknown, not lost: play on from the defaults without ever writing over it,
    // and hold the store too, whose coins would not match the prices the defaults show.
    normalData = std::make_shared<NormalData>();
    GameStore(world()).HoldSaves("the save file could not be read at start-up");
    return;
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
  if (startFromDefaults || !normalData) return;
  engine::KeyValueStore& store = GameStore(world());
  if (store.HasPartner()) {
    store.Save();
  } else {
    GameData::SaveNormalData(world(), *normalData, JsonName::normal, 0);
  }
}

void Process::Update() {
  sinceSave_ += world().time().unscaledDeltaTime;
  if (sinceSave_ < kAutosaveSeconds) return;
  sinceSave_ = 0.0f;
  Save();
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

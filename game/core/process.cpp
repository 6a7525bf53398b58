#include "game/core/process.h"

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/store/record_file.h"
#include "game/core/economy.h"
#include "game/core/game_data.h"
#include "game/core/game_services.h"

namespace game {

std::shared_ptr<NormalData> Process::normalData;
bool Process::startFromDefaults = false;

const engine::ClassStatics kClassStatics(&Process::ResetStatics);  // on the list every World resets

void Process::ResetStatics() {
  normalData.reset();
  startFromDefaults = false;
}

namespace {

// How many snapshots of the record the store has taken: each of its saves takes one, whoever
// called it. Shared with the store's partner function, which outlives any save component.
struct RecordSnapshots {
  std::shared_ptr<std::uint64_t> taken = std::make_shared<std::uint64_t>(0);
};

std::uint64_t SnapshotsTaken(const engine::World& world) {
  const auto* snapshots = world.GetService<RecordSnapshots>();
  return snapshots ? *snapshots->taken : 0;
}

engine::KeyValueStore::Snapshot RecordSnapshot(const PadPrices& prices) {
  engine::KeyValueStore::Snapshot snapshot;
  if (!Process::normalData) return snapshot;
  // During a replay the level being thrown away is already the fresh one on disk.
  NormalData fresh(prices);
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
  auto* snapshots = world.GetService<RecordSnapshots>();
  if (!snapshots) snapshots = &world.SetService(std::make_unique<RecordSnapshots>());
  GameStore(world).SetPartner(file, [taken = snapshots->taken, prices = GameEconomy(world).prices] {
    ++*taken;
    return RecordSnapshot(prices);
  });
}

bool Process::SaveProgress(engine::World& world) {
  return GameStore(world).Save();
}

void Process::Awake() {
  if (!GameStore(world()).HasPartner()) BindToStore(world());
  recordFile_ = GameData::RecordPath(world(), JsonName::normal, 0);
  std::optional<NormalData> loaded;
  engine::RecordStatus status = engine::RecordStatus::Missing;
  bool repaired = false;
  if (startFromDefaults) {
    startFromDefaults = false;  // this level is the fresh one the replay asked for
  } else {
    loaded = GameData::LoadNormalData<NormalData>(world(), JsonName::normal, 0, &status, &repaired);
  }
  if (status == engine::RecordStatus::Unreadable) {
    // Its content is unknown, not lost: play on from the defaults without ever writing over it,
    // and hold the store too, whose coins would not match the prices the defaults show.
    normalData = std::make_shared<NormalData>(GameEconomy(world()).prices);
    GameStore(world()).HoldSaves("the save file could not be read at start-up");
    return;
  }
  if (loaded) {
    normalData = std::make_shared<NormalData>(std::move(*loaded));
    if (repaired) Save();  // the repaired record is what the file holds from now on
    return;
  }
  // First launch (or a fresh level): the file exists from now on.
  normalData = std::make_shared<NormalData>(GameEconomy(world()).prices);
  Save();
}

bool Process::Save() {
  if (startFromDefaults || !normalData) return false;
  engine::KeyValueStore& store = GameStore(world());
  const bool saved =
      store.HasPartner() ? store.Save() : GameData::SaveNormalData(world(), *normalData, JsonName::normal, 0);
  savedCopyKnown_ = saved;
  if (saved) {
    savedCopy_ = *normalData;
    savedAtSnapshot_ = SnapshotsTaken(world());
  }
  return saved;
}

bool Process::SavedCopyIsCurrent() const {
  if (!savedCopyKnown_ || startFromDefaults || !normalData) return false;
  if (GameStore(world()).Dirty() || SnapshotsTaken(world()) != savedAtSnapshot_) return false;
  if (*normalData != savedCopy_) return false;
  // The level replay, or a person, may have removed the file since.
  std::error_code ec;
  return !recordFile_.empty() && std::filesystem::exists(recordFile_, ec);
}

void Process::Update() {
  sinceSave_ += world().time().unscaledDeltaTime;
  if (sinceSave_ < kAutosaveSeconds) return;
  sinceSave_ = 0.0f;
  if (!SavedCopyIsCurrent()) Save();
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

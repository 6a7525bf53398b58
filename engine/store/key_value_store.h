#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/platform/log.h"

namespace engine {

// Small typed values that outlive the process (coins, level number, flags), like a phone's
// key-value preferences. Each key holds one int, float or string; reading it as another type gives
// the default. Changes stay in memory until Save().
//
// File: one JSON object, keys sorted, 4-space indentation, e.g. {"Coin": 300, "Name": "x",
// "Ratio": 0.5}. Ints are written as integers and floats always with a fraction or exponent
// ("1.0", "0.1"), so the type of every key survives the round trip.
//
// A partner record file can be bound to the store: every save then writes both from the same
// moment, as one commit (engine/store/paired_commit.h), so after a kill the two files never disagree.
class KeyValueStore {
 public:
  enum class Type { None, Int, Float, String };

  // What the partner record looks like now.
  struct Snapshot {
    bool write = false;  // false: there is no record yet; the store saves alone
    std::string text;    // the record file's text when `write`
    std::string error;   // not empty: the record cannot be written now, so neither file is saved
  };
  using SnapshotSource = std::function<Snapshot()>;

  // In memory only: Save and Load touch no file (a partner record is still written). For tests and tools.
  explicit KeyValueStore(Log& log) : log_(log) {}
  // Backed by `file`, whose folder must exist. Nothing is read until Load().
  KeyValueStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  Type TypeOf(std::string_view key) const;
  // The value read as a number: ints and finite floats as they are, strings that hold a decimal
  // number ("300", " 2.5 ") as that number; nullopt otherwise. For repairs of edited files.
  std::optional<double> GetNumber(std::string_view key) const;
  // The stored value as the file shows it ("300", "2.5", "\"abc\""), cut and escaped for a log line.
  std::string Describe(std::string_view key) const;

  // Setting replaces the key's value and type.
  void SetInt(std::string_view key, int value);
  // NaN and infinity have no JSON form: they are refused with a warning and the key is left as it was.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Binds the record file that every save writes with the store. Bind before Load, which finishes
  // or drops a commit that a kill interrupted.
  void SetPartner(std::filesystem::path record, SnapshotSource snapshot);
  bool HasPartner() const { return static_cast<bool>(snapshot_); }
  // Refuses every later save, for both files, with `reason` logged once: a file that could not be
  // read must not be overwritten by a game that started without its content.
  void HoldSaves(std::string reason);
  bool SavesHeld() const { return !holdReason_.empty(); }

  // Writes what changed since the last successful save (the store, the partner record, or both as
  // one commit). On a write error logs it (once while the same error repeats) and returns false; the
  // changes stay pending, so the next Save tries again. True when nothing needed writing.
  bool Save();
  // What an owner's check of a freshly loaded store did: values it could not use (removed, or reset
  // to what their presence means) and values it brought into range, one note each.
  struct Repairs {
    std::vector<std::string> unusable;
    std::vector<std::string> changed;
  };
  using Repairer = std::function<Repairs(KeyValueStore&)>;

  // Replaces the values in memory with the file's. A missing file gives an empty store. A file that
  // is not a JSON object (or is above the size limit) also gives an empty store: it is moved to
  // `<file>.bad`, one warning is logged, and the result is false. In an object, a key whose value
  // is no int, float or string (null, true, an array, an object, a number beyond int or float
  // range) is dropped and the rest kept; a key given twice keeps its last value. `repair` then
  // checks what was kept. Any note of either makes one warning naming them all; when a value was
  // dropped or unusable, a copy of the file as it was goes to `<file>.bad` first. The result is
  // then true and the next save writes the repaired store. A file that exists but cannot be read
  // is left alone: empty store, saves held, false.
  bool Load(const Repairer& repair = {});
  // The key was in the file but dropped by the last Load, its value being of no store type.
  bool DroppedAtLoad(std::string_view key) const { return dropped_.find(key) != dropped_.end(); }

  bool Dirty() const { return dirty_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;

  template <class T>
  const T* Find(std::string_view key) const;
  void Set(std::string_view key, Value value);
  std::string ToText() const;
  // Fills the store from a file's text; false (with `why`) when the text is no object at all. Keys
  // that could not be kept are listed in `salvage`.
  bool FromText(const std::string& text, std::string& why, std::vector<std::string>& salvage);
  void Repaired(const std::string& original, const Repairs& repairs);
  bool Write(const Snapshot& snapshot, bool recordChanged, std::string& error);
  bool Failed(const std::string& error);

  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> dropped_;
  bool dirty_ = false;

  std::filesystem::path record_;
  SnapshotSource snapshot_;
  std::string recordWritten_;  // the record text on disk after our last save; empty when unknown
  std::string holdReason_;
  std::string lastFailure_;  // the cause last logged; cleared when a save succeeds
  int failedSaves_ = 0;
};

}  // namespace engine

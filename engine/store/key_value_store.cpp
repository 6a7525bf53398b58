/*
 * Keeps a sorted map of int, float and string values in memory and moves it to and from one JSON
 * file. Getters and setters touch only the map, and a real change raises the dirty flag that Save
 * consults along with the partner record's current text. Load goes the other way: it settles what
 * an earlier run left behind, parses the file, lets the owner's repairer check the values, and
 * marks the store dirty again if anything was noted. The partner must be bound before Load,
 * because cleanup and recovery both depend on the snapshot source.
 */
#include "engine/store/key_value_store.h"

#include <cmath>

#include "engine/compat/charconv.h"
#include "engine/store/file_io.h"
#include "engine/store/json_values.h"
#include "engine/store/paired_commit.h"

namespace engine {

// A missing key and a key of another type both give null, which is how the getters fall back to
// their default. The pointer aims into the map, so it must not be kept across a change to that
// key.
template <class T>
const T* KeyValueStore::Find(std::string_view key) const {
  auto found = values_.find(key);
  return found == values_.end() ? nullptr : std::get_if<T>(&found->second);
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const int* value = Find<int>(key);
  return value != nullptr ? *value : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const float* value = Find<float>(key);
  return value != nullptr ? *value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* value = Find<std::string>(key);
  return value != nullptr ? *value : std::string(defaultValue);
}

KeyValueStore::Type KeyValueStore::TypeOf(std::string_view key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return Type::None;
  // Relies on Type listing its values in the variant's order after None: a float has index 1, and
  // 1 + 1 is Type::Float. Reordering either one breaks the mapping.
  return static_cast<Type>(found->second.index() + 1);
}

std::optional<double> KeyValueStore::GetNumber(std::string_view key) const {
  if (const int* i = Find<int>(key)) return *i;
  if (const float* f = Find<float>(key)) return std::isfinite(*f) ? std::optional<double>(*f) : std::nullopt;
  const std::string* text = Find<std::string>(key);
  if (text == nullptr) return std::nullopt;
  // Only spaces are trimmed, and only in this view; the stored string stays as it is.
  std::string_view digits = *text;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  double number = 0.0;
  auto [end, ec] = compat::FromChars(digits.data(), digits.data() + digits.size(), number);
  // The number must use up the whole trimmed text, so "300" passes while "300 coins" stops early
  // and gives nullopt.
  if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::string KeyValueStore::Describe(std::string_view key) const {
  if (const int* i = Find<int>(key)) return std::to_string(*i);
  if (const float* f = Find<float>(key)) return nlohmann::json(json_values::ShortestDouble(*f).value_or(0.0)).dump();
  if (const std::string* text = Find<std::string>(key)) return "\"" + Printable(*text, 60) + "\"";
  return "nothing";
}

// Variants compare by type first, so replacing int 1 with float 1.0 counts as a change. Setting an
// equal value leaves the dirty flag alone and so causes no file write.
void KeyValueStore::Set(std::string_view key, Value value) {
  auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else if (found->second != value) {
    found->second = std::move(value);
  } else {
    return;
  }
  dirty_ = true;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  Set(key, value);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  // Let in, a NaN would be saved by ToText as 0.0, and as it never equals itself, each repeated
  // set would mark the store dirty.
  if (!std::isfinite(value)) {
    log_.Warning("key-value store: refused a non-finite float for key \"" + Printable(key, 60) + "\"");
    return;
  }
  Set(key, value);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

bool KeyValueStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void KeyValueStore::DeleteKey(std::string_view key) {
  auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  dirty_ = true;
}

void KeyValueStore::DeleteAll() {
  values_.clear();
  // Set even when the map was already empty, unlike DeleteKey, which stays quiet about a key that
  // is not there.
  dirty_ = true;
}

std::string KeyValueStore::ToText() const {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const float* f = std::get_if<float>(&value)) {
      object[key] = json_values::ShortestDouble(*f).value_or(0.0);  // SetFloat keeps out non-finite values
    } else {
      // The init-capture gives the structured binding a name of its own, since lambdas could not
      // capture such bindings directly before C++20.
      std::visit([&, &name = key](const auto& v) { object[name] = v; }, value);
    }
  }
  // With the replace handler, bytes that are not UTF-8 become U+FFFD; the default handler would
  // throw in the middle of a save.
  return object.dump(4, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void KeyValueStore::SetPartner(std::filesystem::path record, SnapshotSource snapshot) {
  record_ = std::move(record);
  snapshot_ = std::move(snapshot);
  // Forgets the text written to an earlier record, so it can't be mistaken for what the new file
  // holds.
  recordWritten_.clear();
}

// An empty reason holds nothing, because Save and SavesHeld test the text itself.
void KeyValueStore::HoldSaves(std::string reason) { holdReason_ = std::move(reason); }

bool KeyValueStore::Save() {
  if (!holdReason_.empty()) return false;  // whoever held the saves has said why
  // Asked for on each save, even with a clean store, since comparing texts is the only way to
  // learn that the record changed.
  Snapshot snapshot = snapshot_ ? snapshot_() : Snapshot{};
  if (!snapshot.error.empty()) return Failed(snapshot.error);
  bool recordChanged = false;
  if (snapshot.write) {
    std::error_code ec;
    // The record may have been deleted behind our back (the level replay clears its folder).
    recordChanged = snapshot.text != recordWritten_ || !std::filesystem::exists(record_, ec);
  }
  // A store without a file has nothing of its own to write; clearing the flag steers Write to its
  // record-only branch.
  if (file_.empty()) dirty_ = false;
  if (!dirty_ && !recordChanged) return true;
  std::string error;
  if (!Write(snapshot, recordChanged, error)) {
    recordWritten_.clear();  // what is on disk is unknown now: the next save writes both
    return Failed(error);
  }
  // The flag and the remembered record text move only after a successful write, so a failed one
  // leaves the changes pending.
  dirty_ = false;
  if (recordChanged) recordWritten_ = snapshot.text;
  if (failedSaves_ > 0) {
    log_.Info("Saved again after " + std::to_string(failedSaves_) + " failed attempts");
  }
  failedSaves_ = 0;
  lastFailure_.clear();
  return true;
}

// Expects at least one side to have changed, which Save makes sure of before calling.
bool KeyValueStore::Write(const Snapshot& snapshot, bool recordChanged, std::string& error) {
  // The store on disk already matches memory when it is not dirty, so one file alone is a whole commit.
  if (!recordChanged) return WriteFileAtomic(file_, ToText(), &error);
  if (!dirty_) return WriteFileAtomic(record_, snapshot.text, &error);
  return CommitPair(file_, ToText(), record_, snapshot.text, &error);
}

// Returns false in every case so that Save can return its result directly. The cause is the text
// from the last ": " on, so "a.json: disk full" and "b.json: disk full" both reduce to ": disk
// full" and only the first is logged.
bool KeyValueStore::Failed(const std::string& error) {
  ++failedSaves_;
  // Within a run of failures only a new cause is worth a line: a full disk is reported once, not
  // once for each file it refused.
  std::string cause = error.substr(error.rfind(": ") == std::string::npos ? 0 : error.rfind(": "));
  if (cause != lastFailure_) {
    lastFailure_ = cause;
    log_.Error("Could not save: " + error + "; keeping the changes and trying again at the next save");
  }
  return false;
}

// Adds to the map without clearing it, so Load empties it first. A false result comes before any
// key is stored.
bool KeyValueStore::FromText(const std::string& text, std::string& why, std::vector<std::string>& salvage) {
  nlohmann::json object;
  std::vector<std::string> duplicates;
  if (!json_values::Parse(text, object, why, &duplicates)) return false;
  if (!object.is_object()) {
    why = "expected an object at the top level, found " + json_values::Describe(object);
    return false;
  }
  // One bad value costs only its own key: every other key is kept as it stands.
  for (const auto& [key, json] : object.items()) {
    bool ok = false;
    std::string detail;
    // The spelling of the number picks the stored type: 300 becomes an int and 300.0 a float. An
    // integer too large for int, such as 3000000000, is dropped and not turned into a float.
    if (json.is_number_integer()) {
      int value = 0;
      ok = json_values::Read(json, value, detail);
      if (ok) values_[key] = value;
    } else if (json.is_number_float()) {
      float value = 0.0f;
      ok = json_values::Read(json, value, detail);
      if (ok) values_[key] = value;
    } else if (json.is_string()) {
      ok = true;
      values_[key] = json.get<std::string>();
    } else {
      detail = "expected an int, float or string, found " + json_values::Describe(json);
    }
    if (!ok) {
      dropped_.insert(key);
      salvage.push_back("\"" + Printable(key, 60) + "\" removed (" + detail + ")");
    }
  }
  // These notes share a list with the removed keys, so a repeated name alone is enough for Load to
  // have a copy of the original kept.
  for (const std::string& key : duplicates) {
    salvage.push_back("\"" + Printable(key, 60) + "\" given more than once, the last one kept");
  }
  return true;
}

void KeyValueStore::Repaired(const std::string& original, const Repairs& repairs) {
  std::string line = "Store " + file_.string() + " repaired:";
  for (const auto* notes : {&repairs.unusable, &repairs.changed}) {
    for (const std::string& note : *notes) line += " " + note + ";";
  }
  // Removes the semicolon after the last note. Load calls this only with at least one note, so
  // there is always one to remove.
  line.pop_back();
  if (!repairs.unusable.empty()) {
    std::string asideError;
    line += KeepCopyAside(file_, original, ".bad", &asideError) ? "; kept the original as " + file_.string() + ".bad"
                                                                : "; could not keep the original: " + asideError;
  }
  log_.Warning(line);
  dirty_ = true;  // the next save writes the repaired store
}

bool KeyValueStore::Load(const Repairer& repair) {
  // Returns before the clearing below, so an in-memory store keeps its values.
  if (file_.empty()) return true;
  values_.clear();
  dropped_.clear();
  dirty_ = false;
  // Both files' leftovers go first thing at start-up, before anything else can write.
  std::vector<std::string> stale = RemoveStaleTemporaries(file_);
  std::string beside = file_.filename().string();
  if (snapshot_) {
    std::vector<std::string> recordStale = RemoveStaleTemporaries(record_);
    stale.insert(stale.end(), recordStale.begin(), recordStale.end());
    beside += " and " + record_.filename().string();
  }
  if (!stale.empty()) {
    log_.Info("key-value store: removed " + std::to_string(stale.size()) +
              " temporary file(s) an earlier run left beside " + beside);
  }
  // Must come before the read: finishing an interrupted commit replaces the store file, and
  // reading earlier would load the values from before that commit.
  if (snapshot_) {
    std::string note;
    RecoverPair(file_, record_, &note);
    if (!note.empty()) log_.Info("key-value store: " + note);
  }
  std::string text;
  std::string why;
  ReadResult read = ReadTextFile(file_, text);
  switch (read.status) {
    case ReadStatus::Missing: return true;
    case ReadStatus::Failed:
      // Without the hold, the next save would overwrite a file whose content was never seen with a
      // nearly empty store.
      HoldSaves(read.error);
      log_.Warning("key-value store: " + read.error + "; leaving it as it is and starting empty, saving nothing this run");
      return false;
    case ReadStatus::TooLarge: why = read.error; break;
    case ReadStatus::Ok: {
      Repairs repairs;
      // Leaves the switch for the code below that sets the file aside, the same way out as for a
      // file that is too large.
      if (!FromText(text, why, repairs.unusable)) break;
      if (repair) {
        Repairs more = repair(*this);
        // Appended, because the list already holds the notes from parsing; the other list is still
        // empty and can be taken over whole.
        repairs.unusable.insert(repairs.unusable.end(), more.unusable.begin(), more.unusable.end());
        repairs.changed = std::move(more.changed);
      }
      if (!repairs.unusable.empty() || !repairs.changed.empty()) Repaired(text, repairs);
      return true;
    }
  }
  std::string asideError;
  std::string aside = file_.string() + ".bad";
  // Saves are not held on this path, so the next change followed by a save writes a fresh store
  // file.
  std::string fate =
      KeepAside(file_, ".bad", &asideError) ? "kept as " + aside : "could not keep it aside: " + asideError;
  log_.Warning("key-value store: " + file_.string() + " is unusable (" + why + "); starting empty, " + fate);
  return false;
}

}  // namespace engine

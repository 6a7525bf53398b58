#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/log.h"

namespace engine {

// Small typed values that outlive the process (coins, level number, flags), like a phone's
// key-value preferences. Each key holds one int, float or string; reading it as another type gives
// the default. Changes stay in memory until Save().
//
// File: one JSON object, keys sorted, 4-space indentation, e.g. {"Coin": 300, "Name": "x",
// "Ratio": 0.5}. Ints are written as integers and floats always with a fraction or exponent
// ("1.0", "0.1"), so the type of every key survives the round trip.
class KeyValueStore {
 public:
  // In memory only: Save and Load touch no file. For tests and tools.
  explicit KeyValueStore(Log& log) : log_(log) {}
  // Backed by `file`, whose folder must exist. Nothing is read until Load().
  KeyValueStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

  // Setting replaces the key's value and type.
  void SetInt(std::string_view key, int value);
  // NaN and infinity have no JSON form: they are refused with a warning and the key is left as it was.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file atomically if anything changed since the last successful Save or Load. On a
  // write error logs it and returns false; the changes stay pending, so the next Save tries again.
  bool Save();
  // Replaces the values in memory with the file's. A missing file gives an empty store. A file that
  // cannot be read or is not a flat object of ints, floats and strings also gives an empty store: it
  // is moved to `<file>.bad`, one warning is logged, and the result is false.
  bool Load();

  bool Dirty() const { return dirty_; }
  // How many times Save has written the file, so a caller can tell that a flush happened.
  int Writes() const { return writes_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;

  template <class T>
  const T* Find(std::string_view key) const;
  void Set(std::string_view key, Value value);
  std::string ToText() const;
  bool FromText(const std::string& text, std::string& why);

  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  int writes_ = 0;
};

}  // namespace engine

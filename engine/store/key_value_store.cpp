#include "engine/store/key_value_store.h"

#include <cmath>

#include "engine/store/file_io.h"
#include "engine/store/json_values.h"

namespace engine {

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
  if (!std::isfinite(value)) {
    log_.Warning("key-value store: refused a non-finite float for key \"" + std::string(key) + "\"");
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
  dirty_ = true;
}

std::string KeyValueStore::ToText() const {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const float* f = std::get_if<float>(&value)) {
      object[key] = json_values::ShortestDouble(*f).value_or(0.0);  // SetFloat keeps out non-finite values
    } else {
      std::visit([&, &name = key](const auto& v) { object[name] = v; }, value);
    }
  }
  return object.dump(4, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool KeyValueStore::Save() {
  if (!dirty_) return true;
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string error;
  if (!WriteFileAtomic(file_, ToText(), &error)) {
    log_.Error("key-value store: save failed, changes kept for the next save: " + error);
    return false;
  }
  dirty_ = false;
  ++writes_;
  return true;
}

bool KeyValueStore::FromText(const std::string& text, std::string& why) {
  nlohmann::json object;
  if (!json_values::Parse(text, object, why)) return false;
  if (!object.is_object()) {
    why = "expected an object at the top level, found " + json_values::Describe(object);
    return false;
  }
  for (const auto& [key, json] : object.items()) {
    bool ok = false;
    std::string detail;
    if (json.is_number_integer()) {
      int value = 0;
      ok = json_values::Read(json, value, detail);
      values_[key] = value;
    } else if (json.is_number_float()) {
      float value = 0.0f;
      ok = json_values::Read(json, value, detail);
      values_[key] = value;
    } else if (json.is_string()) {
      ok = true;
      values_[key] = json.get<std::string>();
    } else {
      detail = "expected an int, float or string, found " + json_values::Describe(json);
    }
    if (!ok) {
      why = "key \"" + key + "\": " + detail;
      values_.clear();
      return false;
    }
  }
  return true;
}

bool KeyValueStore::Load() {
  if (file_.empty()) return true;
  values_.clear();
  dirty_ = false;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec) && !ec) return true;
  std::string text;
  std::string why;
  if (!ReadTextFile(file_, text)) {
    why = "cannot read it";
  } else if (FromText(text, why)) {
    return true;
  }
  std::string asideError;
  std::string aside = file_.string() + ".bad";
  std::string fate =
      KeepAside(file_, ".bad", &asideError) ? "kept as " + aside : "could not keep it aside: " + asideError;
  log_.Warning("key-value store: " + file_.string() + " is unusable (" + why + "); starting empty, " + fate);
  return false;
}

}  // namespace engine

/*
 * Turns records into JSON text and back, one named member per call. The writer gathers members
 * into one object and remembers the first that held a non-finite number. The reader parses the
 * whole text in its constructor, and each later call looks up one member, noting a bad value in
 * the shared result and carrying on. If the text as a whole is bad, the status set by the
 * constructor turns those later calls into no-ops.
 */
#include "engine/store/record_file.h"

#include <cmath>

#include "engine/store/json_values.h"

namespace engine {

// ordered_json keeps members in the order the record lists them.
struct RecordWriter::Impl {
  // Starts as an object because a default JSON value is null, and a record with no members would
  // then print as "null" instead of "{}".
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
};

RecordWriter::RecordWriter() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete; unique_ptr can't delete the type that the header only
// declares.
RecordWriter::~RecordWriter() = default;

void RecordWriter::operator()(std::string_view name, const int& value) {
  // A name given twice keeps its first position and takes the later value.
  impl_->object[std::string(name)] = value;
}

namespace {
// Non-finite floats are written as null and remembered so a file write can refuse them.
nlohmann::ordered_json FloatJson(float value, std::string_view name, std::string& nonFinite) {
  std::optional<double> number = json_values::ShortestDouble(value);
  if (!number) {
    if (nonFinite.empty()) nonFinite = name;
    return nullptr;
  }
  return *number;
}
}  // namespace

void RecordWriter::operator()(std::string_view name, const float& value) {
  impl_->object[std::string(name)] = FloatJson(value, name, nonFinite_);
}

void RecordWriter::operator()(std::string_view name, const double& value) {
  // The value is stored as it is, since the JSON printer itself writes a non-finite double as
  // null; only the name has to be remembered here.
  if (!std::isfinite(value) && nonFinite_.empty()) nonFinite_ = name;
  impl_->object[std::string(name)] = value;
}

void RecordWriter::operator()(std::string_view name, const bool& value) {
  impl_->object[std::string(name)] = value;
}

void RecordWriter::operator()(std::string_view name, const std::string& value) {
  impl_->object[std::string(name)] = value;
}

void RecordWriter::operator()(std::string_view name, const std::vector<int>& value) {
  impl_->object[std::string(name)] = value;
}

void RecordWriter::operator()(std::string_view name, const std::vector<float>& value) {
  auto array = nlohmann::ordered_json::array();
  // Converted one by one, since assigning the vector directly would widen 0.1f to
  // 0.10000000149011612. A non-finite element is reported under the array's name, without its
  // index.
  for (float element : value) array.push_back(FloatJson(element, name, nonFinite_));
  impl_->object[std::string(name)] = std::move(array);
}

void RecordWriter::operator()(std::string_view name, const std::vector<std::string>& value) {
  impl_->object[std::string(name)] = value;
}

// Bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string RecordWriter::Text() const {
  return impl_->object.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Plain json is enough here: members are looked up by name, so their order in the text doesn't
// matter.
struct RecordReader::Impl {
  nlohmann::json object;
};

RecordReader::RecordReader(std::string_view text) : impl_(std::make_unique<Impl>()) {
  std::string why;
  if (!json_values::Parse(text, impl_->object, why, &result_.duplicates)) {
    // Replacing the whole result also discards any duplicate names the parser had collected, which
    // have meaning only with Ok.
    result_ = {RecordStatus::Bad, why, {}, {}};
  } else if (!impl_->object.is_object()) {
    result_ = {RecordStatus::Bad, "expected an object at the top level, found " + json_values::Describe(impl_->object),
               {}, {}};
  }
}

RecordReader::~RecordReader() = default;

template <class T>
void RecordReader::ReadMember(std::string_view name, T& value) {
  if (!result_.Ok()) return;
  auto found = impl_->object.find(name);
  if (found == impl_->object.end()) return;
  std::string why;
  // Read into a temporary so that a failed read leaves the caller's value untouched. The status
  // stays Ok; only the note tells of the failure.
  T read{};
  if (json_values::Read(*found, read, why)) {
    value = std::move(read);
  } else {
    result_.unusable.push_back(std::string(name) + ": " + why);
  }
}

// The file decides the length, and the current value only fills in for bad elements. With {1, 2}
// in memory and [7, null, "x"] in the file, the result is {7, 2, 0}: index 1 keeps its 2, and
// index 2 has no current element to fall back on.
template <class T>
void RecordReader::ReadArray(std::string_view name, std::vector<T>& value) {
  if (!result_.Ok()) return;
  auto found = impl_->object.find(name);
  if (found == impl_->object.end()) return;
  if (!found->is_array()) {
    result_.unusable.push_back(std::string(name) + ": expected an array, found " + json_values::Describe(*found));
    return;
  }
  std::vector<T> elements;
  elements.reserve(found->size());
  for (const auto& json : *found) {
    // Equals the position in the file because each pass adds exactly one element, even after a
    // failed read.
    const std::size_t index = elements.size();
    T element{};
    std::string why;
    if (!json_values::Read(json, element, why)) {
      result_.unusable.push_back(std::string(name) + "[" + std::to_string(index) + "]: " + why);
      element = index < value.size() ? value[index] : T{};
    }
    elements.push_back(std::move(element));
  }
  // Assigned only after the loop, which still needs the old elements as fallbacks.
  value = std::move(elements);
}

void RecordReader::operator()(std::string_view name, int& value) { ReadMember(name, value); }
void RecordReader::operator()(std::string_view name, float& value) { ReadMember(name, value); }
void RecordReader::operator()(std::string_view name, double& value) { ReadMember(name, value); }
void RecordReader::operator()(std::string_view name, bool& value) { ReadMember(name, value); }
void RecordReader::operator()(std::string_view name, std::string& value) { ReadMember(name, value); }
void RecordReader::operator()(std::string_view name, std::vector<int>& value) { ReadArray(name, value); }
void RecordReader::operator()(std::string_view name, std::vector<float>& value) { ReadArray(name, value); }
void RecordReader::operator()(std::string_view name, std::vector<std::string>& value) {
  ReadArray(name, value);
}

RecordReadResult ReadRecordText(const std::filesystem::path& file, std::string& text) {
  ReadResult read = ReadTextFile(file, text);
  switch (read.status) {
    case ReadStatus::Ok: return {};
    case ReadStatus::Missing: return {RecordStatus::Missing, {}};
    case ReadStatus::Failed: return {RecordStatus::Unreadable, read.error};
    case ReadStatus::TooLarge: return {RecordStatus::Bad, read.error};
  }
  // Reached only if the status matches none of the cases; it then counts as Unreadable, the status
  // that tells callers to leave the file alone.
  return {RecordStatus::Unreadable, read.error};
}

}  // namespace engine

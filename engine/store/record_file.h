#pragma once

// Plain records as pretty-printed JSON files. A record lists its members, in order, with a member
// template; the writer and reader below are the visitors it is called with:
//
//   struct Example {
//     int a = 1;
//     std::vector<int> xs{1, 2};
//     template <class V> void Fields(V& v) { v("a", a); v("xs", xs); }
//   };
//
// Output is an object with 4-space indentation, members in Fields order, one array element per line,
// no trailing newline. Floats are written as their shortest round-trip text and always read back as
// numbers with a fraction or exponent ("0.1", "1.0", "1e+20"), so an int never turns into a float.
//
// Reading: members missing from the text keep their current values, unknown members are ignored.
// Text that is not JSON or a top level that is not an object is an error (status Bad). A member
// that does not read as its type (null, "3", an array for an int, 2.5 or 1e308 for an int) keeps
// its current value and is listed in `unusable`; a bad array element keeps the current value at
// its index. So a record read into a default record keeps every sound member of the file.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/file_io.h"

namespace engine {

enum class RecordStatus {
  Ok,
  Missing,     // no file
  Bad,         // the content is not a valid record (or the file is above the size limit)
  Unreadable,  // the file is there but could not be read; its content is unknown, so leave it alone
};

struct RecordReadResult {
  RecordStatus status = RecordStatus::Ok;
  std::string error;  // empty when Ok
  // With Ok: the members that could not be read, each as `name: why` ("itemDesk[2]: expected an
  // integer, found null"), and the members named more than once (the last one was read).
  std::vector<std::string> unusable;
  std::vector<std::string> duplicates;

  bool Ok() const { return status == RecordStatus::Ok; }
  // Ok, but not every member of the file was used as it stood.
  bool Salvaged() const { return Ok() && (!unusable.empty() || !duplicates.empty()); }
};

class RecordWriter {
 public:
  RecordWriter();
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  void operator()(std::string_view name, const int& value);
  void operator()(std::string_view name, const float& value);
  void operator()(std::string_view name, const double& value);
  void operator()(std::string_view name, const bool& value);
  void operator()(std::string_view name, const std::string& value);
  void operator()(std::string_view name, const std::vector<int>& value);
  void operator()(std::string_view name, const std::vector<float>& value);
  void operator()(std::string_view name, const std::vector<std::string>& value);

  std::string Text() const;
  // The first member holding a NaN or infinity (written as null, which no reader accepts), or "".
  const std::string& NonFiniteMember() const { return nonFinite_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string nonFinite_;
};

class RecordReader {
 public:
  explicit RecordReader(std::string_view text);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // After an error of the whole text these leave their member alone.
  void operator()(std::string_view name, int& value);
  void operator()(std::string_view name, float& value);
  void operator()(std::string_view name, double& value);
  void operator()(std::string_view name, bool& value);
  void operator()(std::string_view name, std::string& value);
  void operator()(std::string_view name, std::vector<int>& value);
  void operator()(std::string_view name, std::vector<float>& value);
  void operator()(std::string_view name, std::vector<std::string>& value);

  const RecordReadResult& Result() const { return result_; }

 private:
  struct Impl;
  template <class T> void ReadMember(std::string_view name, T& value);
  template <class T> void ReadArray(std::string_view name, std::vector<T>& value);

  std::unique_ptr<Impl> impl_;
  RecordReadResult result_;
};

template <class R>
std::string RecordToJson(R& record) {
  RecordWriter writer;
  record.Fields(writer);
  return writer.Text();
}

template <class R>
RecordReadResult RecordFromJson(std::string_view text, R& record) {
  RecordReader reader(text);
  if (reader.Result().Ok()) record.Fields(reader);
  return reader.Result();
}

// Replaces the file atomically. Refuses (false, file untouched) a record holding a NaN or infinity.
template <class R>
bool WriteRecordFile(const std::filesystem::path& file, R& record, std::string* error) {
  RecordWriter writer;
  record.Fields(writer);
  if (!writer.NonFiniteMember().empty()) {
    if (error != nullptr) *error = "member \"" + writer.NonFiniteMember() + "\" is not a finite number";
    return false;
  }
  return WriteFileAtomic(file, writer.Text(), error);
}

// Missing when there is no such file, Unreadable when reading it failed, Bad when it is too large;
// the error names the file.
RecordReadResult ReadRecordText(const std::filesystem::path& file, std::string& text);

template <class R>
RecordReadResult ReadRecordFile(const std::filesystem::path& file, R& record) {
  std::string text;
  RecordReadResult result = ReadRecordText(file, text);
  if (!result.Ok()) return result;
  result = RecordFromJson(text, record);
  if (!result.Ok()) result.error = file.string() + ": " + result.error;
  return result;
}

}  // namespace engine

/*
 * Checks how a plain struct is saved as JSON text and read back, first in memory and then through
 * files on disk. Sample offers its members through one Fields template, which RecordToJson and
 * RecordFromJson both depend on, and its defaulted equality lets a test compare a whole record at
 * once. Reading goes into an object that already holds values, so the tests start from a default
 * Sample and check what was replaced as well as what stayed. The result separates input refused as
 * a whole from input that was read with some members unusable or repeated. The file tests add the
 * states a path can be in and check what a refused write leaves behind.
 */
#include "engine/store/record_file.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/engine/store/temp_folder.h"

namespace engine {
namespace {

using store_test::ReadBytes;
using store_test::TempFolder;
using store_test::WriteBytes;

// The defaults are part of the expectations: a member left alone by a read is recognised by values
// such as 7, "shop" or {4, 540}. Changing one means changing kSampleJson and the salvage cases
// too.
struct Sample {
  int count = 7;
  int negative = -3;
  float zero = 0.0f;
  float half = 1.5f;
  // The same decimal as a float and as a double. Both must print as 0.1, so the float cannot
  // simply be widened first, which would print digits like 0.10000000149.
  float tenth = 0.1f;
  double precise = 0.1;
  bool on = true;
  std::vector<int> none;
  std::vector<int> prices{4, 540};
  std::vector<float> rates{0.25f, 1.0f};
  std::vector<std::string> names{"a", "b \"c\""};
  std::string title = "shop";
  std::string blank;

  // One template serves writing and reading, so a name cannot differ between the two. The order of
  // the calls is the order of the members in the text.
  template <class V>
  void Fields(V& v) {
    v("count", count);
    v("negative", negative);
    v("zero", zero);
    v("half", half);
    v("tenth", tenth);
    v("precise", precise);
    v("on", on);
    v("none", none);
    v("prices", prices);
    v("rates", rates);
    v("names", names);
    v("title", title);
    v("blank", blank);
  }

  // Compares all members, so a stray change to one a test does not mention still fails it. It
  // treats -0.0 and 0.0 as equal.
  bool operator==(const Sample&) const = default;
};

// Compared byte for byte: four spaces per level, an empty array on one line, a fraction kept on
// whole floats (1.0), and no newline after the last brace.
const char kSampleJson[] =
    "{\n"
    "    \"count\": 7,\n"
    "    \"negative\": -3,\n"
    "    \"zero\": 0.0,\n"
    "    \"half\": 1.5,\n"
    "    \"tenth\": 0.1,\n"
    "    \"precise\": 0.1,\n"
    "    \"on\": true,\n"
    "    \"none\": [],\n"
    "    \"prices\": [\n"
    "        4,\n"
    "        540\n"
    "    ],\n"
    "    \"rates\": [\n"
    "        0.25,\n"
    "        1.0\n"
    "    ],\n"
    "    \"names\": [\n"
    "        \"a\",\n"
    "        \"b \\\"c\\\"\"\n"
    "    ],\n"
    "    \"title\": \"shop\",\n"
    "    \"blank\": \"\"\n"
    "}";

TEST(StoreRecord, WritesPrettyJsonInFieldOrder) {
  Sample sample;
  EXPECT_EQ(RecordToJson(sample), kSampleJson);
}

TEST(StoreRecord, RoundTripKeepsEveryValueExactly) {
  Sample changed;
  changed.count = INT_MIN;
  changed.negative = INT_MAX;
  // Equal to the default 0.0f under ==, so only the signbit check below can show that the sign
  // survived.
  changed.zero = -0.0f;
  changed.half = 1e-7f;
  changed.tenth = 123456.79f;
  changed.precise = 1.0 / 3.0;
  changed.on = false;
  changed.none = {0, -1};
  // The reading side starts with {4, 540}, so an empty array in the text has to clear what is
  // there rather than count as nothing to read.
  changed.prices.clear();
  changed.rates = {0.3f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
  changed.names = {};
  changed.title = "ünïcode\n\ttab";
  changed.blank = "x";
  std::string text = RecordToJson(changed);

  Sample read;
  RecordReadResult result = RecordFromJson(text, read);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(read, changed);
  EXPECT_TRUE(std::signbit(read.zero));
  EXPECT_EQ(RecordToJson(read), text);  // two saves in a row give identical text
}

TEST(StoreRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  Sample read;
  RecordReadResult result = RecordFromJson(
      R"({"count": 5, "unknown": [1, {"x": null}], "rates": [2], "half": 3, "negative": -2.0, "prices": [1e3, 0.0]})",
      read);
  ASSERT_TRUE(result.Ok()) << result.error;
  Sample expected;
  expected.count = 5;
  // The default holds two rates and the text gives one, so the array read also shortens the
  // vector.
  expected.rates = {2.0f};  // integers are fine where a float is wanted
  expected.half = 3.0f;
  expected.negative = -2;  // and whole numbers written with a fraction where an int is
  expected.prices = {1000, 0};
  EXPECT_EQ(read, expected);

  Sample fromEmpty;
  EXPECT_TRUE(RecordFromJson("{}", fromEmpty).Ok());
  EXPECT_EQ(fromEmpty, Sample{});
}

TEST(StoreRecord, BadInputIsAnError) {
  const struct {
    const char* name;
    std::string text;
    const char* inError;  // a fragment the error must name
  } cases[] = {
      {"not JSON", "hello", "not valid JSON"},
      {"empty text", "", "not valid JSON"},
      {"truncated", std::string(kSampleJson).substr(0, 60), "not valid JSON"},
      {"trailing garbage", "{} x", "not valid JSON"},
      {"top-level array", "[1, 2]", "an array"},
      {"top-level string", "\"count\"", "a string"},
      {"nested too deep", "{\"count\": " + std::string(40, '[') + std::string(40, ']') + "}", "nested deeper"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sample read;
    RecordReadResult result = RecordFromJson(c.text, read);
    EXPECT_EQ(result.status, RecordStatus::Bad);
    EXPECT_NE(result.error.find(c.inError), std::string::npos) << result.error;
    // Bad input leaves the record untouched, even where a sound part comes first: the truncated
    // case cuts after 60 characters, when count, negative and zero are already complete.
    EXPECT_EQ(read, Sample{});
  }
}

// One value that does not read as its member's type costs only that member (or that element of
// an array): it keeps the value it had, is named, and every other member is read.
TEST(StoreRecord, AMemberThatDoesNotReadAsItsTypeKeepsItsValueAndTheRestAreRead) {
  const struct {
    const char* name;
    const char* member;  // what the bad value is set as
    const char* unusable;  // the note that names it
    // Applied to the expected record, not the one read. Null means the bad member keeps its whole
    // default.
    void (*alsoRead)(Sample&) = nullptr;  // the sound rest of the bad member, where there is one
  } cases[] = {
      {"string into int", R"("count": "5")", "count: expected an integer, found a string"},
      {"null into int", R"("count": null)", "count: expected an integer, found null"},
      {"fraction into int", R"("count": 2.5)", "count: expected an integer, found 2.5"},
      {"array into int", R"("count": [1])", "count: expected an integer, found an array"},
      {"int above range", R"("count": 2147483648)", "count: integer 2147483648 is out of range"},
      {"int below range", R"("count": -2147483649)", "count: integer -2147483649 is out of range"},
      {"huge int", R"("count": 99999999999999999999999)", "count: "},
      {"whole float above int", R"("count": 1e308)", "count: integer 1e+308 is out of range"},
      {"float out of range", R"("half": 1e39)", "half: number 1e+39 is out of float range"},
      {"null into float", R"("half": null)", "half: expected a number, found null"},
      {"number into bool", R"("on": 1)", "on: expected a boolean, found 1"},
      {"number into string", R"("title": 3)", "title: expected a string, found 3"},
      {"object into array", R"("prices": {"a": 1})", "prices: expected an array, found an object"},
      // A bad element keeps the value at its index; the sound ones are read.
      {"bad array element", R"("prices": [9, "two"])", "prices[1]: expected an integer, found a string",
       [](Sample& s) { s.prices = {9, 540}; }},
      {"fraction in int array", R"("prices": [9, 2.5, 7])", "prices[1]: expected an integer, found 2.5",
       [](Sample& s) { s.prices = {9, 540, 7}; }},
      {"number in string array", R"("names": ["z", 2])", "names[1]: expected a string, found 2",
       [](Sample& s) { s.names = {"z", "b \"c\""}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sound members before and after the bad one; they must all be read.
    const std::string text = std::string(R"({"negative": -8, )") + c.member + R"(, "blank": "kept"})";
    Sample read;
    RecordReadResult result = RecordFromJson(text, read);
    // A bad member does not make the record Bad: the status stays Ok, and Salvaged() is what tells
    // a partial read from a full one.
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_TRUE(result.Salvaged());
    // Exactly one note, so neighbours are not blamed; the assertion also guards the index below.
    ASSERT_EQ(result.unusable.size(), 1u);
    EXPECT_NE(result.unusable[0].find(c.unusable), std::string::npos) << result.unusable[0];
    EXPECT_EQ(read.negative, -8);
    EXPECT_EQ(read.blank, "kept");
    Sample expected;
    expected.negative = -8;
    expected.blank = "kept";
    // For [9, 2.5, 7] over the default {4, 540}, index 0 becomes 9, index 1 keeps 540 and index 2
    // is added as 7, giving {9, 540, 7}.
    if (c.alsoRead) c.alsoRead(expected);
    EXPECT_EQ(read, expected);
  }
}

TEST(StoreRecord, AMemberGivenTwiceKeepsTheLastAndIsNamed) {
  Sample read;
  RecordReadResult result = RecordFromJson(R"({"count": 1, "title": "x", "count": 3, "count": 4})", read);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(read.count, 4);
  EXPECT_EQ(read.title, "x");
  EXPECT_TRUE(result.unusable.empty());
  // The name is listed once although count appears three times, and a duplicate does not count as
  // unusable.
  EXPECT_EQ(result.duplicates, std::vector<std::string>{"count"});
  // Members of nested values are not the record's: a repeated name there is no duplicate.
  RecordReadResult nested = RecordFromJson(R"({"unknown": {"a": 1, "a": 2}, "count": 2})", read);
  EXPECT_TRUE(nested.duplicates.empty());
  EXPECT_FALSE(nested.Salvaged());
}

TEST(StoreRecord, FileRoundTripAndItsStates) {
  TempFolder folder;
  auto file = folder / "normal0.json";
  Sample sample;
  Sample read;
  EXPECT_EQ(ReadRecordFile(file, read).status, RecordStatus::Missing);

  sample.prices = {0, 12};
  std::string error;
  ASSERT_TRUE(WriteRecordFile(file, sample, &error)) << error;
  EXPECT_EQ(ReadBytes(file), RecordToJson(sample));
  // The saved file is the only entry, so a write leaves no helper file in the folder.
  EXPECT_EQ(folder.Names(), std::set<std::string>{"normal0.json"});
  RecordReadResult result = ReadRecordFile(file, read);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(read, sample);

  WriteBytes(file, "{\"count\": ");
  result = ReadRecordFile(file, read);
  EXPECT_EQ(result.status, RecordStatus::Bad);
  EXPECT_NE(result.error.find("normal0.json"), std::string::npos) << result.error;

  // Content that is not ours is Bad (set aside by the game); a file that cannot be read is
  // Unreadable (left alone), and a FIFO in its place does not block the read.
  WriteBytes(file, "{\"title\": \"" + std::string(kMaxFileBytes, 'x') + "\"}");
  // The text is valid JSON and 13 bytes over kMaxFileBytes (11 before the x's, 2 after), so size
  // is the only ground for refusing it.
  result = ReadRecordFile(file, read);
  EXPECT_EQ(result.status, RecordStatus::Bad);
  EXPECT_NE(result.error.find("larger than"), std::string::npos) << result.error;
  result = ReadRecordFile(folder.Path(), read);
  EXPECT_EQ(result.status, RecordStatus::Unreadable);
  EXPECT_NE(result.error.find("a folder"), std::string::npos) << result.error;
  auto fifo = folder / "fifo.json";
  // Nothing ever opens the other end for writing, so a plain blocking open would hang the test
  // here instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  result = ReadRecordFile(fifo, read);
  EXPECT_EQ(result.status, RecordStatus::Unreadable);
  EXPECT_NE(result.error.find("a FIFO"), std::string::npos) << result.error;
  auto loop = folder / "loop.json";
  // The link points to itself, so following it never reaches a file. The entry exists all the
  // same, and the answer is Unreadable rather than Missing.
  std::filesystem::create_symlink(loop, loop);
  result = ReadRecordFile(loop, read);
  EXPECT_EQ(result.status, RecordStatus::Unreadable);
  EXPECT_NE(result.error.find("symbolic links"), std::string::npos) << result.error;
}

// JSON has no notation for NaN or infinity, so the write must fail, name the member, and leave the
// previous save as it was.
TEST(StoreRecord, NonFiniteValuesAreNotWritten) {
  TempFolder folder;
  auto file = folder / "normal0.json";
  Sample good;
  ASSERT_TRUE(WriteRecordFile(file, good, nullptr));
  const std::string before = ReadBytes(file);

  Sample nan;
  // The first element is sound, so the check has to look past it into the rest of the array.
  nan.rates = {1.0f, std::numeric_limits<float>::quiet_NaN()};
  Sample inf;
  inf.precise = -std::numeric_limits<double>::infinity();
  // Pointers keep the identity of each record, which the address comparison below uses to pick the
  // member name expected in the error.
  for (Sample* bad : {&nan, &inf}) {
    std::string error;
    EXPECT_FALSE(WriteRecordFile(file, *bad, &error));
    EXPECT_NE(error.find(bad == &nan ? "\"rates\"" : "\"precise\""), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(file), before);
  }
}

}  // namespace
}  // namespace engine

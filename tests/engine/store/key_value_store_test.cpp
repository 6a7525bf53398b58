/*
 * Drives a typed key-value store against real files in temporary folders, checking both the values
 * it hands back and what is left on disk and in the log. A typical test sets values, saves, then
 * opens a second store object on the same path, so a result can come from the file and not from
 * the first object's memory. Loading sorts files into several outcomes: missing, usable, partly
 * usable, unusable as content, and unreadable. Each has its own rule for the return value, the
 * warning, the copy kept aside and whether a later save may write.
 */
#include "engine/store/key_value_store.h"

#include <sys/stat.h>

#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "engine/store/file_io.h"
#include "tests/engine/store/temp_folder.h"

namespace engine {
namespace {

using store_test::ReadBytes;
using store_test::TempFolder;
using store_test::WriteBytes;

// Stores opened through this fixture share one log, so a count of its lines covers every load and
// save since the test began or the log was last cleared.
class StoreKeyValue : public ::testing::Test {
 protected:
  // A new store object on the same file, as after a restart.
  KeyValueStore Reopen() {
    KeyValueStore store(file, log);
    // The result is ignored on purpose: a first call finds no file, and tests that care about the
    // outcome call Load themselves.
    store.Load();
    return store;
  }

  // Must be declared before the path below, whose initialiser uses it; members are initialised in
  // declaration order.
  TempFolder folder;
  std::filesystem::path file = folder / "prefs.json";
  Log log;
};

TEST_F(StoreKeyValue, ValuesAndTheirTypesSurviveARestart) {
  {
    // The inner scope destroys this store before the next one opens, so the values below can only
    // have come through the file.
    KeyValueStore store = Reopen();
    store.SetInt("Coin", 300);
    store.SetInt("Low", INT_MIN);
    store.SetInt("High", INT_MAX);
    store.SetFloat("Ratio", 0.1f);
    store.SetFloat("Whole", 2.0f);  // must come back as a float, not as the int 2
    store.SetString("Name", "Ann \"the\" shopkeeper");
    ASSERT_TRUE(store.Save());
  }
  KeyValueStore store = Reopen();
  EXPECT_EQ(store.GetInt("Coin"), 300);
  EXPECT_EQ(store.GetInt("Low"), INT_MIN);
  EXPECT_EQ(store.GetInt("High"), INT_MAX);
  // Compared exactly: 0.1f has no exact binary form, so the file must carry enough digits to parse
  // back to the same float.
  EXPECT_EQ(store.GetFloat("Ratio"), 0.1f);
  EXPECT_EQ(store.GetFloat("Whole", -1.0f), 2.0f);
  // Paired with the line above: the stored 2.0 is still a float after loading, so asking for an
  // int yields the default instead of 2.
  EXPECT_EQ(store.GetInt("Whole", -1), -1);
  EXPECT_EQ(store.GetString("Name"), "Ann \"the\" shopkeeper");
  // A plain load leaves nothing to save; a load that repairs something does, as later tests show.
  EXPECT_FALSE(store.Dirty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreKeyValue, FileIsSortedReadableJson) {
  KeyValueStore store(file, log);
  store.SetInt("Coin", 300);
  store.SetFloat("Ratio", 0.5f);
  store.SetFloat("Whole", 2.0f);
  store.SetString("Name", "x");
  ASSERT_TRUE(store.Save());
  // The keys were set as Coin, Ratio, Whole, Name but come out in alphabetical order. The ".0" on
  // Whole is what lets a later load tell it from an int.
  EXPECT_EQ(ReadBytes(file),
            "{\n"
            "    \"Coin\": 300,\n"
            "    \"Name\": \"x\",\n"
            "    \"Ratio\": 0.5,\n"
            "    \"Whole\": 2.0\n"
            "}\n");
}

TEST_F(StoreKeyValue, ReadingAsAnotherTypeGivesTheDefault) {
  KeyValueStore store(log);  // in memory
  store.SetInt("Coin", 3);
  store.SetFloat("Ratio", 0.5f);
  store.SetString("Name", "n");
  EXPECT_EQ(store.GetFloat("Coin", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("Coin", "d"), "d");
  EXPECT_EQ(store.GetInt("Ratio", -1), -1);
  EXPECT_EQ(store.GetInt("Name", -1), -1);
  EXPECT_EQ(store.GetInt("Absent", 7), 7);
  EXPECT_FALSE(store.HasKey("Absent"));  // reading with a default stores nothing
  EXPECT_EQ(store.GetInt("Absent"), 0);
  EXPECT_EQ(store.GetString("Absent"), "");

  store.SetString("Coin", "now text");  // a new value replaces the type too
  EXPECT_EQ(store.GetInt("Coin", -1), -1);
  EXPECT_EQ(store.GetString("Coin"), "now text");
  // With no file behind it, a store holding changes still reports a successful save.
  EXPECT_TRUE(store.Save());
}

TEST_F(StoreKeyValue, UnsavedChangesAreLostOnACrashAndKeptAfterASave) {
  KeyValueStore store = Reopen();
  store.SetInt("Coin", 5);
  ASSERT_TRUE(store.Save());
  store.SetInt("Coin", 9);
  store.SetString("Late", "x");
  EXPECT_TRUE(store.Dirty());
  EXPECT_EQ(store.GetInt("Coin"), 9);  // the running game sees its own change

  // The first store is still alive and holds 9, but this one reads the file, where the last save
  // put 5.
  KeyValueStore afterCrash = Reopen();
  EXPECT_EQ(afterCrash.GetInt("Coin"), 5);
  EXPECT_FALSE(afterCrash.HasKey("Late"));

  // The first store's pending changes are unaffected by the other object having loaded the same
  // file, so both now reach the disk.
  ASSERT_TRUE(store.Save());
  KeyValueStore afterSave = Reopen();
  EXPECT_EQ(afterSave.GetInt("Coin"), 9);
  EXPECT_EQ(afterSave.GetString("Late"), "x");
}

TEST_F(StoreKeyValue, MissingFileStartsEmptyAndSilently) {
  KeyValueStore store(file, log);
  // A missing file counts as a successful load, unlike the unusable files in the next test, which
  // make Load return false.
  EXPECT_TRUE(store.Load());
  EXPECT_FALSE(store.HasKey("Coin"));
  EXPECT_TRUE(store.Save());  // nothing changed: nothing written
  EXPECT_TRUE(folder.Names().empty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreKeyValue, UnusableFileStartsEmptyAndIsKeptAside) {
  const struct {
    const char* name;
    // A std::string because the garbage case contains a zero byte, which would end a C string
    // early; its length of 7 is passed explicitly. The oversized case wraps kMaxFileBytes letters
    // in 12 more characters of JSON, so it is over the limit while being well formed.
    std::string bytes;
  } cases[] = {
      {"truncated", "{\n    \"Coin\": 300,\n    \"Na"},
      {"garbage", std::string("\x7f" "ELF\0\x01\x02", 7)},
      {"empty", ""},
      {"top level is an array", "[1, 2]"},
      {"above the size limit", "{\"Name\": \"" + std::string(kMaxFileBytes, 'x') + "\"}"},
      {"nested deep", std::string(100000, '[') + std::string(100000, ']')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder caseFolder;
    auto caseFile = caseFolder / "prefs.json";
    WriteBytes(caseFile, c.bytes);
    // An earlier bad file is put in place first, to show that setting a new one aside does not
    // overwrite it.
    WriteBytes(caseFolder / "prefs.json.bad", "an older bad file");
    Log caseLog;
    KeyValueStore store(caseFile, caseLog);
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.HasKey("Coin"));
    // The original name is gone, so the file was moved, not copied. The newest bad file takes
    // ".bad" and the older one shifts to ".bad.2".
    EXPECT_EQ(caseFolder.Names(), (std::set<std::string>{"prefs.json.bad", "prefs.json.bad.2"}));
    EXPECT_EQ(ReadBytes(caseFolder / "prefs.json.bad"), c.bytes);
    EXPECT_EQ(ReadBytes(caseFolder / "prefs.json.bad.2"), "an older bad file");
    ASSERT_EQ(caseLog.Lines().size(), 1u);
    EXPECT_EQ(caseLog.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(caseLog.Lines()[0].text.find(caseFile.string()), std::string::npos) << caseLog.Lines()[0].text;

    // The game carries on: new values save and load normally.
    store.SetInt("Coin", 1);
    // Having given up the old file does not block saving: this writes a fresh file under the
    // original name.
    ASSERT_TRUE(store.Save());
    KeyValueStore reopened(caseFile, caseLog);
    EXPECT_TRUE(reopened.Load());
    EXPECT_EQ(reopened.GetInt("Coin"), 1);
    // Still the single warning from the first load, so the replacement file loaded without
    // complaint.
    EXPECT_EQ(caseLog.Lines().size(), 1u);
  }
}

// One value the store cannot hold costs only its key: the others load, a copy of the file as it
// was is kept aside, one warning names the key, and the next save writes what was kept.
TEST_F(StoreKeyValue, OneBadValueCostsOnlyItsKey) {
  const struct {
    const char* name;
    std::string bad;    // a member of the file beside "Coin": 3 and "Name": "x"
    const char* noted;  // what the warning must say about it
  } cases[] = {
      {"boolean value", R"("On": true)", "\"On\" removed (expected an int, float or string, found a boolean)"},
      {"null", R"("SoundEnable": null)", "\"SoundEnable\" removed (expected an int, float or string, found null)"},
      {"an array", R"("Level": [2])", "\"Level\" removed (expected an int, float or string, found an array)"},
      {"nested object", R"("Nest": {"a": 1})", "\"Nest\" removed (expected an int, float or string, found an object)"},
      {"int out of range", R"("Big": 4294967296)", "\"Big\" removed (integer 4294967296 is out of range)"},
      {"float out of range", R"("Ratio": 1e300)", "\"Ratio\" removed (number 1e+300 is out of float range)"},
      {"a key given twice", R"("Coin": 1, "Coin": 3)", "\"Coin\" given more than once, the last one kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder caseFolder;
    auto caseFile = caseFolder / "prefs.json";
    // The bad member sits between two good ones, so Name shows that loading goes on past it. In
    // the repeated key case the file holds Coin as 3, 1 and 3, and the last one gives the 3
    // expected below.
    const std::string original = "{\"Coin\": 3, " + c.bad + ", \"Name\": \"x\"}";
    WriteBytes(caseFile, original);
    WriteBytes(caseFolder / "prefs.json.bad", "an older bad file");
    Log caseLog;
    KeyValueStore store(caseFile, caseLog);
    // Dropping a value still counts as a successful load; false is for files from which nothing
    // could be used.
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.GetInt("Coin"), 3);
    EXPECT_EQ(store.GetString("Name"), "x");
    // Checks the names from the whole table in each case; at most one of them was in this file,
    // and the rest are trivially absent.
    for (const char* gone : {"On", "SoundEnable", "Level", "Nest", "Big", "Ratio"}) EXPECT_FALSE(store.HasKey(gone));
    ASSERT_EQ(caseLog.Lines().size(), 1u);
    const std::string& line = caseLog.Lines()[0].text;
    EXPECT_EQ(caseLog.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(line.find(c.noted), std::string::npos) << line;
    EXPECT_NE(line.find("kept the original as " + caseFile.string() + ".bad"), std::string::npos) << line;
    // The file stays in use until the repaired store replaces it; the copy is exact.
    EXPECT_EQ(ReadBytes(caseFile), original);
    EXPECT_EQ(ReadBytes(caseFolder / "prefs.json.bad"), original);
    EXPECT_EQ(ReadBytes(caseFolder / "prefs.json.bad.2"), "an older bad file");
    // Memory no longer matches the file, so the store must be dirty; otherwise the save below
    // would find nothing changed and leave the bad value in place.
    EXPECT_TRUE(store.Dirty());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes(caseFile), "{\n    \"Coin\": 3,\n    \"Name\": \"x\"\n}\n");
    KeyValueStore reopened(caseFile, caseLog);
    EXPECT_TRUE(reopened.Load());
    EXPECT_EQ(caseLog.Lines().size(), 1u);
  }
}

// The owner's check runs on what was kept and reports in the same line; a copy is kept only when
// something could not be used, not for values merely brought into range.
TEST_F(StoreKeyValue, TheOwnersRepairsShareTheLoadsWarning) {
  // Two different kinds of trouble: null is refused by the load itself, while -3 is a valid int
  // that only the callback objects to.
  WriteBytes(file, R"({"Coin": -3, "Odd": null})");
  KeyValueStore store(file, log);
  // The callback runs on the store after the load has dropped what it could not hold. It changes
  // values through the normal setters, and the notes it returns are appended to the load's own,
  // separated by "; ".
  EXPECT_TRUE(store.Load([](KeyValueStore& s) {
    s.SetInt("Coin", 0);
    return KeyValueStore::Repairs{{}, {"Coin -3 -> 0"}};
  }));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "Store " + file.string() + R"( repaired: "Odd" removed (expected an int, float or )"
                                 "string, found null); Coin -3 -> 0; kept the original as " + file.string() + ".bad");
  // Clears the traces of the first half, so that the line count and the missing ".bad" file below
  // speak for the second load alone.
  log.Clear();
  std::filesystem::remove(folder / "prefs.json.bad");
  WriteBytes(file, R"({"Coin": -3})");
  KeyValueStore clamped(file, log);
  EXPECT_TRUE(clamped.Load([](KeyValueStore& s) {
    s.SetInt("Coin", 0);
    return KeyValueStore::Repairs{{}, {"Coin -3 -> 0"}};
  }));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "Store " + file.string() + " repaired: Coin -3 -> 0");
  EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.bad"));
  // The callback's SetInt marks the store as changed, so the corrected 0 is written by the next
  // save.
  EXPECT_TRUE(clamped.Dirty());
}

// Only content counts as corrupt. A file that is there but cannot be read keeps its coins: it is
// not moved, not overwritten, and the game runs on with an empty store in memory.
TEST_F(StoreKeyValue, AFileThatCannotBeReadIsLeftAloneAndNeverOverwritten) {
  const struct {
    const char* name;
    // Builds the obstacle at the store's path. An ASSERT that fails inside one of these lambdas
    // returns from the lambda only, and the test body carries on.
    std::function<void(const std::filesystem::path&)> make;
    const char* inMessage;
  } cases[] = {
      {"a folder", [](const auto& f) { std::filesystem::create_directories(f / "inside"); }, "a folder"},
      {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "a FIFO"},
      {"a symlink loop", [](const auto& f) { std::filesystem::create_symlink(f, f); }, "symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder caseFolder;
    auto caseFile = caseFolder / "prefs.json";
    c.make(caseFile);
    Log caseLog;
    KeyValueStore store(caseFile, caseLog);
    EXPECT_FALSE(store.Load());  // returns at once, even for a FIFO nobody writes to
    ASSERT_EQ(caseLog.Lines().size(), 1u);
    EXPECT_NE(caseLog.Lines()[0].text.find(c.inMessage), std::string::npos) << caseLog.Lines()[0].text;
    EXPECT_NE(caseLog.Lines()[0].text.find("leaving it as it is"), std::string::npos) << caseLog.Lines()[0].text;
    store.SetInt("Coin", 0);
    // The failed load also blocks saving: even with a changed value in memory, Save refuses
    // instead of replacing what is at the path.
    EXPECT_FALSE(store.Save());
    // A single name means that nothing was moved to ".bad" and no temporary file was left by the
    // refused save.
    EXPECT_EQ(caseFolder.Names(), std::set<std::string>{"prefs.json"});
  }
}

TEST_F(StoreKeyValue, TemporaryFilesOfAKilledSaveAreRemovedAtLoad) {
  WriteBytes(file, "{\"Coin\": 200}");
  // Leftovers are named with a leading dot, the target's file name and a random-looking suffix.
  // This one holds a cut-off value, and the 200 read below shows that the finished file is the one
  // used.
  WriteBytes(folder / ".prefs.json.Q1w2E3", "{\"Coin\": 2");
  WriteBytes(folder / ".prefs.json.pending.Q1w2E3", "threadline-pending x");
  WriteBytes(folder / ".normal0.json.Z9y8X7", "{\"coin\": 1");  // the partner's, gone before any level loads
  WriteBytes(folder / "notes.txt", "not ours");
  KeyValueStore store(file, log);
  // Set before Load, because the load has to know the partner's name to remove its leftovers as
  // well.
  store.SetPartner(folder / "normal0.json", [] { return KeyValueStore::Snapshot{}; });
  EXPECT_TRUE(store.Load());
  EXPECT_EQ(store.GetInt("Coin"), 200);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"prefs.json", "notes.txt"}));
}

TEST_F(StoreKeyValue, NumbersCanBeReadFromAnyTypeForRepairs) {
  KeyValueStore store(log);
  store.SetInt("Int", -4);
  store.SetFloat("Float", 300.0f);
  store.SetString("Text", " 2.5 ");
  store.SetString("Word", "three");
  store.SetString("Inf", "inf");
  // Unlike GetInt and GetFloat, this converts between types, and an empty optional keeps "no
  // usable number" distinct from a stored 0.
  EXPECT_EQ(store.GetNumber("Int"), -4.0);
  EXPECT_EQ(store.GetNumber("Float"), 300.0);
  // Spaces around the number are accepted, but the text "inf" below is refused although common
  // parsers read it as a number.
  EXPECT_EQ(store.GetNumber("Text"), 2.5);
  EXPECT_EQ(store.GetNumber("Word"), std::nullopt);
  EXPECT_EQ(store.GetNumber("Inf"), std::nullopt);
  EXPECT_EQ(store.GetNumber("Absent"), std::nullopt);
  EXPECT_EQ(store.TypeOf("Float"), KeyValueStore::Type::Float);
  EXPECT_EQ(store.TypeOf("Absent"), KeyValueStore::Type::None);
  // Values are described much as the file would show them: a whole float keeps its ".0" and text
  // keeps its quotes.
  EXPECT_EQ(store.Describe("Float"), "300.0");
  EXPECT_EQ(store.Describe("Word"), "\"three\"");
}

TEST_F(StoreKeyValue, BadFileMessageSaysWhatWasWrong) {
  WriteBytes(file, "{\"Coin\": 3, \"On\": true}");
  KeyValueStore store(file, log);
  store.Load();
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string& line = log.Lines()[0].text;
  EXPECT_NE(line.find("\"On\""), std::string::npos) << line;
  EXPECT_NE(line.find("boolean"), std::string::npos) << line;
  EXPECT_NE(line.find("prefs.json.bad"), std::string::npos) << line;
}

TEST_F(StoreKeyValue, DeleteKeyAndDeleteAllReachTheFile) {
  KeyValueStore store = Reopen();
  store.SetInt("Coin", 1);
  store.SetInt("Level", 2);
  store.SetString("StartMoney0", "x");
  ASSERT_TRUE(store.Save());
  store.DeleteKey("Coin");
  // Deleting a key that does not exist must be harmless.
  store.DeleteKey("NeverThere");
  EXPECT_FALSE(store.HasKey("Coin"));
  EXPECT_TRUE(store.HasKey("Level"));
  ASSERT_TRUE(store.Save());
  {
    KeyValueStore reopened = Reopen();
    EXPECT_FALSE(reopened.HasKey("Coin"));
    EXPECT_EQ(reopened.GetInt("Level"), 2);
    EXPECT_EQ(reopened.GetString("StartMoney0"), "x");
  }
  // The next-level step: wipe everything, write the level back.
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("Level"));
  store.SetInt("Level", 3);
  // One save covers both the wipe and the new value, so the file must end up with Level 3 and
  // without the older StartMoney0.
  ASSERT_TRUE(store.Save());
  KeyValueStore reopened = Reopen();
  EXPECT_EQ(reopened.GetInt("Level"), 3);
  EXPECT_FALSE(reopened.HasKey("StartMoney0"));

  store.DeleteAll();
  // Emptying the store is itself a change that has to be saved, or Level 3 would come back at the
  // next start.
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(Reopen().HasKey("Level"));
}

TEST_F(StoreKeyValue, FailedSaveIsLoggedAndRetriedLater) {
  // An ordinary file takes the name of the parent folder, so nothing can be created beneath it and
  // the save has to fail.
  auto blocked = folder / "data";
  WriteBytes(blocked, "a file where the folder should be");
  KeyValueStore store(blocked / "prefs.json", log);
  store.SetInt("Coin", 42);
  // Starts as true so that the check below passes only if Save returned false.
  bool saved = true;
  EXPECT_NO_THROW(saved = store.Save());
  EXPECT_FALSE(saved);
  EXPECT_TRUE(store.Dirty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("prefs.json"), std::string::npos) << log.Lines()[0].text;

  std::filesystem::remove(blocked);
  std::filesystem::create_directory(blocked);
  // No value is set again: the store stayed dirty after the failure, so the retry writes the 42 it
  // still holds in memory.
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(store.Dirty());
  EXPECT_EQ(TempFolder::NamesIn(blocked), std::set<std::string>{"prefs.json"});  // no temporary file left
  KeyValueStore reopened(blocked / "prefs.json", log);
  EXPECT_TRUE(reopened.Load());
  EXPECT_EQ(reopened.GetInt("Coin"), 42);
}

TEST_F(StoreKeyValue, NonFiniteFloatIsRefused) {
  KeyValueStore store(file, log);
  store.SetFloat("Ratio", 0.5f);
  // A refused value leaves the previous one in place, so Ratio stays 0.5, while Other, which had
  // none, is not created. JSON has no notation for NaN or infinity.
  store.SetFloat("Ratio", std::numeric_limits<float>::quiet_NaN());
  store.SetFloat("Other", std::numeric_limits<float>::infinity());
  EXPECT_EQ(store.GetFloat("Ratio"), 0.5f);
  EXPECT_FALSE(store.HasKey("Other"));
  // One line for each refused call; the accepted 0.5 adds none.
  EXPECT_EQ(log.Lines().size(), 2u);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(Reopen().GetFloat("Ratio"), 0.5f);
}

}  // namespace
}  // namespace engine

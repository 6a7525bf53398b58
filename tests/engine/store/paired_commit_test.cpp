// The store and its partner record are one commit: whatever moment a kill strikes, the two files
// on disk come from the same moment.
#include "engine/store/paired_commit.h"

#include <gtest/gtest.h>

#include "engine/store/key_value_store.h"
#include "tests/engine/store/temp_folder.h"

namespace engine {
namespace {

using store_test::ReadBytes;
using store_test::TempFolder;
using store_test::WriteBytes;

class PairedCommit : public ::testing::Test {
 protected:
  // A store bound to a record whose text the test sets, as the game binds its save record.
  KeyValueStore Open() {
    KeyValueStore store(prefs, log);
    store.SetPartner(record, [this] { return snapshot; });
    store.Load();
    return store;
  }

  TempFolder folder;
  std::filesystem::path prefs = folder / "prefs.json";
  std::filesystem::path record = folder / "normal0.json";
  KeyValueStore::Snapshot snapshot;
  Log log;
};

TEST_F(PairedCommit, ASaveWritesWhatChangedAndBothFilesFromTheSameMoment) {
  KeyValueStore store = Open();
  store.SetInt("Coin", 7);
  snapshot = {true, "price 3", {}};
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadBytes(record), "price 3");
  EXPECT_EQ(Open().GetInt("Coin"), 7);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"prefs.json", "normal0.json"}));

  // Only the record changed: only the record is written. Nothing changed: nothing is written.
  WriteBytes(prefs, "{\"Coin\": 99}");
  snapshot.text = "price 2";
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadBytes(record), "price 2");
  EXPECT_EQ(ReadBytes(prefs), "{\"Coin\": 99}");
  std::filesystem::remove(record);
  ASSERT_TRUE(store.Save());  // a record deleted behind the store's back is written again
  EXPECT_EQ(ReadBytes(record), "price 2");

  // A record that cannot be written now holds the store back too.
  store.SetInt("Coin", 8);
  snapshot.error = "not a finite number";
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadBytes(prefs), "{\"Coin\": 99}");
  EXPECT_TRUE(log.Contains("not a finite number"));
}

TEST_F(PairedCommit, AFailedRecordWriteLeavesBothFilesAsTheyWere) {
  KeyValueStore store = Open();
  store.SetInt("Coin", 10);
  snapshot = {true, "price 5", {}};
  ASSERT_TRUE(store.Save());
  const std::string storeBefore = ReadBytes(prefs);

  std::filesystem::remove(record);
  std::filesystem::create_directories(record / "in the way");  // the record's rename fails
  store.SetInt("Coin", 9);
  snapshot.text = "price 4";
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadBytes(prefs), storeBefore);
  EXPECT_FALSE(std::filesystem::exists(PendingFile(prefs)));
  EXPECT_EQ(log.Count("Could not save"), 1u);

  std::filesystem::remove_all(record);
  EXPECT_TRUE(store.Save());  // and it is all written once the way is clear
  EXPECT_EQ(ReadBytes(record), "price 4");
  EXPECT_EQ(Open().GetInt("Coin"), 9);
  EXPECT_TRUE(log.Contains("Saved again after 1 failed attempts"));
}

TEST_F(PairedCommit, AKillAtAnyStepLeavesAMatchingPair) {
  const std::string oldStore = "{\"Coin\": 10}";
  const std::string newStore = "{\"Coin\": 9}";
  const struct {
    const char* when;
    std::string store, record, pending, temporary;
    int coins;
    std::string recordAfter;
  } cases[] = {
      {"during step 1", oldStore, "price 5", "", PendingText(newStore, "price 4"), 10, "price 5"},
      {"after step 1", oldStore, "price 5", PendingText(newStore, "price 4"), "", 10, "price 5"},
      {"after step 2", oldStore, "price 4", PendingText(newStore, "price 4"), "", 9, "price 4"},
      {"during step 3", oldStore, "price 4", PendingText(newStore, "price 4"), newStore, 9, "price 4"},
      {"after step 3", newStore, "price 4", PendingText(newStore, "price 4"), "", 9, "price 4"},
      {"a torn pending file", oldStore, "price 5", "threadline-pend", "", 10, "price 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    for (const std::string& name : folder.Names()) std::filesystem::remove(folder / name);
    WriteBytes(prefs, c.store);
    WriteBytes(record, c.record);
    if (!c.pending.empty()) WriteBytes(PendingFile(prefs), c.pending);
    if (!c.temporary.empty()) WriteBytes(folder / ".prefs.json.pending.Ab12Cd", c.temporary);
    if (!c.temporary.empty()) WriteBytes(folder / ".prefs.json.Xy34Zw", c.temporary);
    KeyValueStore store = Open();
    EXPECT_EQ(store.GetInt("Coin"), c.coins);
    EXPECT_EQ(ReadBytes(record), c.recordAfter);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"prefs.json", "normal0.json"}));
    EXPECT_EQ(Open().GetInt("Coin"), c.coins);  // and a second start agrees
  }
}

}  // namespace
}  // namespace engine

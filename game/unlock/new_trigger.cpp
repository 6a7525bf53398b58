/*
 * Seeds the key-value store with each node's full price and reads back what is still owed. Awake
 * must run before Start, which adds the node's check to the shared list. Two nodes with the same
 * family and number share one entry.
 */
#include "game/unlock/new_trigger.h"

#include "engine/core/class_statics.h"
#include "engine/core/field_writer.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/core/game_services.h"

namespace game {

NewTrigger::Checked NewTrigger::check;

const engine::ClassStatics kClassStatics(&NewTrigger::ResetStatics);  // on the list every World resets

void NewTrigger::ResetStatics() {
  check.Clear();
}

std::string_view BuildTypeName(BuildType type) {
  switch (type) {
    case BuildType::first:
      return "first";
    case BuildType::sec:
      return "sec";
    case BuildType::th:
      return "th";
  }
  return "first";
}

std::string NewTrigger::Key() const {
  return std::string(BuildTypeName(buildType)) + std::to_string(typeNum);
}

void NewTrigger::Awake() {
  engine::KeyValueStore& store = GameStore(world());
  const std::string key = Key();
  // Only a missing entry is seeded, so a stored price, even 0 for a paid node, survives the next
  // start.
  if (!store.HasKey(key)) {
    store.SetInt(key, needMaxNum);
    store.Save();
  }
  needMoney = store.GetInt(key);
}

void NewTrigger::Start() {
  check.Add(*this, [this] { CheckNeed(); });
}

bool NewTrigger::IsUnlock() const {
  // Reads the store and not needMoney, which keeps the value from Awake and misses later changes.
  return GameStore(world()).GetInt(Key(), 0) <= 0;
}

void NewTrigger::CheckNeed() const {
  for (const engine::Ref<NewTrigger>& need : topNeed) {
    const NewTrigger* node = need.get();
    if (node && !node->IsUnlock()) return;
  }
}

void NewTrigger::DumpFields(engine::FieldWriter& out) const {
  out.String("key", Key());
  out.Int("needMaxNum", needMaxNum);
  out.Int("needMoney", needMoney);
}

}  // namespace game

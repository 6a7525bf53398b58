#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/owned_callbacks.h"

namespace game {

// The family of an unlock node; its name starts the node's key-value key.
enum class BuildType { first = 0, sec = 1, th = 2 };
std::string_view BuildTypeName(BuildType type);

// An unlock node: a lighter way to describe something unlockable. It keeps its remaining price in
// the key-value store under its family name and number ("sec3") and knows the nodes it needs.
// The game's progression runs through the pads; a node only seeds its entry.
class NewTrigger final : public engine::Component {
 public:
  using Checked = OwnedCallbacks<>;

  std::vector<engine::Ref<NewTrigger>> topNeed;     // must be unlocked before this one
  std::vector<engine::Ref<NewTrigger>> nextUnlock;  // opened by this one; not read by the game
  BuildType buildType = BuildType::first;
  int typeNum = 0;
  int needMaxNum = 0;  // the full price
  int needMoney = 0;   // the remaining price read when the node was created

  static Checked check;  // every node's dependency check; nothing in the game invokes it
  static void ResetStatics();

  std::string Key() const;
  // A missing entry reads as 0: a node never seeded counts as unlocked.
  bool IsUnlock() const;
  // Asks the needed nodes in order and stops at the first that is locked; changes nothing.
  void CheckNeed() const;

  std::string TypeName() const override { return "NewTrigger"; }
  void DumpFields(engine::FieldWriter& out) const override;

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace game

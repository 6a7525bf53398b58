/*
 * Checks that a pad keeps working when its template has an extra child or lacks a part.
 * ChangePadTemplate replaces the pad template with an altered copy, Load then builds the level
 * from it, and the player stands on the first cashier desk pad to pay. The coins, the unlock flag
 * and the logged warnings show the outcome. The template must be changed before Load, as pads
 * already made are not affected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/content/pad_template.h"
#include "game/core/game_data.h"
#include "game/unlock/trigger.h"
#include "tests/game/unlock/unlock_fixture.h"

namespace unlock_test {
namespace {

using game::Trigger;
using game::TriggerType;

class PadPartsTest : public UnlockTest {
 protected:
  // Every pad the builder makes from now on is the real template changed by `change`.
  void ChangePadTemplate(std::function<void(engine::World&, Trigger&)> change) {
    // Registering under the builder's own template name makes it pick up the altered pad. The
    // change is captured by value because the template is used long after this call returns.
    world().templates().Register(
        std::string(game::kPadTemplate),
        [change](engine::World& w) {
          engine::GameObject* root = game::BuildPad(w);
          change(w, *root->GetComponentInChildren<Trigger>(true));
          return root;
        },
        /*active=*/false);
  }
  // Counts lines at Warning level or above that contain the fragment, so errors are included.
  int Warnings(const std::string& fragment) const {
    int count = 0;
    for (const engine::LogLine& line : const_cast<PadPartsTest*>(this)->world().log().Lines()) {
      if (line.level >= engine::LogLevel::Warning && line.text.find(fragment) != std::string::npos) ++count;
    }
    return count;
  }
  int AllWarnings() const { return Warnings(""); }
};

TEST_F(PadPartsTest, AnExtraChildAfterTheFloorLeavesThePricesRight) {
  ChangePadTemplate([](engine::World& w, Trigger& pad) {
    engine::GameObject* decor = w.CreateObject("Sparkle", &pad.transform());
    // Puts the extra child directly after the floor, shifting the later children by one. Code that
    // found the price label by its position would now get the wrong object.
    decor->transform().SetSiblingIndex(1);
  });
  WriteRecord([](game::NormalData& record) { record.cashierDesk[0] = 4; });
  Load();
  Trigger& pad = Pad(TriggerType::cashierDesk, 0);
  // Confirms the set-up itself; without the extra child at index 1 the checks below would prove
  // nothing.
  ASSERT_EQ(pad.transform().GetChild(1)->gameObject().name(), "Sparkle");
  ASSERT_NE(pad.price.get(), nullptr);
  EXPECT_EQ(pad.price->transform().parent()->gameObject().name(), "Price");
  EXPECT_EQ(pad.price->text, "4");
  EXPECT_TRUE(pad.marker->activeSelf()) << "a desk pad shows its marker";

  SetCoin(10);
  StandOn(pad);
  // StepsUntil gives a negative number when the condition is not met within the limit, hence the
  // comparison with 0. The first coin paid takes the price from 4 to 3.
  ASSERT_GE(StepsUntil([&] { return Coin() < 10; }, 20), 0);
  EXPECT_EQ(pad.price->text, "3");
  ASSERT_GE(StepsUntil([&] { return pad.unlock; }, 60), 0);
  EXPECT_EQ(pad.build->childCount(), 1) << "the desk grows in the build container";
  EXPECT_EQ(AllWarnings(), 0);
}

struct MissingPart {
  const char* part;  // as the warning names it
  std::function<void(Trigger&)> remove;
};

// A pad whose template lacks a part: one warning names the pad and the part, the pad still takes
// the coins and unlocks, and nothing crashes.
TEST_F(PadPartsTest, APadMissingAPartSaysWhichAndStillUnlocks) {
  // Serves the parts held as object references. The price label and the build container are held
  // as other types, so their cases go through gameObject() themselves.
  auto drop = [](engine::Ref<engine::GameObject>& part) {
    // Destroy has to come before Reset, because the object is reached through the reference being
    // cleared.
    part->world().Destroy(part.get());
    part.Reset();
  };
  const MissingPart cases[] = {
      {"price label",
       [](Trigger& p) {
         p.price->gameObject().world().Destroy(&p.price->gameObject());
         p.price.Reset();
       }},
      {"marker", [drop](Trigger& p) { drop(p.marker); }},
      {"icon holder", [drop](Trigger& p) { drop(p.iconHolder); }},
      {"build container",
       [](Trigger& p) {
         p.build->gameObject().world().Destroy(&p.build->gameObject());
         p.build.Reset();
       }},
  };
  for (const MissingPart& missing : cases) {
    SCOPED_TRACE(missing.part);
    // Each case needs a fresh start, as the totals below compare all warnings with those of this
    // case's part.
    StartOver();
    ChangePadTemplate([&missing](engine::World&, Trigger& pad) { missing.remove(pad); });
    WriteRecord([](game::NormalData& record) { record.cashierDesk[0] = 2; });
    Load();
    Trigger& pad = Pad(TriggerType::cashierDesk, 0);
    SetCoin(10);
    StandOn(pad);
    EXPECT_GE(StepsUntil([&] { return pad.unlock; }, 60), 0);
    EXPECT_GE(Warnings(missing.part), 1);
    // Together with the next check this leaves no room for stray lines: each warning must contain
    // both the pad's name and the missing part.
    EXPECT_EQ(Warnings("Trigger on 'Pad': "), AllWarnings()) << "every warning names the pad";
    EXPECT_EQ(Warnings(missing.part), AllWarnings()) << "and the part it lacks";
    // 10 coins less the price of 2; the missing part must not change what is charged.
    EXPECT_EQ(Coin(), 8);
  }
}

}  // namespace
}  // namespace unlock_test

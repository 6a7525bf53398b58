/*
 * Checks a desk that turns i10 items into i11: items go from an input pile through one working
 * slot to an output pile, with both piles limited to four. SetUp() wires a desk by hand with its
 * containers, markers, label and two trigger zones. Some cases walk a hand into a zone and count
 * physics steps, others call PutItem() and TakeItem() on the desk directly to leave the zones out.
 * Steps are 0.02 s, so 100 of them make one conversion.
 */
#include "game/production/maker_desk.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "game/production/only_put.h"
#include "game/production/only_take.h"
#include "tests/game/production/production_fixture.h"

namespace {

using engine::vec3;
using game::ItemControl;
using game::ItemType;
using game::MakerDesk;
using game::PlayerHand;

const vec3 kInputZone{-6.0f, 0.0f, 0.0f};
const vec3 kOutputZone{6.0f, 0.0f, 0.0f};
const vec3 kAway{0.0f, 0.0f, 40.0f};

class MakerDeskTest : public production_test::ProductionTest {
 protected:
  void SetUp() override {
    Build([this](engine::World& w) {
      engine::GameObject* root = w.CreateObject("Desk");
      machine = w.CreateObject("Machine", &root->transform())->AddComponent<engine::Animator>();
      engine::GameObject* containers = w.CreateObject("Containers", &root->transform());
      engine::GameObject* input = w.CreateObject("Input", &containers->transform());
      engine::GameObject* working = w.CreateObject("Working", &containers->transform());
      working->transform().SetLocalPosition(vec3(0.0f, 1.0f, 0.0f));
      engine::GameObject* output = w.CreateObject("Output", &containers->transform());
      output->transform().SetLocalPosition(kOutputZone);
      // The output pile is itself the take zone: items become children of this object at x = 6 but
      // rest at the markers at x = 3.
      auto* outVolume = output->AddComponent<engine::BoxCollider>();
      outVolume->isTrigger = true;
      outVolume->size = vec3(2.0f);
      take = output->AddComponent<game::OnlyTake>();
      engine::GameObject* markers = w.CreateObject("Markers", &root->transform());
      std::vector<engine::Transform*> sets;
      for (const char* set : {"InputMarkers", "Unused", "OutputMarkers"}) {
        engine::GameObject* group = w.CreateObject(set, &markers->transform());
        sets.push_back(&group->transform());
        for (int i = 0; i < 4; ++i) {
          engine::GameObject* marker = w.CreateObject("Marker", &group->transform());
          // Of the three names just InputMarkers starts with 'I', so its markers stand at x = -3
          // and the others at x = 3, at heights 0, 0.5, 1 and 1.5.
          marker->transform().SetLocalPosition(vec3(set[0] == 'I' ? -3.0f : 3.0f, 0.5f * static_cast<float>(i), 0.0f));
        }
      }
      engine::GameObject* zones = w.CreateObject("Zones", &root->transform());
      engine::GameObject* zone = w.CreateObject("InputZone", &zones->transform());
      zone->transform().SetLocalPosition(kInputZone);
      auto* inVolume = zone->AddComponent<engine::BoxCollider>();
      inVolume->isTrigger = true;
      inVolume->size = vec3(2.0f);
      carpet = w.CreateObject("Carpet", &zone->transform());
      put = zone->AddComponent<game::OnlyPut>();
      put->putType = ItemType::i10;
      put->carpet = &carpet->transform();
      label = w.CreateObject("Label", &root->transform())->AddComponent<engine::Text>();
      label->text = "0/4";
      desk = root->AddComponent<MakerDesk>();
      desk->spawnType = ItemType::i11;
      desk->spawnAnm = machine;
      desk->text = label;
      desk->containers = {&input->transform(), &working->transform(), &output->transform()};
      // The order is input, working, output, as in containers; the Unused group fills the middle
      // place so that the output markers stay third.
      desk->markerSets = {sets[0], sets[1], sets[2]};
      return root;
    });
  }

  // Hands the items over without asking CanGet(), so the caller has to keep the count within the
  // hand's capacity.
  void Load(PlayerHand& hand, ItemType type, int count) {
    for (int i = 0; i < count; ++i) hand.GetItem(&MakeItem(type).gameObject());
  }

  MakerDesk* desk = nullptr;
  game::OnlyPut* put = nullptr;
  game::OnlyTake* take = nullptr;
  engine::Animator* machine = nullptr;
  engine::Text* label = nullptr;
  engine::GameObject* carpet = nullptr;
};



TEST_F(MakerDeskTest, DropsOnePerFourStepsAndTheInputPileFillsAfterTheFifth) {
  SetSecondPlayerUpgradePaid(true);
  Hand h = MakeHand(true, kAway);
  Load(*h.hand, ItemType::i10, 5);
  StepSteps(1);
  h.body->SetPosition(kInputZone);
  std::vector<int> dropSteps;
  int carried = 5;
  for (int step = 1; step <= 21; ++step) {
    StepSteps(1);
    // Five recorded drops out of five items also mean that no step took two at once.
    if (h.hand->handItemNum() < carried) dropSteps.push_back(step);
    carried = h.hand->handItemNum();
  }
  EXPECT_EQ(dropSteps, (std::vector<int>{4, 8, 12, 16, 20}));
  EXPECT_TRUE(desk->working());  // the first went on at once
  EXPECT_EQ(desk->putNum(), 4);
  EXPECT_EQ(label->text, "4/4");
  Load(*h.hand, ItemType::i10, 1);
  // The conversion began with the first drop at step 4, so 17 + 40 = 57 steps, or 1.14 s, of its 2
  // s have passed.
  StepSteps(40);  // the working item is not done yet, so the pile stays full
  EXPECT_EQ(h.hand->handItemNum(), 1);
  EXPECT_NEAR(carpet->transform().localScale().x, 1.2f, 1e-4f);
  h.body->SetPosition(kAway);
  StepSteps(6);
  EXPECT_NEAR(carpet->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(MakerDeskTest, AStackWithoutTheInputKindDropsNothingButStillRestacks) {
  Hand h = MakeHand(true, kAway);
  Load(*h.hand, ItemType::i20, 2);
  StepSteps(1);
  h.body->SetPosition(kInputZone);
  // The attempt to take an item falls on the fourth step. With no i10 in the stack it takes
  // nothing, but a restack is still pending then.
  StepSteps(4);
  EXPECT_TRUE(h.hand->IsInvoking("Sorting"));
  StepSteps(20);
  EXPECT_EQ(h.hand->handItemNum(), 2);
  EXPECT_EQ(desk->putNum(), 0);
  EXPECT_EQ(label->text, "0/4");
}

TEST_F(MakerDeskTest, ConvertsEveryTwoSecondsUntilTheOutputHoldsFour) {
  std::vector<ItemControl*> items;
  for (int i = 0; i < 5; ++i) {
    items.push_back(&MakeItem(ItemType::i10));
    // No step runs between these calls, so nothing moves on to the working slot and the fifth item
    // finds the pile full.
    desk->PutItem(&items.back()->gameObject());
  }
  EXPECT_EQ(desk->putNum(), 4);  // the fifth did not fit yet
  EXPECT_FALSE(desk->canPut());
  desk->PutItem(&items.back()->gameObject());
  StepSteps(1);
  EXPECT_TRUE(desk->working());
  EXPECT_EQ(label->text, "3/4");
  desk->PutItem(&items[4]->gameObject());
  EXPECT_EQ(desk->putNum(), 4);

  std::vector<int> starts{1};
  bool wasWorking = true;
  // Step 1 was the one above. The fourth conversion ends by about step 405, so the remaining steps
  // show that the fifth item does not start while the output is full.
  for (int step = 2; step <= 500; ++step) {
    StepSteps(1);
    // A start is a change from idle to working, which can be seen because the desk is idle for a
    // step between two conversions.
    if (desk->working() && !wasWorking) starts.push_back(step);
    wasWorking = desk->working();
  }
  // Every 2 s, plus up to one step: the next conversion starts in the step after the last one left.
  ASSERT_EQ(starts.size(), 4u);
  for (std::size_t k = 1; k < starts.size(); ++k) {
    EXPECT_GE(starts[k] - starts[k - 1], 100);
    EXPECT_LE(starts[k] - starts[k - 1], 101);
  }
  EXPECT_EQ(desk->spawnNum(), 4);
  EXPECT_EQ(desk->putNum(), 1);
  EXPECT_FALSE(desk->working());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ShownLooks(*items[static_cast<std::size_t>(i)]).size(), 1u);

  engine::GameObject* top = desk->TakeItem();
  ASSERT_EQ(top, &desk->Container(MakerDesk::kOutputPile)->GetChild(3)->gameObject());
  // TakeItem() leaves the item in the pile, as the check above shows; detaching it is the caller's
  // part and frees the place for the waiting item.
  top->transform().SetParent(nullptr, true);
  StepSteps(1);
  EXPECT_TRUE(desk->working());
}

TEST_F(MakerDeskTest, TheItemKeepsItsKindUntilTheWorkIsDoneAndDoLastsHalfASecond) {
  ItemControl& item = MakeItem(ItemType::i10);
  // Counted from here, Do is still set after 24 steps (0.48 s) and cleared by 26 (0.52 s); the
  // kind is unchanged after 97 (1.94 s) and changed by 102 (2.04 s).
  desk->PutItem(&item.gameObject());
  StepSteps(1);
  EXPECT_TRUE(machine->GetBool("Do"));
  StepSteps(23);  // 0.48 s
  EXPECT_TRUE(machine->GetBool("Do"));
  StepSteps(2);
  EXPECT_FALSE(machine->GetBool("Do"));
  StepSteps(71);  // 1.94 s
  EXPECT_EQ(item.type, ItemType::i10);
  EXPECT_EQ(item.transform().parent(), desk->Container(MakerDesk::kWorkingSlot));
  StepSteps(5);
  EXPECT_EQ(item.type, ItemType::i11);
  EXPECT_EQ(ShownLooks(item), std::vector<int>{1});
  EXPECT_EQ(item.transform().parent(), desk->Container(MakerDesk::kOutputPile));
  StepSteps(30);
  EXPECT_NEAR(glm::distance(item.transform().position(), vec3(3.0f, 0.0f, 0.0f)), 0.0f, 1e-3f);
}

TEST_F(MakerDeskTest, OutputZoneHandsOnePerSixStepsTopFirstAndNothingToAFullStack) {
  std::vector<engine::GameObject*> made;
  engine::Transform* output = desk->Container(MakerDesk::kOutputPile);
  for (int i = 0; i < 3; ++i) made.push_back(&MakeItem(ItemType::i11, output).gameObject());
  EXPECT_TRUE(take->CanTake());
  EXPECT_EQ(take->GetItem(), made.back());

  Hand full = MakeHand(true, kAway);
  Load(*full.hand, ItemType::i20, 4);
  StepSteps(1);
  full.body->SetPosition(kOutputZone);
  // At one item per six steps, 30 steps would allow five hand-overs, so the unchanged count comes
  // from the full stack of four.
  StepSteps(30);
  EXPECT_EQ(desk->spawnNum(), 3);
  full.body->SetPosition(kAway);

  Hand h = MakeHand(false, kOutputZone);
  std::vector<int> pickSteps;
  for (int step = 1; step <= 18; ++step) {
    StepSteps(1);
    if (h.hand->handItemNum() > static_cast<int>(pickSteps.size())) pickSteps.push_back(step);
  }
  EXPECT_EQ(pickSteps, (std::vector<int>{6, 12, 18}));
  ASSERT_EQ(h.hand->handItemNum(), 3);
  EXPECT_EQ(&h.hand->transform().GetChild(0)->gameObject(), made[2]);  // topmost first
  EXPECT_EQ(&h.hand->transform().GetChild(2)->gameObject(), made[0]);
}

}  // namespace

/*
 * Follows the sheep's animation through its timed phases. InsOne runs the machine while the sheep
 * turns by 30 degrees, then plays the cut and dissolves one wool patch; after the third cut, or on
 * ReSetAll, the patches grow back. The tests sample the state just before and just after each
 * change, so the step counts bracket the durations.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "game/production/sheep_anm.h"
#include "tests/game/production/production_fixture.h"

namespace {

using engine::vec3;
using game::SheepAnm;

class SheepAnmTest : public production_test::ProductionTest {
 protected:
  void SetUp() override {
    Build([this](engine::World& w) {
      engine::GameObject* station = w.CreateObject("SheepStation");
      engine::GameObject* sheep = w.CreateObject("Sheep", &station->transform());
      sheep->transform().SetLocalEulerAngles(vec3(0.0f, 60.0f, 0.0f));
      sheepAnm = sheep->AddComponent<engine::Animator>();
      auto wool = std::make_shared<engine::Material>(engine::vec4(1.0f));  // one material shared by the patches
      // Three patches allow three cuts before the regrowth begins.
      for (int i = 0; i < 3; ++i) {
        engine::GameObject* patch = w.CreateObject("Wool", &sheep->transform());
        patches.push_back(patch->AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, wool));
      }
      machine = w.CreateObject("Machine", &station->transform())->AddComponent<engine::Animator>();
      anm = station->AddComponent<SheepAnm>();
      anm->sheepTrans = &sheep->transform();
      anm->machineAnm = machine;
      // The order of mats is the order of cutting, so patch 0 is the first to go.
      for (auto* p : patches) anm->mats.emplace_back(p);
      return station;
    });
  }
  float Dissolve(int patch) const { return patches[static_cast<std::size_t>(patch)]->material().GetFloat("_DissolveValue"); }
  float Yaw() const { return anm->sheepTrans->localEulerAngles().y; }

  SheepAnm* anm = nullptr;
  engine::Animator* sheepAnm = nullptr;
  engine::Animator* machine = nullptr;
  std::vector<engine::MeshRenderer*> patches;
};

TEST_F(SheepAnmTest, OneCutRunsTheMachineThenCutsOnePatch) {
  anm->InsOne(1.0f);
  EXPECT_TRUE(machine->GetBool("Do"));
  // The totals are 19 and 21 steps around the end of the turn at 0.4 s, then 68 and 71 steps, 1.36
  // s and 1.42 s, around the end of the cut.
  StepSteps(19);  // 0.38 s
  EXPECT_TRUE(machine->GetBool("Do"));
  EXPECT_FALSE(sheepAnm->GetBool("Cut"));
  StepSteps(2);  // the turn ended at 0.4 s
  EXPECT_FALSE(machine->GetBool("Do"));
  EXPECT_TRUE(sheepAnm->GetBool("Cut"));
  StepSteps(47);  // 1.36 s
  EXPECT_TRUE(sheepAnm->GetBool("Cut"));
  StepSteps(3);
  EXPECT_FALSE(sheepAnm->GetBool("Cut"));
  EXPECT_NEAR(Dissolve(0), 0.4f, 1e-4f);
  EXPECT_FLOAT_EQ(Dissolve(1), 0.0f);  // each patch has its own material
  EXPECT_NEAR(Yaw(), 30.0f, 1e-2f);
}

TEST_F(SheepAnmTest, ThreeCutsThenTheSheepTurnsBackAndRegrows) {
  for (int cut = 0; cut < 3; ++cut) {
    anm->InsOne(1.0f);
    // The first two cuts get about 3 s each to run out. The third is stopped after 0.5 s, when the
    // turn is done but the regrowth has not begun.
    StepSteps(cut < 2 ? 151 : 25);
    // The transform reports angles in [0, 360): the third cut reads 330.
    EXPECT_NEAR(Yaw(), std::fmod(360.0f + 60.0f - 30.0f * static_cast<float>(cut + 1), 360.0f), 1e-2f);
  }
  EXPECT_EQ(anm->cuts(), 3);
  StepSteps(48);  // 1.46 s after the third cut
  EXPECT_FALSE(sheepAnm->GetBool("Finish"));
  StepSteps(3);
  EXPECT_TRUE(sheepAnm->GetBool("Finish"));
  // The count returns to zero as the turn back starts, not when the wool has grown again.
  EXPECT_EQ(anm->cuts(), 0);
  StepSteps(50);  // the turn back took 1 s
  EXPECT_NEAR(Yaw(), 60.0f, 1e-2f);
  EXPECT_FALSE(sheepAnm->GetBool("Finish"));
  // Regrowth outlasts the turn back: the yaw is already 60 again, and the patches are checked
  // about half a second later.
  StepSteps(26);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Dissolve(i), 0.0f, 1e-4f) << i;
}

TEST_F(SheepAnmTest, RegrowthAfterOneCutRestoresThatPatchAndStartsAgainAtPatchZero) {
  anm->InsOne(1.0f);
  StepSteps(75);
  ASSERT_NEAR(Dissolve(0), 0.4f, 1e-4f);
  // Starts the regrowth by hand after a single cut. The next InsOne has to dissolve patch 0 again;
  // if the position were kept, patch 1 would change instead.
  anm->ReSetAll();
  StepSteps(80);
  EXPECT_NEAR(Dissolve(0), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Dissolve(1), 0.0f);
  anm->InsOne(1.0f);
  StepSteps(75);
  EXPECT_NEAR(Dissolve(0), 0.4f, 1e-4f);
  EXPECT_FLOAT_EQ(Dissolve(1), 0.0f);
}

}  // namespace

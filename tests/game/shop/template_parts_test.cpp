// Each component that is handed parts by its template: a template that lacks one gets one line
// naming the component, its object and the part, when the object starts, and no crash after.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/content/content_templates.h"
#include "game/content/customer_templates.h"
#include "game/content/maker_desk_templates.h"
#include "game/content/production_test_level.h"
#include "game/content/worker_templates.h"
#include "game/game_start.h"
#include "game/npc/ai_cus.h"
#include "game/npc/ai_worker.h"
#include "game/production/maker_desk.h"
#include "game/production/trash.h"

namespace {

// One row of the test: which template to build, how to take a part away, and a fragment that the
// resulting warning must contain.
struct MissingPart {
  const char* name;
  std::string templateName;
  // Takes the part away from the object just built, before it starts (and the handed reference).
  std::function<void(engine::GameObject&)> remove;
  std::string warning;  // the line expected, in part
};

// Builds a remover from a pointer to a reference member, so one helper serves different
// components. The compiler deduces both the component type and the part type from that argument.
template <class C, class T>
std::function<void(engine::GameObject&)> Drop(engine::Ref<T> C::*part) {
  // Captured by value, since the parameter is gone by the time the returned function is called.
  return [part](engine::GameObject& object) {
    C* component = object.GetComponent<C>();
    // A failed ASSERT leaves only this function, not the test. It still marks the test as failed,
    // so a template that never handed the part cannot pass unnoticed.
    ASSERT_NE(component, nullptr);
    T* held = (component->*part).get();
    ASSERT_NE(held, nullptr) << "the template hands this part";
    object.world().Destroy(&held->gameObject());
    (component->*part).Reset();
  };
}

TEST(TemplateParts, AMissingPartIsToldOnceAtStartAndTheObjectGoesOn) {
  const MissingPart cases[] = {
      {"customer outfits", std::string(game::kCustomerTemplates[0]), Drop(&game::AICus::outfits),
       "AICus on 'Customer0': no outfits"},
      {"customer hand", std::string(game::kCustomerTemplates[0]), Drop(&game::AICus::hand),
       "AICus on 'Customer0': no hand"},
      {"worker hand", std::string(game::kShelfWorkerTemplate), Drop(&game::AIWorker::hand),
       "AIWorker on 'ShelfWorker': no hand"},
      {"worker body", std::string(game::kMakerWorkerTemplate), Drop(&game::AIWorker::body),
       "AIWorker on 'MakerWorker': no body"},
      {"trash indicator", std::string(game::kTrashBinTemplate), Drop(&game::Trash::indicator),
       "Trash on 'TrashBin': no indicator"},
      {"maker desk output pile", game::MakerDeskTemplateName(game::ItemType::i11),
       [](engine::GameObject& desk) {
         auto* component = desk.GetComponent<game::MakerDesk>();
         // The pile is one element of containers, which a member pointer as used by Drop cannot
         // name. Destroy comes before Reset because the object is reached through the reference.
         desk.world().Destroy(&component->containers[game::MakerDesk::kOutputPile]->gameObject());
         component->containers[game::MakerDesk::kOutputPile].Reset();
       },
       "MakerDesk on '" + game::MakerDeskTemplateName(game::ItemType::i11) + "': no output pile"},
  };
  for (const MissingPart& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case's world left in the statics before a new world is made.
    game::ResetAllStatics();
    engine::World world;
    world.log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    game::RegisterContentTemplates(world);
    engine::GameObject* object = world.Instantiate(c.templateName);
    ASSERT_NE(object, nullptr);
    // Must happen before the first Step, so that the part is already missing when the object
    // starts.
    c.remove(*object);
    // 120 frames are 2 s of running after the start, time enough for a warning repeated per frame,
    // or a crash on the missing part, to show up.
    for (int frame = 0; frame < 120; ++frame) world.Step(1.0f / 60.0f);
    std::vector<std::string> told;
    for (const engine::LogLine& line : world.log().Lines()) {
      if (line.level >= engine::LogLevel::Warning && line.text.find(c.warning) != std::string::npos) {
        told.push_back(line.text);
      }
    }
    // Exactly one line is wanted: none would mean silence and more would mean repetition. ASSERT
    // also protects the read of told[0] below.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("the step is skipped"), std::string::npos) << told[0];
  }
  // The loop clears statics only at the top, so the last case needs its own clean-up.
  game::ResetAllStatics();
}

}  // namespace

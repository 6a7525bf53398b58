// The HUD's top row on portrait and landscape screens: inside the screen, not overlapping, large
// enough to read, and clear of the middle of the view where the player stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "tests/game/core/shell_fixture.h"

namespace shell_test {
namespace {

using engine::vec2;

struct Box {
  vec2 min;
  vec2 max;
};

Box ScreenBox(engine::World& world, const engine::GameObject& object) {
  engine::UiQuad quad = engine::UiLayout::ScreenQuad(*object.GetComponent<engine::Graphic>(),
                                                     engine::UiLayout::ScreenSizeOf(world), nullptr);
  EXPECT_TRUE(quad.visible) << object.name();
  Box box{quad.corners[0], quad.corners[0]};
  for (vec2 c : quad.corners) {
    box.min = glm::min(box.min, c);
    box.max = glm::max(box.max, c);
  }
  return box;
}

bool Overlap(const Box& a, const Box& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Text smaller than this many pixels is hard to read on a phone held at arm's length.
constexpr float kReadablePixels = 28.0f;

class HudLayout : public ShellTest, public ::testing::WithParamInterface<glm::ivec2> {};

TEST_P(HudLayout, TopRowFitsReadsAndLeavesTheMiddleFree) {
  glm::ivec2 screen = GetParam();
  Start([&](engine::World& w) { w.SetDevice(std::make_unique<engine::FixedDevice>("Test", screen)); });
  StepFrames(2);
  const std::string row[] = {"CoinBar", "LevelBack", "SettingButton"};
  std::vector<Box> boxes;
  for (const std::string& name : row) {
    engine::GameObject* object = Hud(name);
    ASSERT_NE(object, nullptr) << name;
    Box box = ScreenBox(world(), *object);
    SCOPED_TRACE(name);
    EXPECT_GE(box.min.x, 0.0f);
    EXPECT_GE(box.min.y, 0.0f);
    EXPECT_LE(box.max.x, static_cast<float>(screen.x));
    EXPECT_LE(box.max.y, static_cast<float>(screen.y));
    // The player stands at the middle of the view; the row keeps to the top fifth.
    EXPECT_GT(box.min.y, static_cast<float>(screen.y) * 0.8f);
    for (const Box& other : boxes) EXPECT_FALSE(Overlap(box, other));
    boxes.push_back(box);
  }

  auto* canvas = Hud("LevelText")->GetComponent<engine::Text>()->canvas();
  ASSERT_NE(canvas, nullptr);
  float scale = canvas->ScaleFactor(vec2(screen));
  for (engine::Text* label : {CoinLabel(), LevelLabel()}) {
    ASSERT_NE(label, nullptr);
    EXPECT_GE(static_cast<float>(label->fontSize) * scale, kReadablePixels) << label->gameObject().name();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayout,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(960, 540), glm::ivec2(1080, 2400),
                                           glm::ivec2(1280, 720)),
                         [](const auto& test) {
                           return std::to_string(test.param.x) + "x" + std::to_string(test.param.y);
                         });

}  // namespace
}  // namespace shell_test

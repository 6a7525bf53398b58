#include <gtest/gtest.h>

#include <vector>

#include "app/script.h"
#include "app/script_player.h"
#include "engine/core/world.h"

namespace {

// Scripts speak in 1080 x 1920 reference pixels whatever the screen, so one script presses the
// same spot in a half-size window as headless.
TEST(ScriptPlayer, ScalesReferencePixelsToTheScreen) {
  struct Case { glm::ivec2 screen; engine::vec2 press; engine::vec2 expected; };
  const Case cases[] = {
      {{1080, 1920}, {540, 400}, {540, 400}},
      {{540, 960}, {540, 400}, {270, 200}},
      {{540, 960}, {1080, 1920}, {540, 960}},
  };
  for (const Case& c : cases) {
    app::Session session(app::Options{});
    engine::World& world = session.world();
    world.SetDevice(std::make_unique<engine::FixedDevice>("Test", c.screen));
    int frames = 0;
    app::ScriptPlayer player(session, -1, [&] {
      world.Step(app::kScriptedFrameSeconds);
      ++frames;
      return true;
    });
    app::ScriptCommand press{app::ScriptCommand::Kind::Press};
    press.point = c.press;
    app::ScriptCommand one{app::ScriptCommand::Kind::Frames};
    one.frames = 1;
    ASSERT_TRUE(player.Play({press, one}));
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(world.input().GetMouseButtonDown(0));
    EXPECT_EQ(world.input().mousePosition(), c.expected);
  }
}

// "key" taps for one frame; "keydown" holds until "keyup", as a test of walking by keys needs.
TEST(ScriptPlayer, KeydownHoldsAKeyUntilKeyup) {
  app::Session session(app::Options{});
  engine::World& world = session.world();
  std::vector<bool> held;
  app::ScriptPlayer player(session, -1, [&] {
    world.Step(app::kScriptedFrameSeconds);
    held.push_back(world.input().GetKey(engine::Key::D));
    return true;
  });
  const auto script = app::ParseScript("key d\nkeydown d\nframes 3\nkeyup d\nframes 2\nkey d\nframes 2\n");
  ASSERT_EQ(script.error, "");
  ASSERT_TRUE(player.Play(script.commands));
  EXPECT_EQ(held, (std::vector<bool>{true, true, true, false, false, true, false}));
}

}  // namespace

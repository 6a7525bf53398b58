// The developer keys, screenshots, the analytics start-up and world-space labels.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/core/analytics_initializer.h"
#include "game/core/m_main.h"
#include "game/core/ui_rotate.h"
#include "game/game_start.h"
#include "tests/game/core/shell_fixture.h"

namespace shell_test {
namespace {

// PressKey alone must let the game act on the key: with a gap of 0 no further frame is stepped,
// yet three presses still give 300 coins. Those presses share one tap window, while 5 or 10 frames
// between them are enough to reopen it.
TEST_F(ShellTest, KeyCAddsAHundredCoinsWithOneTapPerThrottleWindow) {
  // Frames between three presses of C, and the taps they give.
  const struct {
    int gap;
    int taps;
  } cases[] = {{0, 1}, {5, 3}, {10, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("frames between presses: " + std::to_string(c.gap));
    Restart();
    StepSeconds(0.5f);  // the start-up tap's window is over
    int before = taps();
    for (int press = 0; press < 3; ++press) {
      PressKey(engine::Key::C);
      StepFrames(c.gap);
    }
    EXPECT_EQ(store().GetInt("Coin"), 300);
    EXPECT_EQ(CoinLabel()->text, "300");
    EXPECT_EQ(taps() - before, c.taps);
    // The stored balance outlives a Restart, so without this the second case would start at 300
    // and end at 600.
    store().DeleteKey("Coin");
  }
}

// Writes an empty file where the picture would go.
class FileScreenshots final : public engine::Screenshots {
 public:
  bool Capture(const std::string& pngPath) override {
    std::ofstream(pngPath) << "";
    paths.push_back(pngPath);
    return true;
  }
  std::vector<std::string> paths;
};

TEST_F(ShellTest, ScreenshotsGoIntoOneFolderPerScreenSize) {
  FileScreenshots* shots = nullptr;
  Start([&](engine::World& w) {
    auto s = std::make_unique<FileScreenshots>();
    // The World takes ownership on the next line, so the raw pointer has to be taken first; it is
    // usable while that World lives.
    shots = s.get();
    w.SetScreenshots(std::move(s));
  });
  PressKey(engine::Key::P);
  EXPECT_EQ(world().time().timeScale, 0.0f);  // frozen for the shot, and it stays so
  PressKey(engine::Key::P);
  ASSERT_EQ(shots->paths.size(), 2u);
  const std::filesystem::path folder = DataDir() / "Threadline_Screenshot" / "1080x1920";
  // The name repeats the screen size and ends in a random UUID: the 4 opening its third group is
  // the version, and the 8, 9, a or b opening the fourth is the variant.
  const std::regex name("1080x1920_[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.png");
  std::set<std::string> names;
  for (const std::string& p : shots->paths) {
    std::filesystem::path file(p);
    EXPECT_EQ(file.parent_path(), folder);
    EXPECT_TRUE(std::regex_match(file.filename().string(), name)) << file.filename();
    names.insert(file.filename().string());
  }
  // A set drops duplicates, so two entries mean that the second shot did not reuse the first name.
  EXPECT_EQ(names.size(), 2u);
  std::vector<std::string> lines;
  for (const engine::LogLine& line : world().log().Lines()) {
    if (line.text.rfind("***截图成功:", 0) == 0) lines.push_back(line.text);
  }
  ASSERT_EQ(lines.size(), 2u);
  const std::string& second = lines[1];
  // The line gives the file name, the folder and the number of shots of this size, which is 1
  // after the first press and 2 after the second.
  EXPECT_EQ(second, "***截图成功:" + std::filesystem::path(shots->paths[1]).filename().string() + "  |***存放路径" +
                        folder.string() + "  |***该尺寸数量2");
  EXPECT_EQ(lines[0].back(), '1');
}

TEST_F(ShellTest, WithoutAFrameAScreenshotIsOneLogLineAndNoCrash) {
  Start();  // the default platform has no frame to capture, as in --headless
  std::size_t lines = world().log().Lines().size();
  PressKey(engine::Key::P);
  EXPECT_EQ(world().log().Lines().size(), lines + 1);
  EXPECT_TRUE(world().log().Contains("no frame to capture"));
  EXPECT_FALSE(world().log().Contains("***截图成功"));
  StepFrames(5);
  EXPECT_EQ(world().time().timeScale, 0.0f);
}

TEST_F(ShellTest, TheAnalyticsTagIsSetOnTheFirstLaunchOnly) {
  // Looked up anew at each use because Restart brings another analytics object, which a kept
  // pointer would miss; the cast gives null if the service is of another type.
  auto analytics = [this] { return dynamic_cast<engine::LocalAnalytics*>(&world().analytics()); };
  Start();
  ASSERT_NE(analytics(), nullptr);
  EXPECT_EQ(analytics()->starts, 0);  // it starts with the component, on the first frame
  StepFrames(1);
  EXPECT_EQ(analytics()->starts, 1);
  EXPECT_EQ(analytics()->dimensions, std::vector<std::string>{"new_user_tag"});
  EXPECT_EQ(store().GetInt(game::AnalyticsInitializer::kFirstLaunchKey), 1);

  Restart();
  StepFrames(1);
  // The count is 1 again, not 2, because it belongs to the new object. The journal below outlasts
  // the Restart and so shows both starts, but one tag.
  EXPECT_EQ(analytics()->starts, 1);
  EXPECT_TRUE(analytics()->dimensions.empty());
  std::string journal = ReadText(DataDir() / "analytics.jsonl");
  EXPECT_EQ(journal,
            "{\"event\":\"start\"}\n{\"event\":\"custom_dimension_01\",\"value\":\"new_user_tag\"}\n"
            "{\"event\":\"start\"}\n");
}

TEST(UIRotate, ALabelInFrontOfAnUnrolledCameraTakesItsOrientation) {
  const engine::vec3 angles[] = {{0, 0, 0}, {20, 35, 0}, {-30, 200, 0}, {60, -90, 0}};
  for (engine::vec3 euler : angles) {
    SCOPED_TRACE(std::to_string(euler.x) + ", " + std::to_string(euler.y));
    engine::World world;
    game::ResetAllStatics();
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({3, 2, -1});
    cameraObject->transform().SetEulerAngles(euler);
    cameraObject->AddComponent<engine::Camera>();
    engine::Transform& camera = cameraObject->transform();

    engine::GameObject* label = world.CreateObject("Label");
    // Six units straight ahead, the direction from camera to label equals the camera's forward, so
    // facing along it without roll gives the camera's own rotation. The label starts at other
    // angles, with a roll of 40, so one left unturned would fail.
    label->transform().SetPosition(camera.position() + camera.forward() * 6.0f);
    label->transform().SetEulerAngles({10, 80, 40});
    label->AddComponent<game::UIRotate>();
    world.Step(1.0f / 60.0f);
    EXPECT_LT(engine::math::Angle(label->transform().rotation(), camera.rotation()), 0.05f);
  }
}

TEST(UIRotate, ALabelBesideTheCameraTurnsItsFrontToIt) {
  engine::World world;
  game::ResetAllStatics();
  engine::GameObject* cameraObject = world.CreateObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<engine::Camera>();
  engine::GameObject* label = world.CreateObject("Label");
  label->transform().SetPosition({4, 0, 4});
  label->AddComponent<game::UIRotate>();
  world.Step(1.0f / 60.0f);
  engine::vec3 forward = label->transform().forward();
  // The camera is at the origin, so the direction to the label is (4, 0, 4) divided by its length
  // 5.657, or 0.7071 on x and z. Forward points away from the camera: the label's front is its
  // backward side.
  EXPECT_NEAR(forward.x, 0.7071f, 1e-3f);
  EXPECT_NEAR(forward.z, 0.7071f, 1e-3f);
  EXPECT_NEAR(label->transform().up().y, 1.0f, 1e-3f);
}

// The label turns again exactly when the camera or the label moved; otherwise it is left alone, so
// its pose is not marked as changed.
TEST(UIRotate, TurnsAgainOnlyAfterTheCameraOrTheLabelMoved) {
  struct Move {
    const char* name;
    std::function<void(engine::Transform& camera, engine::Transform& holder, engine::Transform& label)> move;
    bool turns;
  };
  // Moving the holder changes no local value of the label, so that row needs the world position to
  // be watched; the last row changes just the label's rotation.
  const Move moves[] = {
      {"nothing", [](auto&, auto&, auto&) {}, false},
      {"camera moved", [](auto& camera, auto&, auto&) { camera.SetPosition({-4, 1, 0}); }, true},
      {"label moved", [](auto&, auto&, auto& label) { label.SetLocalPosition({0, 0, -4}); }, true},
      {"label's parent moved", [](auto&, auto& holder, auto&) { holder.SetPosition({2, 0, 6}); }, true},
      {"label turned away", [](auto&, auto&, auto& label) { label.SetLocalEulerAngles({0, 90, 0}); }, true},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    engine::World world;
    game::ResetAllStatics();
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* holder = world.CreateObject("Holder");
    holder->transform().SetPosition({4, 0, 4});
    engine::GameObject* label = world.CreateObject("Label", &holder->transform());
    label->AddComponent<game::UIRotate>();
    world.Step(1.0f / 60.0f);
    const std::uint64_t turned = label->transform().poseVersion();
    m.move(cameraObject->transform(), holder->transform(), label->transform());
    // Read after the move because the move itself can change the version; comparing with this
    // value leaves the step as the sole cause of a difference.
    const std::uint64_t moved = label->transform().poseVersion();
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(label->transform().poseVersion() != moved, m.turns);
    if (!m.turns) {
      EXPECT_EQ(label->transform().poseVersion(), turned);
    }
    // Wherever the two stand now, the label's front faces the camera.
    engine::vec3 toCamera = glm::normalize(cameraObject->transform().position() - label->transform().position());
    // Opposite unit vectors add up to zero. With the camera at (-4, 1, 0) and the label at (4, 0,
    // 4), toCamera is (-8, 1, -4) / 9, so forward must be about (0.889, -0.111, 0.444).
    EXPECT_LT(glm::length(label->transform().forward() + toCamera), 1e-3f);
  }
}

}  // namespace
}  // namespace shell_test

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "tests/support/temp_dir.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "engine/store/key_value_store.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace shell_test {

// The defaults of the save record, exactly as the file must hold them on a first launch.
extern const char kDefaultSaveFile[];

std::string ReadText(const std::filesystem::path& file);
void WriteText(const std::filesystem::path& file, const std::string& text);
// Kept log lines whose text is exactly `text`.
int CountLines(const engine::Log& log, const std::string& text);

// A whole game started in a fresh World on its own data folder, as the app starts it.
class ShellTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // Builds a new World; `before` may set platform services or files before the game starts.
  void Start(const std::function<void(engine::World&)>& before = {});
  // Quits as the app does (quit calls, store flushed), then starts again on the same data.
  void Restart(const std::function<void(engine::World&)>& before = {});
  // Quits as the app does and drops the world.
  void Stop();

  engine::World& world() { return *world_; }
  engine::KeyValueStore& store();
  engine::RecordingHaptics& haptics();
  int taps() { return static_cast<int>(haptics().played.size()); }

  std::filesystem::path SaveFile() const { return data_.path() / "persistent" / "normal0.json"; }
  std::filesystem::path PrefsFile() const { return data_.path() / "prefs.json"; }
  const std::filesystem::path& DataDir() const { return data_.path(); }

  void StepFrames(int frames);
  // Steps frames until `steps` more physics steps have run.
  void StepFixed(int steps);
  void StepSeconds(float seconds);
  // Holds the key down for one frame.
  void PressKey(engine::Key key);
  // Presses and releases the primary pointer at a screen point (two frames).
  void Click(engine::vec2 screenPoint);
  // The centre of a UI object's image on the screen.
  engine::vec2 ScreenCentre(const engine::GameObject& uiObject);

  engine::Text* CoinLabel();
  engine::Text* LevelLabel();
  engine::GameObject* Hud(const std::string& path);  // under the HUD's canvas, e.g. "SettingPanel/Mark"

 private:
  testing_support::TempDir data_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace shell_test

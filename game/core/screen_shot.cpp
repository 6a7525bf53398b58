/*
 * On a key press, while developer keys are on, freezes the game and saves a screenshot under the
 * data folder. Update polls the key and Capture does the rest in one pass: build the path, create
 * the folder, count its files, request the image and log the outcome. Each failure logs its reason
 * and ends the attempt.
 */
#include "game/core/screen_shot.h"

#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "engine/store/data_paths.h"
#include "game/core/developer_keys.h"

namespace game {

void ScreenShot::Update() {
  if (DeveloperKeys::On(world()) && world().input().GetKeyDown(kKey)) Capture();
}

void ScreenShot::Capture() {
  // The game stays frozen for the shot and afterwards; nothing sets the time scale back.
  world().time().timeScale = 0.0f;

  glm::ivec2 screen = world().device().ScreenSize();
  std::string size = std::to_string(screen.x) + "x" + std::to_string(screen.y);
  const engine::DataPaths* paths = world().GetService<engine::DataPaths>();
  if (!paths) {
    world().log().Error("Screenshot: no data folder to put it in");
    return;
  }
  // Beside the app's data, one folder per product and one subfolder per screen size.
  std::filesystem::path folder = paths->Root() / (std::string(kProductName) + "_Screenshot") / size;
  // A new GUID per shot keeps repeated captures at one size apart, as in 1080x1920_<guid>.png
  // inside the folder 1080x1920.
  std::string fileName = size + "_" + engine::NewGuid() + ".png";

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    world().log().Error("Screenshot: cannot create " + folder.string() + ": " + ec.message());
    return;
  }
  // Counted before the capture, so the new image is not included and the log adds one: three files
  // already there are reported as 4.
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code typeError;
    if (entry.is_regular_file(typeError)) ++count;
  }

  std::filesystem::path file = folder / fileName;
  if (!world().screenshots().Capture(file.string())) {
    world().log().Warning("Screenshot: no frame to capture on this platform; " + fileName + " not written");
    return;
  }
  world().log().Info("***截图成功:" + fileName + "  |***存放路径" + folder.string() + "  |***该尺寸数量" +
                     std::to_string(count + 1));
}

}  // namespace game

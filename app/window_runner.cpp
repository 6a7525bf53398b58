#include "app/window_runner.h"

#include <iostream>
#include <string>

#include "app/autoplay/autoplay_run.h"
#include "app/demo_scene.h"
#include "app/script_player.h"
#include "app/session.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_app.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/ui_layout.h"

namespace app {

int RunWindowed(const Options& options, const std::vector<ScriptCommand>& script) {
  engine::AppConfig config;
  // A bounded or scripted run steps 1/60 s per frame, so it plays as the headless run does; any
  // other run (an autoplayed one too, for a person to watch) plays in real time.
  bool bounded = options.frames || options.seconds || !script.empty();
  if (bounded) config.fixedFrameSeconds = kScriptedFrameSeconds;
  if (options.windowWidth > 0) config.windowSize = {options.windowWidth, options.windowHeight};
  // The autoplayer is the only thumb on the screen; the desktop's pointer would fight it.
  config.pointerInput = !options.autoplay;
  std::string error;
  // The app owns the GL context, so it is made first and outlives the session's world.
  std::unique_ptr<engine::SdlApp> window = engine::SdlApp::Create(config, &error);
  if (!window) {
    std::cerr << "threadline: " << error << "\n"
              << "threadline: no OpenGL 3.3 or OpenGL ES 3.0 context is available here; run with --headless\n";
    return 1;
  }

  Session session(options);
  engine::World& world = session.world();
  window->Attach(world);
  if (!session.Start()) return session.startFailure();
  if (!engine::UiLayout::FindActiveCamera(world)) BuildDemoScene(world);

  long limit = options.frames ? *options.frames : options.seconds ? FramesFor(*options.seconds) : -1;
  bool wasPaused = false;
  auto frame = [&] {
    bool open = window->RunFrame(world);
    // The window already told the components; the store is flushed on each pause change too,
    // as a phone may end the app in the background without a quit.
    if (window->paused() != wasPaused) {
      wasPaused = window->paused();
      if (auto* store = world.GetService<engine::KeyValueStore>()) store->Save();
    }
    return open;
  };
  int code = 0;
  if (options.autoplay) {
    autoplay::PacingReport report = autoplay::RunAutoplay(session, options, limit, frame);
    if (!options.reportFile.empty() && !autoplay::WriteReport(report, options.reportFile)) code = 1;
  } else {
    ScriptPlayer player(session, limit, frame);
    if (!player.Play(script)) return 1;
    if (script.empty() || limit >= 0) player.RunRest();
  }

  if (!session.Quit() && code == 0) code = kExitNotSaved;
  if (!options.screenshotFile.empty()) {
    std::string why;
    if (!window->renderDevice().WritePng(options.screenshotFile, &why)) {
      std::cerr << "threadline: no screenshot: " << why << "\n";
      code = 1;
    }
  }
  if (!options.dumpFile.empty() && !session.WriteDump(options.dumpFile)) code = 1;
  return code;
}

}  // namespace app

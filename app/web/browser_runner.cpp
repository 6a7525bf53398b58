#include "app/web/browser_runner.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "app/session.h"
#include "engine/core/scene_dump.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_app.h"
#include "engine/platform/web/web_page.h"
#include "engine/store/key_value_store.h"

namespace app {

// Lives as long as the page: the browser calls back into it after RunInBrowser has returned.
struct BrowserGame {
  std::unique_ptr<engine::SdlApp> window;
  std::unique_ptr<Session> session;
  bool hidden = false;
  std::string dump;

  // A browser may drop a page at any moment without an event (a reload, a closed tab), so what the
  // game changed is written (and copied to IndexedDB) at the end of the frame that changed it. The
  // store saves the shop's record with it as one commit, so a reload never keeps the coins' new
  // count without what they paid for.
  void Frame() {
    if (hidden) return;
    engine::World& world = session->world();
    window->RunFrame(world);
    if (auto* store = world.GetService<engine::KeyValueStore>()) store->Save();
  }
};

int RunInBrowser(const Options& options) {
  engine::AppConfig config;
  config.gles = true;
  std::string error;
  auto game = std::make_unique<BrowserGame>();
  game->window = engine::SdlApp::Create(config, &error);
  if (!game->window) {
    engine::web::ShowFailure("This browser cannot run the game: " + error);
    return 1;
  }
  Options web = options;
  if (web.dataDir.empty()) web.dataDir = engine::web::kPersistentRoot;
  game->session = std::make_unique<Session>(web);
  engine::World& world = game->session->world();
  game->window->Attach(world);
  engine::web::AttachPageServices(world);
  if (!game->session->Start()) {
    engine::web::ShowFailure("The game could not start; the console says why.");
    return 1;
  }
  BrowserGame* running = game.release();  // owned by the page from here on
  engine::web::GameReady(running);
  emscripten_set_main_loop_arg([](void* g) { static_cast<BrowserGame*>(g)->Frame(); }, running, 0, 0);
  return 0;
}

}  // namespace app

// Called from the page (engine/platform/web/web_page.js) and its tests with the game it was given.
extern "C" {

// The page went out of sight (tab or page hidden, graphics lost) or came back. Pausing saves, and
// happens here at once: a hidden page gets no more frames.
EMSCRIPTEN_KEEPALIVE void threadline_set_hidden(app::BrowserGame* game, int hidden) {
  if (!game || game->hidden == (hidden != 0)) return;
  game->hidden = hidden != 0;
  game->session->Pause(game->hidden);
}

// The scene as the --dump JSON.
EMSCRIPTEN_KEEPALIVE const char* threadline_dump_scene(app::BrowserGame* game) {
  if (!game) return "";
  game->dump = engine::DumpScene(game->session->world());
  return game->dump.c_str();
}
}

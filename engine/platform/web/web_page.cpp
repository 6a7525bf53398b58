#include "engine/platform/web/web_page.h"

#include <emscripten/emscripten.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/platform/web/web_haptics.h"

namespace engine::web {

namespace {

// clang-format would break the JavaScript in these bodies (`!==` into `!= =`).
// clang-format off
EM_JS(void, PageReady, (void* game), {
  Module.threadlineGameReady(game);
});

EM_JS(void, PageFailure, (const char* message), {
  const text = UTF8ToString(message);
  console.error(text);
  if (Module.threadlinePage) Module.threadlinePage.fail(text);
});
// clang-format on

}  // namespace

void AttachPageServices(World& world) {
  world.SetHaptics(std::make_unique<WebHaptics>());
}

void GameReady(void* game) {
  PageReady(game);
}

void ShowFailure(const std::string& message) {
  PageFailure(message.c_str());
}

}  // namespace engine::web

#pragma once

#include "app/command_line.h"

namespace app {

// The game in a browser page: the window loop handed to the browser's animation frames, saves
// kept in the page's persistent folder. Returns at once; the browser drives every frame after it.
int RunInBrowser(const Options& options);

}  // namespace app

#pragma once

#include <vector>

#include "app/command_line.h"
#include "app/script.h"

namespace app {

// Runs the game in a window until it is closed (or for --frames / --seconds, or to the end of
// --script), then quits, writes --screenshot (the last frame) and --dump. When the game's start
// shows nothing (no camera yet), the demo scene stands in. Returns 1 when no window with a GL
// context can be opened, 0 otherwise.
int RunWindowed(const Options& options, const std::vector<ScriptCommand>& script);

}  // namespace app

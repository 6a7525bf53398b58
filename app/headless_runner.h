#pragma once

#include <vector>

#include "app/command_line.h"
#include "app/script.h"

namespace app {

// Runs the game with no window at a fixed 1/60 s frame, as fast as the CPU allows, then quits
// (components see the quit event and save). Returns the process exit code.
int RunHeadless(const Options& options, const std::vector<ScriptCommand>& script);

}  // namespace app

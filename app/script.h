#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace app {

// One line of an input script.
struct ScriptCommand {
  enum class Kind {
    Frames, Seconds, Press, Move, Release, TouchDown, TouchMove, TouchUp, Key, KeyDown, KeyUp, Pause, Resume, Quit, Dump
  };
  Kind kind;
  long frames = 0;
  double seconds = 0.0;
  engine::vec2 point{0.0f};
  engine::Key key = engine::Key::Unknown;
  int finger = 0;  // touch commands
  std::string file;
  int line = 0;
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // "line N: ..." for the first bad line
};

// Commands, one a line; '#' starts a comment:
//   frames N | seconds S | press X Y | move X Y | release | key K | pause | resume | quit | dump FILE
//   keydown K | keyup K      (K held from keydown to keyup)
//   touch ID down X Y | touch ID move X Y | touch ID up      (ID: a finger, 0 to 9)
ScriptParse ParseScript(const std::string& text);

}  // namespace app

/*
 * Turns script text into a list of commands, one line at a time. Each line loses its comment, is
 * split at white space, and its first word picks the branch that checks the arguments and fills
 * the command. The first bad line ends the parse; commands read before it stay in the result, so a
 * caller has to look at the error before using them.
 */
#include "app/script.h"

#include <sstream>

#include "app/numbers.h"
#include "engine/platform/log.h"

namespace app {

using engine::Printable;

ScriptParse ParseScript(const std::string& text) {
  ScriptParse result;
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    ++lineNo;
    // The cut falls at the first '#' even inside a word: "dump a#b.txt" names the file "a".
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // Blank lines give no command but have already been counted, so an error names the line as an
    // editor shows it.
    if (w.empty()) continue;

    auto fail = [&](const std::string& why) {
      result.error = "line " + std::to_string(lineNo) + ": " + why;
      return result;
    };
    ScriptCommand c{};
    c.line = lineNo;
    const std::string& verb = w[0];
    // The verb itself is in w, so "press 10 20" has three words and an arity of 2.
    auto arity = [&](std::size_t n) { return w.size() == n + 1; };
    if (verb == "frames") {
      c.kind = ScriptCommand::Kind::Frames;
      // The arity test has to come first: it keeps w[1] from being read when the word is absent.
      // Zero frames is accepted and runs nothing.
      if (!arity(1) || !ParseNumber(w[1], c.frames) || c.frames < 0) return fail("frames needs one whole number");
    } else if (verb == "seconds") {
      c.kind = ScriptCommand::Kind::Seconds;
      if (!arity(1) || !ParseSeconds(w[1], c.seconds)) {
        return fail("seconds needs one number from 0 to " + std::to_string(static_cast<long>(kMaxSeconds)));
      }
    } else if (verb == "press" || verb == "move") {
      c.kind = verb == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Move;
      float x = 0;
      float y = 0;
      if (!arity(2) || !ParsePixel(w[1], x) || !ParsePixel(w[2], y)) return fail(verb + " needs X and Y");
      c.point = {x, y};
    } else if (verb == "release" || verb == "pause" || verb == "resume" || verb == "quit") {
      if (!arity(0)) return fail(verb + " takes no arguments");
      c.kind = verb == "release" ? ScriptCommand::Kind::Release
               : verb == "pause" ? ScriptCommand::Kind::Pause
               : verb == "resume" ? ScriptCommand::Kind::Resume
                                  : ScriptCommand::Kind::Quit;
    } else if (verb == "touch") {
      constexpr int kFingers = 10;
      int finger = -1;
      // The size test guards both w[1] and w[2]. The range matches the ten slots ScriptPlayer
      // keeps for fingers, where a larger index would throw.
      if (w.size() < 3 || !ParseNumber(w[1], finger) || finger < 0 || finger >= kFingers) {
        return fail("touch needs a finger 0 to 9 and down, move or up");
      }
      c.finger = finger;
      const std::string& phase = w[2];
      if (phase == "up") {
        c.kind = ScriptCommand::Kind::TouchUp;
        // Finger and phase count as arguments here, so "touch 0 up" has arity 2 and "touch 0 down
        // 5 6" has arity 4.
        if (!arity(2)) return fail("touch up takes no position");
      } else if (phase == "down" || phase == "move") {
        c.kind = phase == "down" ? ScriptCommand::Kind::TouchDown : ScriptCommand::Kind::TouchMove;
        float x = 0;
        float y = 0;
        if (!arity(4) || !ParsePixel(w[3], x) || !ParsePixel(w[4], y)) return fail("touch " + phase + " needs X and Y");
        c.point = {x, y};
      } else {
        return fail("touch needs down, move or up, not '" + Printable(phase, 40) + "'");
      }
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
      c.kind = verb == "key"       ? ScriptCommand::Kind::Key
               : verb == "keydown" ? ScriptCommand::Kind::KeyDown
                                   : ScriptCommand::Kind::KeyUp;
      if (!arity(1)) return fail(verb + " needs one key name");
      // Names are resolved while parsing, so a misspelt key stops the program before any frame has
      // run.
      auto key = engine::KeyFromName(w[1]);
      if (!key) return fail("unknown key '" + Printable(w[1], 40) + "'");
      c.key = *key;
    } else if (verb == "dump") {
      c.kind = ScriptCommand::Kind::Dump;
      if (!arity(1)) return fail("dump needs a file name");
      c.file = w[1];
    } else {
      return fail("unknown command '" + Printable(verb, 40) + "'");
    }
    result.commands.push_back(c);
  }
  return result;
}

}  // namespace app

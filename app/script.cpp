#include "app/script.h"

#include "engine/compat/charconv.h"
#include <sstream>

namespace app {

namespace {

template <class T>
bool Number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::compat::FromChars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

ScriptParse ParseScript(const std::string& text) {
  ScriptParse result;
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    ++lineNo;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;

    auto fail = [&](const std::string& why) {
      result.error = "line " + std::to_string(lineNo) + ": " + why;
      return result;
    };
    ScriptCommand c{};
    c.line = lineNo;
    const std::string& verb = w[0];
    auto arity = [&](std::size_t n) { return w.size() == n + 1; };
    if (verb == "frames") {
      c.kind = ScriptCommand::Kind::Frames;
      if (!arity(1) || !Number(w[1], c.frames) || c.frames < 0) return fail("frames needs one whole number");
    } else if (verb == "seconds") {
      c.kind = ScriptCommand::Kind::Seconds;
      if (!arity(1) || !Number(w[1], c.seconds) || !(c.seconds >= 0)) return fail("seconds needs one number");
    } else if (verb == "press" || verb == "move") {
      c.kind = verb == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Move;
      float x = 0;
      float y = 0;
      if (!arity(2) || !Number(w[1], x) || !Number(w[2], y)) return fail(verb + " needs X and Y");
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
      if (w.size() < 3 || !Number(w[1], finger) || finger < 0 || finger >= kFingers) {
        return fail("touch needs a finger 0 to 9 and down, move or up");
      }
      c.finger = finger;
      const std::string& phase = w[2];
      if (phase == "up") {
        c.kind = ScriptCommand::Kind::TouchUp;
        if (!arity(2)) return fail("touch up takes no position");
      } else if (phase == "down" || phase == "move") {
        c.kind = phase == "down" ? ScriptCommand::Kind::TouchDown : ScriptCommand::Kind::TouchMove;
        float x = 0;
        float y = 0;
        if (!arity(4) || !Number(w[3], x) || !Number(w[4], y)) return fail("touch " + phase + " needs X and Y");
        c.point = {x, y};
      } else {
        return fail("touch needs down, move or up, not '" + phase + "'");
      }
    } else if (verb == "key") {
      c.kind = ScriptCommand::Kind::Key;
      if (!arity(1)) return fail("key needs one key name");
      auto key = engine::KeyFromName(w[1]);
      if (!key) return fail("unknown key '" + w[1] + "'");
      c.key = *key;
    } else if (verb == "dump") {
      c.kind = ScriptCommand::Kind::Dump;
      if (!arity(1)) return fail("dump needs a file name");
      c.file = w[1];
    } else {
      return fail("unknown command '" + verb + "'");
    }
    result.commands.push_back(c);
  }
  return result;
}

}  // namespace app

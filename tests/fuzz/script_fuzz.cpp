// The script parser: any text is a list of commands or one clear error, and every command it
// accepts is safe to run (finite, in-range numbers; a frame count the loop can reach).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/numbers.h"
#include "app/script.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app::ScriptParse parse = app::ParseScript(std::string(reinterpret_cast<const char*>(data), size));
  if (!parse.error.empty()) {
    FUZZ_REQUIRE(parse.error.starts_with("line "));
    for (char c : parse.error) FUZZ_REQUIRE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    return 0;
  }
  using Kind = app::ScriptCommand::Kind;
  for (const app::ScriptCommand& c : parse.commands) {
    switch (c.kind) {
      case Kind::Frames:
        FUZZ_REQUIRE(c.frames >= 0);
        break;
      case Kind::Seconds:
        FUZZ_REQUIRE(c.seconds >= 0.0 && c.seconds <= app::kMaxSeconds);
        FUZZ_REQUIRE(app::FramesFor(c.seconds) >= 0);
        break;
      case Kind::Press:
      case Kind::Move:
        FUZZ_REQUIRE(std::fabs(c.point.x) <= app::kMaxPixels && std::fabs(c.point.y) <= app::kMaxPixels);
        break;
      case Kind::Key:
        FUZZ_REQUIRE(c.key != engine::Key::Unknown);
        break;
      case Kind::Dump:
        FUZZ_REQUIRE(!c.file.empty());
        break;
      default:
        break;
    }
  }
  return 0;
}

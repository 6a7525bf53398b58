// The command line: arguments (the input split at NUL bytes) give options that are safe to run
// or one printable error line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/numbers.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\0') {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    // Printed as it stands: no control byte may reach the terminal.
    for (char c : parsed.error) FUZZ_REQUIRE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    return 0;
  }
  const app::Options& o = parsed.options;
  FUZZ_REQUIRE(!(o.frames && o.seconds));
  if (o.frames) FUZZ_REQUIRE(*o.frames >= 0);
  if (o.seconds) {
    FUZZ_REQUIRE(std::isfinite(*o.seconds) && *o.seconds >= 0.0 && *o.seconds <= app::kMaxSeconds);
    FUZZ_REQUIRE(app::FramesFor(*o.seconds) >= 0);
  }
  return 0;
}

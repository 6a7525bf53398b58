#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_runner.h"
#include "app/script.h"

#if defined(THREADLINE_BROWSER_PAGE)
#include "app/web/browser_runner.h"
#elif __has_include("app/window_runner.h")
#include "app/window_runner.h"
#define THREADLINE_HAS_WINDOW 1
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "threadline: " << parsed.error << "\n" << app::Usage();
    return 2;
  }
  const app::Options& options = parsed.options;
  if (options.help) {
    std::cout << app::Usage();
    return 0;
  }

  std::vector<app::ScriptCommand> script;
  if (!options.scriptFile.empty()) {
    std::ifstream in(options.scriptFile);
    if (!in) {
      std::cerr << "threadline: cannot read script '" << options.scriptFile << "'\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    app::ScriptParse parse = app::ParseScript(text.str());
    if (!parse.error.empty()) {
      std::cerr << "threadline: " << options.scriptFile << ": " << parse.error << "\n";
      return 2;
    }
    script = std::move(parse.commands);
  }

  if (options.headless) return app::RunHeadless(options, script);
#if defined(THREADLINE_BROWSER_PAGE)
  return app::RunInBrowser(options);
#elif defined(THREADLINE_HAS_WINDOW)
  return app::RunWindowed(options, script);
#else
  std::cerr << "threadline: this build has no window; run with --headless\n";
  return 1;
#endif
}

#include "app/headless_runner.h"

#include <cmath>
#include <fstream>
#include <iostream>

#include "app/session.h"
#include "engine/core/scene_dump.h"
#include "engine/core/world.h"

namespace app {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr long kDefaultFrames = 600;  // with neither a limit nor a script: ten seconds

long FramesFor(double seconds) { return static_cast<long>(std::ceil(seconds / kFrameTime - 1e-6)); }

}  // namespace

int RunHeadless(const Options& options, const std::vector<ScriptCommand>& script) {
  Session session(options);
  if (!session.Start()) return 1;
  engine::World& world = session.world();

  long limit = options.frames ? *options.frames
               : options.seconds ? FramesFor(*options.seconds)
               : script.empty() ? kDefaultFrames
                                : -1;
  long ran = 0;
  std::vector<engine::Key> keysToRelease;
  engine::vec2 pointer{0.0f};

  auto budgetLeft = [&] { return (limit < 0 || ran < limit) && !world.quitRequested(); };
  auto frame = [&] {
    world.Step(kFrameTime);
    ++ran;
    // A scripted key is down for exactly one frame.
    for (engine::Key k : keysToRelease) world.input().QueueKeyUp(k);
    keysToRelease.clear();
  };
  auto run = [&](long frames) {
    for (long i = 0; i < frames && budgetLeft(); ++i) frame();
  };

  for (const ScriptCommand& c : script) {
    if (!budgetLeft()) break;
    using K = ScriptCommand::Kind;
    switch (c.kind) {
      case K::Frames: run(c.frames); break;
      case K::Seconds: run(FramesFor(c.seconds)); break;
      case K::Press:
        pointer = c.point;
        world.input().QueueMouseDown(0, pointer);
        break;
      case K::Move:
        pointer = c.point;
        world.input().QueueMouseMove(pointer);
        break;
      case K::Release: world.input().QueueMouseUp(0, pointer); break;
      case K::Key:
        world.input().QueueKeyDown(c.key);
        keysToRelease.push_back(c.key);
        break;
      case K::Pause: session.Pause(true); break;
      case K::Resume: session.Pause(false); break;
      case K::Quit: world.RequestQuit(); break;
      case K::Dump:
        if (!session.WriteDump(c.file)) return 1;
        break;
    }
  }
  // Without a script limit, the remaining frames of --frames/--seconds still run.
  if (limit >= 0) run(limit - ran);

  session.Quit();
  if (!options.dumpFile.empty() && !session.WriteDump(options.dumpFile)) return 1;
  return 0;
}

}  // namespace app

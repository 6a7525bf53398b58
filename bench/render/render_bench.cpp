// Frame times of the renderer in a 540 x 960 window on whatever GL the machine has. For the
// numbers that matter run it on Mesa's software renderer with two threads, as a two-core phone
// would: LP_NUM_THREADS=2 SDL_VIDEODRIVER=offscreen bench_render (bench/run.sh runs it so under Xvfb).
//
// Boxes:     500 and 2000 boxes beside an empty frame measured in the same process.
// ShopWalk:  a stand-in for the finished shop (several hundred parts, 49 price labels, a HUD),
//            seen through the level's camera along a walk through the whole shop.
// Level1Walk: the production test level, walked with the joystick.
// FinishedShopWalk: the real finished shop (bench/shop/finished_shop.h), walked the same way.
// FinishedShopPhoneWalk: the same in a phone's full 1080 x 1920 window; run it with one llvmpipe
//           thread (LP_NUM_THREADS=1) under Xvfb with a screen that size, as bench/run.sh does.
//
// frame_ms: a whole frame: the world's step with the renderer's LateFrame, showing the frame and
//           waiting for the GPU (llvmpipe's threads) to finish.
// x_60fps:  frame_ms over a 60 Hz frame (16.7 ms); below 1 keeps 60 frames per second.
// work_ms:  CPU time of all the process's threads over the frame (llvmpipe's included); steadier
//           than frame_ms on a busy machine.
// draws:    GL draw calls of the last frame (draws_max: of the walk's busiest frame); instances: meshes
//           drawn after culling; ui_tris: UI
//           triangles.
// walked_m: how far the player walked in one round of the walk (world units).
// The walks run three times; compare medians.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>
#include <string>

#include "bench/render/shop_scene.h"
#include "bench/shop/finished_shop.h"
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/sdl/sdl_app.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "game/game_start.h"

namespace {

using engine::vec2;
using engine::vec3;
using engine::vec4;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kWarmFrames = 30;
constexpr int kBaselineFrames = 120;

struct FrameTimes {
  double cpuMs = 0.0;
  double totalMs = 0.0;
  double workMs = 0.0;
};

// CPU time of every thread of the process: on a machine shared with other jobs it moves far less
// than wall time, so it is the figure to compare two builds by.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One window and one world; frames are timed one by one and the device is drained after each,
// so frames do not overlap.
class WindowBench {
 public:
  explicit WindowBench(glm::ivec2 windowSize = engine::AppConfig().windowSize) {
    engine::AppConfig config;
    config.windowSize = windowSize;
    config.vsync = false;
    config.hidden = true;
    config.fixedFrameSeconds = kFrame;
    std::string error;
    app_ = engine::SdlApp::Create(config, &error);
    if (!app_) {
      std::cerr << "bench_render: " << error << "\n";
      return;
    }
    world_ = std::make_unique<engine::World>();
    world_->log().SetEchoLevel(static_cast<int>(engine::LogLevel::Error) + 1);
    app_->Attach(*world_);
  }
  ~WindowBench() {
    world_.reset();  // before the app, whose device the renderer uses
    game::ResetAllStatics();
  }

  FrameTimes Frame() {
    double work = ProcessCpuMs();
    auto start = Clock::now();
    world_->Step(kFrame);
    auto stepped = Clock::now();
    app_->renderDevice().Present(app_->drawableSize());
    app_->renderDevice().Finish();
    auto done = Clock::now();
    return {std::chrono::duration<double, std::milli>(stepped - start).count(),
            std::chrono::duration<double, std::milli>(done - start).count(), ProcessCpuMs() - work};
  }

  FrameTimes Average(int frames) {
    FrameTimes sum;
    for (int i = 0; i < frames; ++i) {
      FrameTimes t = Frame();
      sum.cpuMs += t.cpuMs;
      sum.totalMs += t.totalMs;
      sum.workMs += t.workMs;
    }
    return {sum.cpuMs / frames, sum.totalMs / frames, sum.workMs / frames};
  }

  bool ok() const { return world_ != nullptr; }
  engine::World& world() { return *world_; }
  const engine::RenderStats& stats() { return world_->GetSystem<engine::Renderer>()->lastStats(); }
  vec2 screen() { return vec2(app_->drawableSize()); }

 private:
  std::unique_ptr<engine::SdlApp> app_;
  std::unique_ptr<engine::World> world_;
};

void Report(benchmark::State& state, WindowBench& bench, const FrameTimes& sum) {
  double n = static_cast<double>(state.iterations());
  const engine::RenderStats& stats = bench.stats();
  state.counters["instances"] = stats.meshInstances;
  state.counters["draws"] = stats.drawCalls;
  state.counters["ui_tris"] = stats.uiTriangles;
  state.counters["cpu_ms"] = sum.cpuMs / n;
  state.counters["frame_ms"] = sum.totalMs / n;
  state.counters["x_60fps"] = sum.totalMs / n / kFrameBudgetMs;
  state.counters["work_ms"] = sum.workMs / n;
}

void RunBoxes(benchmark::State& state) {
  WindowBench bench;
  if (!bench.ok()) {
    state.SkipWithError("no GL context");
    return;
  }
  engine::World& world = bench.world();
  engine::GameObject* camera = world.CreateObject("Camera");
  camera->transform().SetPosition({0.0f, 30.0f, -30.0f});
  camera->transform().LookAt({0.0f, 0.0f, 2.0f});
  camera->AddComponent<engine::Camera>();
  // A grid that fills the view: every box is on screen.
  engine::GameObject* boxes = world.CreateObject("Boxes");
  auto count = static_cast<int>(state.range(0));
  int columns = static_cast<int>(std::ceil(std::sqrt(count * 1.2)));
  for (int i = 0; i < count; ++i) {
    engine::GameObject* box = world.CreateObject("Box", &boxes->transform());
    float x = static_cast<float>(i % columns) - static_cast<float>(columns) * 0.5f;
    float z = static_cast<float>(i / columns) - static_cast<float>(count / columns) * 0.5f;
    float spacing = 36.0f / static_cast<float>(columns);
    box->transform().SetPosition({x * spacing, 0.3f, z * spacing});
    box->transform().SetEulerAngles({0.0f, static_cast<float>(i * 37 % 90), 0.0f});
    float hue = static_cast<float>(i % 7) / 7.0f;
    auto* r =
        box->AddComponent<engine::MeshRenderer>(engine::MeshKind::Box, vec4(0.4f + 0.6f * hue, 0.3f, 1.0f - hue, 1.0f));
    r->size = vec3(spacing * 0.6f);
  }

  boxes->SetActive(false);
  bench.Average(kWarmFrames);
  FrameTimes empty = bench.Average(kBaselineFrames);
  boxes->SetActive(true);
  bench.Average(kWarmFrames);
  FrameTimes sum;
  for (auto _ : state) {
    FrameTimes t = bench.Frame();
    sum.cpuMs += t.cpuMs;
    sum.totalMs += t.totalMs;
    sum.workMs += t.workMs;
  }
  Report(state, bench, sum);
  double n = static_cast<double>(state.iterations());
  state.counters["empty_frame_ms"] = empty.totalMs;
  state.counters["x_empty"] = sum.totalMs / n / empty.totalMs;
}

BENCHMARK(RunBoxes)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Building the HUD's font atlas at start-up (no GL: the rasterising alone).
void FontAtlasLoad(benchmark::State& state) {
  const engine::RenderDeviceOptions options;
  for (auto _ : state) {
    std::string error;
    auto atlas = engine::FontAtlas::Load(options.fontPath, options.fontPixelHeight, &error);
    if (!atlas) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["atlas_side"] = atlas->width();
  }
}
BENCHMARK(FontAtlasLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

constexpr int kWalkFrames = 600;  // ten seconds once round the shop

void RunShopWalk(benchmark::State& state) {
  WindowBench bench;
  if (!bench.ok()) {
    state.SkipWithError("no GL context");
    return;
  }
  bench_render::ShopScene shop(bench.world());
  bench.Average(kWarmFrames);
  FrameTimes sum;
  int frame = 0;
  for (auto _ : state) {
    shop.WalkTo(static_cast<float>(frame++ % kWalkFrames) / kWalkFrames);
    FrameTimes t = bench.Frame();
    sum.cpuMs += t.cpuMs;
    sum.totalMs += t.totalMs;
    sum.workMs += t.workMs;
  }
  Report(state, bench, sum);
  state.counters["renderers"] = shop.meshRenderers();
}

BENCHMARK(RunShopWalk)->Iterations(kWalkFrames)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The joystick is held this far from where the thumb went down (screen pixels): a full-speed walk.
constexpr float kThumb = 22.0f;

// One straight stretch of a walk: the joystick held in `direction` (screen axes) for `frames`.
struct Leg {
  vec2 direction;
  int frames;
};

// Up, right, down and left for a quarter of kWalkFrames each: a square walk.
constexpr Leg kSquareWalk[] = {
    {{0, 1}, kWalkFrames / 4}, {{1, 0}, kWalkFrames / 4}, {{0, -1}, kWalkFrames / 4}, {{-1, 0}, kWalkFrames / 4}};

// Walks the legs in turn with the joystick, one frame an iteration, round again when done.
// Reports the frame times and the largest draw count of any frame of the walk.
void Walk(benchmark::State& state, WindowBench& bench, std::span<const Leg> legs) {
  int total = 0;
  for (const Leg& leg : legs) total += leg.frames;
  const vec2 anchor{bench.screen().x * 0.5f, bench.screen().y * 0.2f};
  engine::Input& input = bench.world().input();
  input.QueueMouseDown(0, anchor);
  // How far the player got, so a walk stuck against a wall shows.
  engine::Ref<engine::GameObject> player = bench.world().Find("Player");
  vec3 last = player ? player->transform().position() : vec3(0.0f);
  double walked = 0.0;
  FrameTimes sum;
  int frame = 0;
  int mostDraws = 0;
  for (auto _ : state) {
    int at = frame++ % total;
    std::size_t leg = 0;
    while (at >= legs[leg].frames) at -= legs[leg++].frames;
    input.QueueMouseMove(anchor + legs[leg].direction * kThumb);
    FrameTimes t = bench.Frame();
    sum.cpuMs += t.cpuMs;
    sum.totalMs += t.totalMs;
    sum.workMs += t.workMs;
    mostDraws = std::max(mostDraws, static_cast<int>(bench.stats().drawCalls));
    if (player) {
      walked += glm::length(player->transform().position() - last);
      last = player->transform().position();
    }
  }
  input.QueueMouseUp(0, anchor);
  Report(state, bench, sum);
  state.counters["draws_max"] = mostDraws;
  state.counters["walked_m"] = walked / static_cast<double>(state.iterations()) * total;
}

void RunLevel1Walk(benchmark::State& state) {
  WindowBench bench;
  if (!bench.ok()) {
    state.SkipWithError("no GL context");
    return;
  }
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("bench_render_" + std::to_string(::getpid()));
  if (!game::StartGame(bench.world(),
                       game::GameSetup{.dataDir = data.string(), .levelTemplate = "ProductionTestLevel"})) {
    state.SkipWithError("the game did not start");
    return;
  }
  bench.Average(kWarmFrames);
  // Up the wool line, across to the desks, down and back.
  Walk(state, bench, kSquareWalk);
  std::filesystem::remove_all(data);
}

BENCHMARK(RunLevel1Walk)->Iterations(kWalkFrames)->Repetitions(3)->Unit(benchmark::kMillisecond);

// From the player's start by the first desk: up through the shelves, the workshop and the farm, the
// length of the hall to the east, back down and home along the shelves (16 world units a second).
constexpr Leg kShopWalk[] = {{{0, 1}, 150}, {{1, 0}, 360}, {{0, -1}, 150}, {{-1, 0}, 360}};
constexpr int kShopWalkFrames = 1020;

// The real finished shop (every pad but the next-level one paid, its customers and staff at work),
// walked with the joystick from the player's start through the stations.
void FinishedShopWalk(benchmark::State& state, glm::ivec2 windowSize) {
  WindowBench bench(windowSize);
  if (!bench.ok()) {
    state.SkipWithError("no GL context");
    return;
  }
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("bench_render_shop_" + std::to_string(::getpid()));
  std::string why;
  if (!bench::StartFinishedShop(bench.world(), data.string(), 2.0f, why)) {
    state.SkipWithError(why.c_str());
    std::filesystem::remove_all(data);
    return;
  }
  bench.Average(kWarmFrames);
  Walk(state, bench, kShopWalk);
  const bench::ShopCensus census = bench::CountShop();
  state.counters["customers"] = census.customers;
  state.counters["staff"] = census.staff;
  std::filesystem::remove_all(data);
}

void RunFinishedShopWalk(benchmark::State& state) { FinishedShopWalk(state, engine::AppConfig().windowSize); }
void RunFinishedShopPhoneWalk(benchmark::State& state) { FinishedShopWalk(state, {1080, 1920}); }

BENCHMARK(RunFinishedShopWalk)->Iterations(kShopWalkFrames)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RunFinishedShopPhoneWalk)->Iterations(kShopWalkFrames)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

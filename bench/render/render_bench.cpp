// Frame time of the renderer with 500 and 2000 visible boxes, beside an empty frame (the camera
// and nothing to draw) measured in the same process. Run it under Xvfb for Mesa's software
// renderer: xvfb-run -a -s "-screen 0 1080x1920x24" bench_render.
//
// cpu_ms:   the world's frame with the renderer's LateFrame (gathering, sorting, GL calls).
// total_ms: that plus showing the frame and waiting for the GPU (llvmpipe's threads) to finish.
// *_x_empty: each figure over the empty frame's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_app.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace {

using engine::vec3;
using engine::vec4;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 30;
constexpr int kBaselineFrames = 120;

struct FrameTimes {
  double cpuMs = 0.0;
  double totalMs = 0.0;
};

class BoxScene {
 public:
  explicit BoxScene(int boxes) {
    engine::AppConfig config;
    config.vsync = false;
    config.fixedFrameSeconds = kFrame;
    std::string error;
    app_ = engine::SdlApp::Create(config, &error);
    if (!app_) {
      std::cerr << "bench_render: " << error << "\n";
      return;
    }
    world_ = std::make_unique<engine::World>();
    app_->Attach(*world_);
    engine::GameObject* camera = world_->CreateObject("Camera");
    camera->transform().SetPosition({0.0f, 30.0f, -30.0f});
    camera->transform().LookAt({0.0f, 0.0f, 2.0f});
    camera->AddComponent<engine::Camera>();

    // A grid that fills the view: every box is on screen.
    boxes_ = world_->CreateObject("Boxes");
    int columns = static_cast<int>(std::ceil(std::sqrt(boxes * 1.2)));
    for (int i = 0; i < boxes; ++i) {
      engine::GameObject* box = world_->CreateObject("Box", &boxes_->transform());
      float x = static_cast<float>(i % columns) - static_cast<float>(columns) * 0.5f;
      float z = static_cast<float>(i / columns) - static_cast<float>(boxes / columns) * 0.5f;
      float spacing = 36.0f / static_cast<float>(columns);
      box->transform().SetPosition({x * spacing, 0.3f, z * spacing});
      box->transform().SetEulerAngles({0.0f, static_cast<float>(i * 37 % 90), 0.0f});
      float hue = static_cast<float>(i % 7) / 7.0f;
      auto* r = box->AddComponent<engine::MeshRenderer>(engine::MeshKind::Box, vec4(0.4f + 0.6f * hue, 0.3f, 1.0f - hue, 1.0f));
      r->size = vec3(spacing * 0.6f);
    }
  }

  // World frames are timed one by one; the device is drained after each so frames do not overlap.
  FrameTimes Frame() {
    auto start = Clock::now();
    world_->Step(kFrame);
    auto stepped = Clock::now();
    app_->renderDevice().Present(app_->drawableSize());
    app_->renderDevice().Finish();
    auto done = Clock::now();
    return {std::chrono::duration<double, std::milli>(stepped - start).count(),
            std::chrono::duration<double, std::milli>(done - start).count()};
  }

  FrameTimes Average(int frames) {
    FrameTimes sum;
    for (int i = 0; i < frames; ++i) {
      FrameTimes t = Frame();
      sum.cpuMs += t.cpuMs;
      sum.totalMs += t.totalMs;
    }
    return {sum.cpuMs / frames, sum.totalMs / frames};
  }

  bool ok() const { return world_ != nullptr; }
  void ShowBoxes(bool shown) { boxes_->SetActive(shown); }
  const engine::RenderStats& stats() { return world_->GetSystem<engine::Renderer>()->lastStats(); }

  ~BoxScene() { world_.reset(); }  // before the app, whose device the renderer uses

 private:
  std::unique_ptr<engine::SdlApp> app_;
  std::unique_ptr<engine::World> world_;
  engine::GameObject* boxes_ = nullptr;
};

void RunBoxes(benchmark::State& state) {
  BoxScene scene(static_cast<int>(state.range(0)));
  if (!scene.ok()) {
    state.SkipWithError("no GL context (run under xvfb-run)");
    return;
  }
  scene.ShowBoxes(false);
  scene.Average(kWarmFrames);
  FrameTimes empty = scene.Average(kBaselineFrames);
  scene.ShowBoxes(true);
  scene.Average(kWarmFrames);

  FrameTimes sum;
  for (auto _ : state) {
    FrameTimes t = scene.Frame();
    sum.cpuMs += t.cpuMs;
    sum.totalMs += t.totalMs;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["drawn"] = scene.stats().meshInstances;
  state.counters["batches"] = scene.stats().batches;
  state.counters["cpu_ms"] = sum.cpuMs / n;
  state.counters["total_ms"] = sum.totalMs / n;
  state.counters["empty_cpu_ms"] = empty.cpuMs;
  state.counters["empty_total_ms"] = empty.totalMs;
  state.counters["cpu_x_empty"] = sum.cpuMs / n / empty.cpuMs;
  state.counters["total_x_empty"] = sum.totalMs / n / empty.totalMs;
}

BENCHMARK(RunBoxes)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

// Navigation costs: the navmesh build at level load, one fixed step of a walking crowd, and a desk
// carved in and out at run time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_system.h"

namespace {

using engine::vec3;

constexpr float kStep = 0.02f;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kWalkers = 30;

engine::NavObstacle* AddBox(engine::World& world, vec3 at, vec3 size) {
  engine::GameObject* o = world.CreateObject("box");
  o->transform().SetPosition(at);
  auto* box = o->AddComponent<engine::NavObstacle>();
  box->center = vec3(0.0f, size.y * 0.5f, 0.0f);
  box->size = size;
  return box;
}

// A 200 x 200 floor with a shop's worth of furniture: desks, shelves and a long counter.
void BuildLevel(engine::World& world) {
  engine::GameObject* floor = world.CreateObject("floor");
  floor->AddComponent<engine::NavSurface>()->size = vec3(200.0f, 0.0f, 200.0f);
  for (int i = 0; i < 12; ++i) {
    AddBox(world, vec3(-60.0f + 10.0f * static_cast<float>(i), 0.0f, -20.0f), vec3(4.0f, 1.0f, 2.0f));
  }
  for (int i = 0; i < 4; ++i)
    AddBox(world, vec3(-45.0f + 30.0f * static_cast<float>(i), 0.0f, 20.0f), vec3(10.0f, 2.0f, 1.0f));
  AddBox(world, vec3(0.0f, 0.0f, 50.0f), vec3(60.0f, 1.0f, 2.0f));
}

// Full build (Recast rasterisation of every tile, layers, Detour tiles, obstacles carved).
// Arguments: cell size in hundredths of a unit (25 is the game's setting) and build threads
// (0: one per core, as the game runs it; 1: a single thread, as on a platform without threads).
void BM_NavMeshBuild200x200(benchmark::State& state) {
  engine::World world;
  BuildLevel(world);
  engine::NavSystem& nav = engine::NavSystem::Of(world);
  engine::NavSettings settings;
  settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
  settings.buildThreads = static_cast<int>(state.range(1));
  nav.SetSettings(settings);
  for (auto _ : state) {
    bool ok = nav.Build();
    benchmark::DoNotOptimize(ok);
  }
  state.counters["tiles"] = nav.tileCount();
}
BENCHMARK(BM_NavMeshBuild200x200)
    ->ArgNames({"cell", "threads"})
    ->Args({25, 0})
    ->Args({25, 1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond);

// One frame holding one fixed step with 30 agents walking between shop stations; an agent that
// arrives is sent on at once, as the game's characters are.
void BM_CrowdStep30Walking(benchmark::State& state) {
  engine::World world;
  BuildLevel(world);
  engine::NavSystem& nav = engine::NavSystem::Of(world);
  nav.Build();
  std::vector<vec3> stations;
  for (int i = 0; i < 16; ++i) {
    stations.emplace_back(-70.0f + 9.0f * static_cast<float>(i), 0.0f, (i % 2 == 0) ? -35.0f : 35.0f);
  }
  std::vector<engine::NavAgent*> agents;
  for (int i = 0; i < kWalkers; ++i) {
    engine::GameObject* o = world.CreateObject("walker");
    o->transform().SetPosition(vec3(-30.0f + 2.0f * static_cast<float>(i), 0.0f, 0.0f));
    auto* agent = o->AddComponent<engine::NavAgent>();
    agent->speed = 4.5f;
    agent->stoppingDistance = 1.75f;
    agents.push_back(agent);
  }
  std::size_t next = 0;
  auto sendOn = [&](engine::NavAgent& a) {
    a.SetDestination(stations[next % stations.size()]);
    next += 7;
  };
  for (auto* a : agents) sendOn(*a);
  for (int i = 0; i < 50; ++i) world.Step(kStep);  // paths planned, everyone under way

  long arrivals = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    world.Step(kStep);
    for (auto* a : agents) {
      if (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance) {
        sendOn(*a);
        ++arrivals;
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double perStep = seconds / static_cast<double>(state.iterations());
  state.counters["us_per_step"] = perStep * 1e6;
  state.counters["pct_of_60Hz_frame"] = perStep / kFrameSeconds * 100.0;
  state.counters["arrivals"] = static_cast<double>(arrivals);
}
BENCHMARK(BM_CrowdStep30Walking)->Unit(benchmark::kMicrosecond);

// A desk built by an unlock pad: enabled, carved once it settles, then taken away again.
void BM_CarveDeskInAndOut(benchmark::State& state) {
  engine::World world;
  BuildLevel(world);
  engine::NavSystem& nav = engine::NavSystem::Of(world);
  nav.Build();
  engine::NavObstacle* desk = AddBox(world, vec3(7.0f, 0.0f, 7.0f), vec3(4.0f, 1.0f, 2.0f));
  for (auto _ : state) {
    desk->gameObject().SetActive(true);
    for (int i = 0; i <= engine::NavSystem::kSettleSteps; ++i) world.Step(kStep);
    desk->gameObject().SetActive(false);
    world.Step(kStep);
  }
}
BENCHMARK(BM_CarveDeskInAndOut)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

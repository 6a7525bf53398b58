// One fixed step of a busy shop floor: 200 colliders, 40 of them triggers, 30 of them moving.
// Prints the microseconds per step and that time as a share of a 60 Hz frame (16.67 ms), next to
// the same scene with no colliders at all and the same floor with the walkers standing still (the
// trigger pairs of the last step stand, and nothing is worked out again), run in the same process.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using engine::vec3;

constexpr float kStep = 0.02f;
constexpr double kFrameMicros = 1e6 / 60.0;
constexpr int kStations = 40;      // each with a trigger zone on the floor
constexpr int kStaticBoxes = 119;  // desks, shelves, walls; plus the floor makes 120 static solids
constexpr int kResting = 10;       // dropped notes lying on the floor
constexpr int kWalkers = 30;       // kinematic characters, the moving ones

vec3 StationPosition(int i) {
  return {static_cast<float>(i % 8) * 7.0f - 24.5f, 0, static_cast<float>(i / 8) * 9.0f - 18.0f};
}

// Walks a circle through its station's zone, as a customer wanders between shelves.
class Walker : public engine::Component {
 public:
  vec3 centre{0.0f};
  float phase = 0.0f;
  bool walking = true;

  void Place() {
    float t = static_cast<float>(world().time().fixedTime) * 0.5f + phase;
    transform().SetPosition(centre + vec3{std::cos(t) * 2.0f, 1.0f, std::sin(t) * 2.0f});
  }

 protected:
  void FixedUpdate() override {
    if (walking) Place();
  }
};

class Counter : public engine::Component {
 public:
  long events = 0;

 protected:
  void OnTriggerEnter(engine::Collider&) override { ++events; }
  void OnTriggerStay(engine::Collider&) override { ++events; }
  void OnTriggerExit(engine::Collider&) override { ++events; }
};

void BuildShop(engine::World& world, bool withPhysics, bool walking) {
  auto box = [&](engine::GameObject* o, vec3 size, bool trigger) {
    if (!withPhysics) return;
    auto* b = o->AddComponent<engine::BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
  };
  engine::GameObject* floor = world.CreateObject("Floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  box(floor, {80, 1, 80}, false);
  for (int i = 0; i < kStations; ++i) {
    engine::GameObject* zone = world.CreateObject("Zone" + std::to_string(i));
    zone->transform().SetPosition(StationPosition(i) + vec3{0, 0.4f, 0});
    box(zone, {3, 1, 3}, true);
    zone->AddComponent<Counter>();
  }
  for (int i = 0; i < kStaticBoxes; ++i) {
    engine::GameObject* desk = world.CreateObject("Desk" + std::to_string(i));
    vec3 p = StationPosition(i % kStations) + vec3{static_cast<float>(i / kStations) * 1.5f - 1.5f, 0.5f, 3.6f};
    desk->transform().SetPosition(p);
    box(desk, {1.2f, 1, 0.8f}, false);
  }
  for (int i = 0; i < kResting; ++i) {
    engine::GameObject* note = world.CreateObject("Note" + std::to_string(i));
    note->transform().SetPosition(StationPosition(i * 3) + vec3{2.0f, 0.025f, -2.0f});
    box(note, {0.1f, 0.05f, 0.2f}, false);
    if (withPhysics) note->AddComponent<engine::Rigidbody>();
  }
  for (int i = 0; i < kWalkers; ++i) {
    engine::GameObject* walker = world.CreateObject("Walker" + std::to_string(i));
    auto* w = walker->AddComponent<Walker>();
    w->centre = StationPosition(i);
    w->phase = static_cast<float>(i) * 0.7f;
    w->walking = walking;
    w->Place();
    if (!withPhysics) continue;
    auto* capsule = walker->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 2.0f;
    walker->AddComponent<engine::Rigidbody>()->isKinematic = true;
  }
}

void RunSteps(benchmark::State& state, bool withPhysics, bool walking = true) {
  engine::World world;
  BuildShop(world, withPhysics, walking);
  for (int i = 0; i < 150; ++i) world.Step(kStep);  // notes settle and fall asleep, pairs form
  double micros = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    world.Step(kStep);  // exactly one fixed step per frame at this delta
    micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  double perStep = micros / static_cast<double>(state.iterations());
  state.counters["us_per_step"] = perStep;
  state.counters["frame_share_pct"] = 100.0 * perStep / kFrameMicros;
  if (withPhysics) {
    state.counters["touching_pairs"] = static_cast<double>(engine::PhysicsWorld::Of(world).touchingPairCount());
  }
}

void BM_ShopStep_200Colliders(benchmark::State& state) {
  RunSteps(state, true);
}
void BM_ShopStep_NoColliders(benchmark::State& state) {
  RunSteps(state, false);
}
void BM_ShopStep_200Colliders_Standing(benchmark::State& state) {
  RunSteps(state, true, false);
}

BENCHMARK(BM_ShopStep_NoColliders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopStep_200Colliders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopStep_200Colliders_Standing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_system.h"

// A world with floors, boxes and agents placed by hand, stepped one fixed step per frame.
namespace nav_scene {

constexpr float kStep = 0.02f;

struct Scene {
  engine::World world;

  engine::NavSystem& nav() { return engine::NavSystem::Of(world); }

  // A flat floor of `width` x `depth` centred at `center`.
  engine::NavSurface* Floor(engine::vec3 center, float width, float depth) {
    auto* surface = world.CreateObject("floor")->AddComponent<engine::NavSurface>();
    surface->transform().SetPosition(center);
    surface->size = engine::vec3(width, 0.0f, depth);
    return surface;
  }

  // A box standing on the floor: `footprint` is its x/z size, turned by `yaw` degrees.
  engine::NavObstacle* Box(engine::vec3 base, engine::vec2 footprint, float height = 1.0f, float yaw = 0.0f) {
    engine::GameObject* o = world.CreateObject("box");
    o->transform().SetPosition(base);
    o->transform().SetEulerAngles(engine::vec3(0.0f, yaw, 0.0f));
    auto* obstacle = o->AddComponent<engine::NavObstacle>();
    obstacle->center = engine::vec3(0.0f, height * 0.5f, 0.0f);
    obstacle->size = engine::vec3(footprint.x, height, footprint.y);
    return obstacle;
  }

  engine::NavAgent* Agent(engine::vec3 position, const std::string& name = "agent") {
    engine::GameObject* o = world.CreateObject(name);
    o->transform().SetPosition(position);
    return o->AddComponent<engine::NavAgent>();
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) world.Step(kStep);
  }
};

// Horizontal distance from `p` to the rectangle |x - cx| <= hx, |z - cz| <= hz (0 inside it).
inline float DistanceToRect(engine::vec3 p, engine::vec2 center, engine::vec2 half) {
  float dx = std::max(std::abs(p.x - center.x) - half.x, 0.0f);
  float dz = std::max(std::abs(p.z - center.y) - half.y, 0.0f);
  return std::sqrt(dx * dx + dz * dz);
}

inline float Flat(engine::vec3 a, engine::vec3 b) {
  return glm::distance(engine::vec2(a.x, a.z), engine::vec2(b.x, b.z));
}

}  // namespace nav_scene

/*
 * Builds a small UI world for tests: a device of fixed size, one canvas, and helpers that add
 * elements, images, cameras and world-space canvases to that same world. The helpers only create
 * and set up components. A test then calls world.Step, whose layout pass carries sizes and anchors
 * into the transforms, and compares the result through ExpectNear or probes it through OverUi.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

// A world with one screen canvas and helpers to hang UI elements under it.
namespace ui_scene {

using engine::vec2;
using engine::vec3;

class UiScene {
 public:
  explicit UiScene(glm::ivec2 screen = {1080, 1920}) {
    SetScreen(screen);
    canvasObject = world.CreateObject("Canvas");
    canvasObject->AddComponent<engine::RectTransform>();
    canvas = canvasObject->AddComponent<engine::Canvas>();
  }

  void SetScreen(glm::ivec2 size) { world.SetDevice(std::make_unique<engine::FixedDevice>("Test", size)); }
  vec2 screen() { return engine::UiLayout::ScreenSizeOf(world); }

  // An element anchored at the centre of `parent` (the canvas by default).
  engine::RectTransform* Element(const std::string& name, vec2 anchored, vec2 size,
                                 engine::GameObject* parent = nullptr) {
    // With no parent given this reads canvasObject, so the constructor must have made the canvas
    // first.
    engine::GameObject* go = world.CreateObject(name, &(parent ? parent : canvasObject)->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return rt;
  }
  engine::Image* ImageAt(const std::string& name, vec2 anchored, vec2 size, engine::GameObject* parent = nullptr) {
    return Element(name, anchored, size, parent)->gameObject().AddComponent<engine::Image>();
  }

  // A camera at (0, 0, -10) looking along +z.
  engine::Camera* AddCamera(float depth = 0.0f) {
    engine::GameObject* go = world.CreateObject("Camera");
    go->transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto* cam = go->AddComponent<engine::Camera>();
    // The greatest depth among active cameras wins, so one added with 5 takes over from one left
    // at 0.
    cam->depth = depth;
    return cam;
  }
  // A world canvas at `position`, `size` world units (scale 1), facing the camera above.
  engine::GameObject* WorldCanvas(vec3 position, vec2 size) {
    engine::GameObject* go = world.CreateObject("WorldCanvas");
    go->transform().SetPosition(position);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
    go->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    return go;
  }

  bool OverUi(vec2 p) { return engine::EventSystem::Of(world).IsPointerOverUI(p); }

  engine::World world;
  // Points into world and is not reset if a test destroys the canvas.
  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
};

inline void ExpectNear(vec2 actual, vec2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline vec2 Centre(const engine::UiQuad& q) {
  // Corners 0 and 2 are diagonal: (-1, -0.5) and (1, 0.5) average to (0, 0).
  return (q.corners[0] + q.corners[2]) * 0.5f;
}

}  // namespace ui_scene

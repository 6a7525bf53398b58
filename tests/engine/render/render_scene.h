#pragma once

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_app.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"

// A real window (SDL's offscreen driver under CTest) with a world attached, and helpers to build
// small scenes and read the drawn frame back. Without a GL context the fixture fails its tests.
namespace render_scene {

using engine::vec2;
using engine::vec3;
using engine::vec4;
using Pixel = std::array<std::uint8_t, 4>;

constexpr vec4 kClear{0.2f, 0.4f, 0.6f, 1.0f};
constexpr glm::ivec2 kWindow{540, 960};

inline bool Near(const Pixel& p, vec4 color, int tolerance = 6) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(int(p[static_cast<std::size_t>(i)]) - int(std::lround(color[i] * 255.0f))) > tolerance) return false;
  }
  return true;
}

// Red dominates: a red surface under any light.
inline bool Reddish(const Pixel& p) { return p[0] > 120 && p[1] < 40 && p[2] < 40; }

inline std::string Describe(const Pixel& p) {
  return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

// Under AddressSanitizer: Mesa's EGL and driver keep allocations for the life of the process and
// are unloaded at exit, after which LeakSanitizer reports them as leaks it cannot name (so no
// suppression can match them). Keeping those libraries loaded keeps their memory reachable.
// Pinned, a process cannot switch from a desktop context to a GLES one, so each test opens one
// kind of context only (CTest runs every test in its own process).
inline void PinGlDriver() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libLLVM") || std::strstr(name, "libEGL_mesa"))) {
          dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
#endif
}

class RenderScene : public ::testing::Test {
 protected:
  void SetUp() override { Open(Config()); }
  // The window and renderer settings a test suite runs with.
  virtual engine::AppConfig Config() { return {}; }

  void Open(engine::AppConfig config) {
    config.hidden = true;
    config.vsync = false;
    config.fixedFrameSeconds = 1.0f / 60.0f;
    std::string error;
    app = engine::SdlApp::Create(config, &error);
    ASSERT_TRUE(app) << "no GL context for the render tests: " << error;
    PinGlDriver();
    world = std::make_unique<engine::World>();
    app->Attach(*world);
  }

  void TearDown() override {
    world.reset();  // before the app: the renderer uses the app's device
    app.reset();
  }

  // At (0, 0, -5) looking along +z: the origin is the centre of the frame.
  engine::Camera* AddCamera(vec4 clear = kClear, float depth = 0.0f) {
    engine::GameObject* go = world->CreateObject("Camera");
    go->transform().SetPosition({0.0f, 0.0f, -5.0f});
    auto* camera = go->AddComponent<engine::Camera>();
    camera->clearColor = clear;
    camera->depth = depth;
    return camera;
  }

  engine::MeshRenderer* AddShape(engine::MeshKind kind, vec4 color, vec3 position = vec3(0.0f), vec3 size = vec3(1.0f)) {
    engine::GameObject* go = world->CreateObject("Shape");
    go->transform().SetPosition(position);
    auto* r = go->AddComponent<engine::MeshRenderer>(kind, color);
    r->size = size;
    return r;
  }

  engine::GameObject* Canvas() {
    if (!canvas) {
      canvas = world->CreateObject("Canvas");
      canvas->AddComponent<engine::RectTransform>();
      canvas->AddComponent<engine::Canvas>();
    }
    return canvas;
  }

  // A UI element in canvas units, anchored at the canvas centre.
  engine::RectTransform* Element(const std::string& name, vec2 position, vec2 size, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = world->CreateObject(name, &(parent ? parent : Canvas())->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
  }

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) app->RunFrame(*world);
  }

  Pixel At(int x, int y) { return app->renderDevice().ReadPixel(x, y); }
  Pixel At(vec2 p) { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  vec2 Size() { return vec2(app->renderDevice().frameSize()); }
  Pixel Centre() { return At(Size() * 0.5f); }

  std::unique_ptr<engine::SdlApp> app;
  std::unique_ptr<engine::World> world;
  engine::GameObject* canvas = nullptr;
};

}  // namespace render_scene

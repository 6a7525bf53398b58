/*
 * Opens an SDL window with a GL context and renderer, then drives a World through it one frame per
 * call. Create builds the parts in the order they need each other: window, context, device,
 * events. RunFrame handles the waiting events, steps the world, presents and swaps, but stops
 * after the events while suspended. lastCounter_ carries the time from one frame to the next, with
 * 0 meaning there is no earlier frame to measure from.
 */
#include "engine/platform/sdl/sdl_app.h"

#include <SDL2/SDL.h>

#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_events.h"
#include "engine/platform/sdl/sdl_services.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

constexpr float kFirstFrameSeconds = 1.0f / 60.0f;

void RequestContext(bool gles) {
  // Attributes stay set between calls, so the GLES retry starts from the defaults and not from the
  // desktop request.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// False once the world has been asked to quit, after carrying the quit out.
bool KeepRunning(World& world) {
  if (!world.quitRequested()) return true;
  world.Quit();
  return false;
}

}  // namespace

std::unique_ptr<SdlApp> SdlApp::Create(const AppConfig& config, std::string* error) {
  auto fail = [&](const std::string& what) {
    // SDL's message is read before app is destroyed, whose own SDL calls could replace it.
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL video");
  // Gamepads are a bonus: a machine without the subsystem plays with keys, mouse and touch.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // From here on an early return is cleaned up by ~SdlApp, which copes with a missing context or
  // window.
  auto app = std::unique_ptr<SdlApp>(new SdlApp());
  app->config_ = config;

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // The attributes must be in place before the window opens, as SDL picks its pixel format from
  // them.
  RequestContext(config.gles);
  app->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.windowSize.x, config.windowSize.y, flags);
  if (!app->window_) return fail("cannot open a window with OpenGL");
  app->context_ = SDL_GL_CreateContext(app->window_);
  if (!app->context_ && !config.gles) {
    // Some drivers offer only GLES; the shaders speak both.
    RequestContext(true);
    app->context_ = SDL_GL_CreateContext(app->window_);
  }
  if (!app->context_) {
    return fail(config.gles ? "cannot create an OpenGL ES 3.0 context" : "cannot create an OpenGL 3.3 core context");
  }
  // The swap interval applies to the current context, so this comes first.
  SDL_GL_MakeCurrent(app->window_, app->context_);
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);

  std::string why;
  app->device_ = RenderDevice::Create(config.render, &why);
  if (!app->device_) {
    if (error) *error = "the renderer cannot start: " + why;
    return nullptr;
  }
  app->events_ = std::make_unique<SdlEvents>(app->window_, config.pointerInput);
  return app;
}

SdlApp::~SdlApp() {
  // GL objects go while their context is still current.
  device_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  events_.reset();  // its pads close before their subsystem
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlApp::Attach(World& world) {
  // A second Attach, or a world that brings its own renderer, keeps the one it has.
  if (!world.GetSystem<Renderer>()) world.AddSystem<Renderer>(*device_);
  world.SetHaptics(std::make_unique<SdlHaptics>());
  InstallSdlAudio(world);
  world.SetDevice(std::make_unique<SdlDevice>(window_));
  world.SetScreenshots(std::make_unique<FrameScreenshots>(*device_));
}

bool SdlApp::RunFrame(World& world) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) events_->Handle(event, world);
  // A quit that arrived with the events ends the frame before another step is run; the check at
  // the end catches one asked for during the step.
  if (!KeepRunning(world)) return false;
  if (events_->suspended()) {
    // Nothing may be drawn while minimised or in the background; the next frame starts fresh.
    lastCounter_ = 0;
#ifndef __EMSCRIPTEN__
    SDL_Delay(10);  // a browser's frame callback needs no rest; a desktop loop does
#endif
    return true;
  }

  std::uint64_t now = SDL_GetPerformanceCounter();
  float delta = config_.fixedFrameSeconds;
  if (delta <= 0.0f) {
    // After a suspension lastCounter_ is 0, so a minute in the background counts as 1/60 s and not
    // 60 s. Otherwise a counter at 10 MHz that moved by 160000 gives 0.016 s.
    delta = lastCounter_ == 0 ? kFirstFrameSeconds
                              : static_cast<float>(static_cast<double>(now - lastCounter_) /
                                                   static_cast<double>(SDL_GetPerformanceFrequency()));
  }
  lastCounter_ = now;

  world.Step(delta);
  device_->Present(drawableSize());
  SDL_GL_SwapWindow(window_);
  return KeepRunning(world);
}

glm::ivec2 SdlApp::drawableSize() const {
  int w = 0, h = 0;
  // These are pixels, which on a high-DPI screen can outnumber the window's own units.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void SdlApp::SetWindowSize(glm::ivec2 size) { SDL_SetWindowSize(window_, size.x, size.y); }

bool SdlApp::suspended() const { return events_->suspended(); }
bool SdlApp::paused() const { return events_->paused(); }

}  // namespace engine

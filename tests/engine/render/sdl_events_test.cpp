/*
 * Feeds made-up SDL events through SDL's own queue and checks what the engine makes of them:
 * pointer, touch and key state, pause and quit callbacks, and the reported window size. The
 * fixture opens the app, attaches a listening component and empties the queue, so a test sees just
 * the events it pushes. A pushed event does nothing until the app next runs a frame, which is why
 * the checks on input come after a frame. Several events pushed before one frame are handled
 * together, and some tests depend on that.
 */
#include <SDL2/SDL.h>

#include <vector>

#include "engine/platform/sdl/sdl_events.h"
#include "tests/engine/render/render_scene.h"

namespace render_scene {
namespace {

// Writes down the application events it gets.
class AppEvents final : public engine::Component {
 public:
  // One entry per callback in order of arrival, true for a pause and false for a resume, so a
  // doubled or missing call shows up as well as a wrong one.
  std::vector<bool> pauses;
  int quits = 0;

 protected:
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  void OnApplicationQuit() override { ++quits; }
};

class SdlInput : public RenderScene {
 protected:
  void SetUp() override {
    RenderScene::SetUp();
    // A fatal failure in the base only returns from its own function. Without this check the next
    // line would use a world that was never made.
    if (HasFatalFailure()) return;
    events = world->CreateObject("Listener")->AddComponent<AppEvents>();
    // The flush clears only what is already in the queue, so pending platform events are pumped
    // into it first. A focus event left over from start-up could otherwise pause the app in the
    // middle of a test.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
  }

  // SDL copies the event into its queue, so passing a local is fine. It returns 1 when the event
  // was queued, 0 when a filter dropped it and a negative number on error.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  // Takes window pixels with y counted from the top, as SDL does. Motion and button events use
  // different members of the SDL_Event union, so the position must go into the one that fits the
  // type; the button is ignored for motion.
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }

  // Positions are fractions of the window from 0 to 1, with y from the top. The touch device id is
  // the same for each call, so only the finger id tells fingers apart.
  void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }

  void Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    Push(e);
  }

  void Simple(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    Push(e);
  }

  AppEvents* events = nullptr;
};

TEST_F(SdlInput, MouseIsThePointerInPixelsFromTheBottomLeft) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  Frame();
  engine::Input& input = world->input();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  // SDL's y runs down and the engine's runs up: 200 from the top of a 960 high window becomes 760.
  EXPECT_EQ(input.mousePosition(), vec2(100.0f, static_cast<float>(kWindow.y - 200)));

  Mouse(SDL_MOUSEMOTION, 300, 900);
  Frame();
  // Held stays true across frames, while the "down" state lasts only for the frame in which the
  // press arrived.
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.mousePosition(), vec2(300.0f, static_cast<float>(kWindow.y - 900)));

  Mouse(SDL_MOUSEBUTTONUP, 300, 900);
  // SDL numbers the right button 3; the engine calls it 1.
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_TRUE(input.GetMouseButtonDown(1));
}

TEST_F(SdlInput, FingersAreTouchesWithPhasesAndSmallIds) {
  engine::Input& input = world->input();
  Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Began);
  // 0.25 of 540 is x = 135. SDL's y of 0.75 from the top is 0.25 from the bottom, so y = 240.
  EXPECT_EQ(input.GetTouch(0).position, vec2(0.25f * kWindow.x, 0.25f * kWindow.y));

  Finger(SDL_FINGERDOWN, 4242, 0.5f, 0.5f);
  Finger(SDL_FINGERMOTION, 9001, 0.3f, 0.75f);
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  EXPECT_EQ(input.GetTouch(1).phase, engine::TouchPhase::Began);

  Finger(SDL_FINGERUP, 9001, 0.3f, 0.75f);
  // A lifted finger is still listed for this one frame, so that the game can see it end.
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(1).phase, engine::TouchPhase::Stationary);

  // The freed number goes to the next new finger.
  Finger(SDL_FINGERDOWN, 555, 0.9f, 0.9f);
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  // The list index is not the finger id: the finger that stayed down moves up to index 0 with id
  // 1, and the new one follows it with id 0.
  EXPECT_EQ(input.GetTouch(1).fingerId, 0);
}

TEST_F(SdlInput, KeysMapToEngineKeysWithoutRepeats) {
  struct Case {
    SDL_Keycode sdl;
    engine::Key key;
  };
  for (Case c : {Case{SDLK_c, engine::Key::C}, Case{SDLK_p, engine::Key::P}, Case{SDLK_0, engine::Key::Num0},
                 Case{SDLK_9, engine::Key::Num9}, Case{SDLK_SPACE, engine::Key::Space},
                 Case{SDLK_ESCAPE, engine::Key::Escape}, Case{SDLK_KP_ENTER, engine::Key::Enter},
                 Case{SDLK_LEFT, engine::Key::Left}, Case{SDLK_F12, engine::Key::F12}}) {
    EXPECT_EQ(engine::SdlEvents::KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
  }
  // A key the engine has no name for gives no value rather than some default key.
  EXPECT_EQ(engine::SdlEvents::KeyFromSdl(SDLK_LSHIFT), std::nullopt);

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_c;
  Push(e);
  Frame();
  EXPECT_TRUE(world->input().GetKeyDown(engine::Key::C));
  e.key.repeat = 1;  // held down: the platform repeats, the game sees one press
  Push(e);
  Frame();
  EXPECT_FALSE(world->input().GetKeyDown(engine::Key::C));
  EXPECT_TRUE(world->input().GetKey(engine::Key::C));
}

TEST_F(SdlInput, MinimiseFocusAndBackgroundPauseOnceAndResume) {
  // Two reasons to pause arrive before the same frame, yet the listener must hear of one pause.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Frame();
  EXPECT_EQ(events->pauses, std::vector<bool>{true});
  EXPECT_TRUE(app->suspended());

  // Still minimised: no frame runs.
  long frames = world->time().frameCount;
  // Getting focus back is not enough while the window is still minimised, so neither a resume nor
  // a frame may follow.
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frame();
  EXPECT_EQ(world->time().frameCount, frames);
  EXPECT_EQ(events->pauses, std::vector<bool>{true});

  Window(SDL_WINDOWEVENT_RESTORED);
  Frame();
  EXPECT_EQ(events->pauses, (std::vector<bool>{true, false}));
  // The call that handles the restore also runs a frame; the resume does not cost an extra one.
  EXPECT_EQ(world->time().frameCount, frames + 1);

  // The platform announces each change twice, as "will" and "did". Each pair must give a single
  // callback.
  Simple(SDL_APP_WILLENTERBACKGROUND);
  Simple(SDL_APP_DIDENTERBACKGROUND);
  Frame();
  Simple(SDL_APP_WILLENTERFOREGROUND);
  Simple(SDL_APP_DIDENTERFOREGROUND);
  Frame();
  EXPECT_EQ(events->pauses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SdlInput, LosingFocusReleasesWhatWasHeld) {
  Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
  Frame();
  ASSERT_TRUE(world->input().GetMouseButton(0));
  // No button-up event is pushed here. The release has to come from the focus loss itself, and it
  // shows as an ordinary "up" so game code can finish a drag.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_FALSE(world->input().GetMouseButton(0));
  EXPECT_TRUE(world->input().GetMouseButtonUp(0));
}

// A window whose touch screen is played by the app itself: the desktop pointer passing over it,
// and a focus change, leave the app's own held thumb where it is; keys still arrive.
class SdlInputWithoutPointer : public SdlInput {
 protected:
  // The base SetUp calls this through the virtual function before it opens the app, so the changed
  // setting is in place from the start.
  engine::AppConfig Config() override {
    engine::AppConfig config = SdlInput::Config();
    config.pointerInput = false;
    return config;
  }
};

TEST_F(SdlInputWithoutPointer, DesktopPointerNeverReachesTheGame) {
  engine::Input& input = world->input();
  const vec2 thumb(270.0f, 200.0f);
  // Queued straight into the engine's input, past SDL, and so already in pixels from the bottom
  // left.
  input.QueueMouseDown(0, thumb);
  Frame();
  ASSERT_TRUE(input.GetMouseButton(0));

  Mouse(SDL_MOUSEMOTION, 539, 959);
  Mouse(SDL_MOUSEBUTTONUP, 539, 959);
  Finger(SDL_FINGERDOWN, 3, 0.9f, 0.9f);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_c;
  Push(key);
  Frame();
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.mousePosition(), thumb);
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_TRUE(input.GetKeyDown(engine::Key::C));
}

TEST_F(SdlInput, ClosingTheWindowQuitsOnce) {
  Simple(SDL_QUIT);
  // The frame call returns false once the app should stop. Calling it again must give the same
  // answer without a second quit callback.
  EXPECT_FALSE(app->RunFrame(*world));
  EXPECT_EQ(events->quits, 1);
  EXPECT_TRUE(world->quitRequested());
  EXPECT_FALSE(app->RunFrame(*world));
  EXPECT_EQ(events->quits, 1);
}

TEST_F(SdlInput, DeviceReportsTheDrawableSizeAndThePlatform) {
  EXPECT_EQ(world->device().ScreenSize(), kWindow);
  EXPECT_NE(world->device().Model().find("offscreen"), std::string::npos) << world->device().Model();
  app->SetWindowSize({720, 1280});
  // The device knows the new size at once; the render device's frame size is checked only after a
  // frame has been drawn.
  EXPECT_EQ(world->device().ScreenSize(), glm::ivec2(720, 1280));
  Frame();
  EXPECT_EQ(app->renderDevice().frameSize(), glm::ivec2(720, 1280));
}

}  // namespace
}  // namespace render_scene

/*
 * Walks through the commands in order. Only the frames and seconds commands step the game; the
 * input commands just queue events, which wait for a later frame from the script or from RunRest.
 * One frame count spans Play and RunRest, and the same check guards each command and each frame.
 * The session is held by reference and has to outlive the player.
 */
#include "app/script_player.h"

#include "app/stop_signal.h"
#include "engine/core/world.h"

namespace app {

ScriptPlayer::ScriptPlayer(Session& session, long limit, std::function<bool()> frame)
    : session_(session), limit_(limit), frame_(std::move(frame)) {}

// A negative limit lifts only the frame count; a closed window, a quit request or a signal still
// ends the run. With a limit of 120, "seconds 3" stops after 120 of its 180 frames.
bool ScriptPlayer::BudgetLeft() const {
  return open_ && (limit_ < 0 || ran_ < limit_) && !session_.world().quitRequested() && StopSignal::Received() == 0;
}

void ScriptPlayer::Frame() {
  open_ = frame_();
  // Key-ups are queued after the step, so the frame just run still had the key down.
  ++ran_;
  // A scripted key is down for exactly one frame.
  for (engine::Key k : keysToRelease_) session_.world().input().QueueKeyUp(k);
  // Without this, each later frame would queue the same key-ups again.
  keysToRelease_.clear();
}

void ScriptPlayer::Run(long frames) {
  for (long i = 0; i < frames && BudgetLeft(); ++i) Frame();
}

engine::vec2 ScriptPlayer::ToScreen(engine::vec2 reference) const {
  // Scripts speak in pixels of the 1080 x 1920 reference screen; a window may be smaller.
  engine::vec2 screen = engine::vec2(session_.world().device().ScreenSize());
  // Works per axis: on a 540 x 960 screen, (1080, 960) becomes (540, 480).
  return reference * screen / kReferenceScreen;
}

bool ScriptPlayer::Play(const std::vector<ScriptCommand>& script) {
  engine::Input& input = session_.world().input();
  for (const ScriptCommand& c : script) {
    // Running out of budget is not a failure: the commands left, dumps included, are skipped and
    // the result is still true.
    if (!BudgetLeft()) break;
    using K = ScriptCommand::Kind;
    switch (c.kind) {
      case K::Frames: Run(c.frames); break;
      case K::Seconds: Run(FramesFor(c.seconds)); break;
      case K::Press:
        pointer_ = ToScreen(c.point);
        input.QueueMouseDown(0, pointer_);
        break;
      case K::Move:
        pointer_ = ToScreen(c.point);
        input.QueueMouseMove(pointer_);
        break;
      // A release line has no position, so the button lifts where the last press or move put the
      // pointer.
      case K::Release: input.QueueMouseUp(0, pointer_); break;
      // As on a phone, the finger that lands while no other touches is also the mouse.
      case K::TouchDown:
      case K::TouchMove: {
        engine::vec2& at = fingers_.at(static_cast<std::size_t>(c.finger));
        at = ToScreen(c.point);
        bool down = c.kind == K::TouchDown;
        input.QueueTouch(c.finger, down ? engine::TouchPhase::Began : engine::TouchPhase::Moved, at);
        if (down && mouseFinger_ < 0) {
          mouseFinger_ = c.finger;
          input.QueueMouseDown(0, at);
        } else if (c.finger == mouseFinger_) {
          input.QueueMouseMove(at);
        }
        break;
      }
      case K::TouchUp: {
        engine::vec2 at = fingers_.at(static_cast<std::size_t>(c.finger));
        input.QueueTouch(c.finger, engine::TouchPhase::Ended, at);
        // Lifting a finger that is not the mouse leaves the mouse button held.
        if (c.finger == mouseFinger_) {
          mouseFinger_ = -1;
          input.QueueMouseUp(0, at);
        }
        break;
      }
      case K::Key:
        input.QueueKeyDown(c.key);
        // No frame runs here, so two key lines in a row are both down in the same next frame.
        keysToRelease_.push_back(c.key);
        break;
      case K::KeyDown:
        input.QueueKeyDown(c.key);
        // Held from now on, even if an earlier "key" line would let it go after one frame.
        std::erase(keysToRelease_, c.key);
        break;
      case K::KeyUp: input.QueueKeyUp(c.key); break;
      case K::Pause: session_.Pause(true); break;
      case K::Resume: session_.Pause(false); break;
      case K::Quit: session_.world().RequestQuit(); break;
      case K::Dump:
        if (!session_.WriteDump(c.file)) return false;
        break;
    }
  }
  return true;
}

// Frames used by the script count: with a limit of 600 and 200 already run, 400 remain.
void ScriptPlayer::RunRest() {
  while (BudgetLeft()) Frame();
}

}  // namespace app

#pragma once

#include <array>
#include <functional>
#include <vector>

#include "app/numbers.h"
#include "app/script.h"
#include "app/session.h"

namespace app {

constexpr engine::vec2 kReferenceScreen{1080.0f, 1920.0f};

// Feeds a script to a session frame by frame, for the headless and the window loop alike.
class ScriptPlayer {
 public:
  // `frame` runs one frame and returns false once the app should stop (the window closed).
  // `limit` is the frame budget, or -1 for none.
  ScriptPlayer(Session& session, long limit, std::function<bool()> frame);

  // Returns false when a dump could not be written.
  bool Play(const std::vector<ScriptCommand>& script);
  // Runs what is left of the budget; with no budget, until the frame function says stop.
  void RunRest();

 private:
  engine::vec2 ToScreen(engine::vec2 reference) const;
  bool BudgetLeft() const;
  void Frame();
  void Run(long frames);

  Session& session_;
  long limit_;
  std::function<bool()> frame_;
  long ran_ = 0;
  bool open_ = true;
  std::vector<engine::Key> keysToRelease_;
  engine::vec2 pointer_{0.0f};
  std::array<engine::vec2, 10> fingers_{};  // where each finger last was, for its lift
  int mouseFinger_ = -1;  // the finger a phone also reports as the mouse
};

}  // namespace app

#pragma once

#include <csignal>

namespace app {

// SIGTERM and SIGINT (a phone or a shell ending the game) ask the running loop to quit the way
// closing the window does, so the quit saves. A second signal ends the process at once.
class StopSignal {
 public:
  static void Install();
  // The signal number once one arrived, else 0.
  static int Received() { return received_; }
  static void ResetStatics() { received_ = 0; }

 private:
  static void Handle(int signal);
  static volatile std::sig_atomic_t received_;
};

}  // namespace app

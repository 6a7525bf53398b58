#include "app/stop_signal.h"

namespace app {

volatile std::sig_atomic_t StopSignal::received_ = 0;

void StopSignal::Handle(int signal) { received_ = signal; }

void StopSignal::Install() {
  ResetStatics();
  struct sigaction action {};
  action.sa_handler = &StopSignal::Handle;
  sigemptyset(&action.sa_mask);
  // One-shot: if quitting itself hangs (a stuck disk), the next signal is not caught.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace app

/*
 * Turns SIGTERM, SIGINT and SIGHUP into a flag that the program polls. WatchTerminationSignals
 * blocks the signals and starts a detached thread that waits for them with sigwait. That thread
 * sets the atomic flag and calls the wake hook stored by SetTerminationWake, if there is one. The
 * message loop reads and clears the flag through TakeTerminationRequest.
 */
#include "platform/termination_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<bool> terminationRequested{false};
std::atomic<void (*)()> terminationWake{nullptr};

sigset_t TerminationSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

[[noreturn]] void TakeSignals(sigset_t signals) {
  for (;;) {
    int signal = 0;
    // A failed sigwait simply waits again.
    if (sigwait(&signals, &signal) != 0) continue;
    terminationRequested.store(true);
    if (void (*wake)() = terminationWake.load()) wake();
  }
}

}  // namespace

void WatchTerminationSignals() {
  const sigset_t signals = TerminationSignals();
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  std::thread(TakeSignals, signals).detach();
}

void SetTerminationWake(void (*wake)()) {
  terminationWake.store(wake);
}

bool TakeTerminationRequest() {
  // The exchange reads and clears the flag in one step, so several signals taken before one poll
  // yield a single true.
  return terminationRequested.exchange(false);
}

#include "platform/StopSignals.h"

#include <csignal>

namespace kaldo {

namespace {

// A signal handler can reach nothing but a value of this kind: the one process-wide value.
volatile std::sig_atomic_t stopSignal = 0;

void noteStopSignal(int signal) { stopSignal = signal; }

}  // namespace

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes go on; the handler is taken off after the first signal, so a
    // second Ctrl+C ends a run that takes too long to reach its next stop.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int pendingStopSignal() { return stopSignal; }

}  // namespace kaldo

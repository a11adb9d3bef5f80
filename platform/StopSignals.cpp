#include "platform/StopSignals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <system_error>

namespace kaldo {

namespace {

// A signal handler can reach nothing but values of this kind: the process-wide stop request and
// the names of the temporary files being written, each in a fixed buffer that the handler reads
// only while its slot is marked in use.
volatile std::sig_atomic_t stopSignal = 0;

// The marks of the slots in use lie together, apart from the names: looking for a slot reads one
// page, not one page a slot.
constexpr int kTemporarySlots = 4;
constexpr std::size_t kLongestName = 4096;
volatile std::sig_atomic_t temporaryInUse[kTemporarySlots] = {};
char temporaryNames[kTemporarySlots][kLongestName] = {};

void removeTemporaryFiles() {
    for (int i = 0; i < kTemporarySlots; ++i)
        if (temporaryInUse[i]) ::unlink(temporaryNames[i]);  // unlink is safe in a handler
}

// Removes the temporary files, then lets the signal end the program as it would have: it is
// delivered again once the handler returns, now with its default action.
void removeFilesAndEnd(int signal) {
    removeTemporaryFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void noteStopSignal(int signal) {
    if (stopSignal != 0) {
        removeFilesAndEnd(signal);  // the second one: at once
        return;
    }
    stopSignal = signal;
}

struct sigaction actionFor(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes go on.
    action.sa_flags = SA_RESTART;
    return action;
}

void handle(int signal, void (*handler)(int)) {
    const struct sigaction action = actionFor(handler);
    sigaction(signal, &action, nullptr);
}

// The signals whose default ends the program, those of a program fault aside (the sanitizers
// and the core file want those as they are).
constexpr int kEnding[] = {SIGHUP,  SIGQUIT, SIGABRT, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM,
                           SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGSYS};

// Those of them that ask for a core image of the program as it stands.
bool leavesACoreImage(int signal) { return signal == SIGQUIT || signal == SIGABRT || signal == SIGSYS; }

// Gives each ending signal its handler with one call, which also tells the action it had: one
// ignored from the start (nohup, a shell's trap) is put back to ignored. The signals are held
// back meanwhile, so none of those reaches the handler in between (and one that came is dropped
// when it is ignored again).
void handleEndingSignals(bool noteAsStops) {
    sigset_t ending, before;
    sigemptyset(&ending);
    for (const int signal : kEnding) sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &before);
    for (const int signal : kEnding) {
        const struct sigaction action =
            actionFor(noteAsStops && !leavesACoreImage(signal) ? noteStopSignal : removeFilesAndEnd);
        struct sigaction earlier {};
        if (sigaction(signal, &action, &earlier) == 0 && earlier.sa_handler == SIG_IGN)
            sigaction(signal, &earlier, nullptr);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void answerSignals(StopAnswer answer) {
    handleEndingSignals(answer == StopAnswer::EndingSignalsNotedAsStops);
    if (answer == StopAnswer::LeftToTheWindow) return;
    void (*const handler)(int) = answer == StopAnswer::EndAtOnce ? removeFilesAndEnd : noteStopSignal;
    handle(SIGINT, handler);
    handle(SIGTERM, handler);
}

int pendingStopSignal() { return stopSignal; }

int noteTemporaryFile(const std::filesystem::path& file) {
    // The whole name, so that a change of the working folder cannot mislead the handler.
    std::error_code ec;
    const std::string name = std::filesystem::absolute(file, ec).native();
    if (ec) return -1;
    if (name.size() >= kLongestName) return -1;
    for (int i = 0; i < kTemporarySlots; ++i)
        if (!temporaryInUse[i]) {
            std::memcpy(temporaryNames[i], name.c_str(), name.size() + 1);
            temporaryInUse[i] = 1;  // only now may the handler read the name
            return i;
        }
    return -1;
}

void forgetTemporaryFile(int note) {
    if (note >= 0 && note < kTemporarySlots) temporaryInUse[note] = 0;
}

}  // namespace kaldo

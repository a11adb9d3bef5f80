#pragma once
// How a run answers the operating system's signals. A file-size limit makes the write that passes
// it fail with its error (handled like a full disk) instead of ending the program. Without a
// window, SIGINT (Ctrl+C) and SIGTERM ask the run to stop: the batch and the key script look at
// the request between figures and between keys, so a report or image is never cut in the middle.
// Every other catchable signal that ends the program (and a second SIGINT or SIGTERM) first
// removes the hidden temporary files being written, then ends it as the signal would.
#include <filesystem>

namespace kaldo {

// Writes past a file-size limit fail with "File too large" instead of ending the program.
void ignoreFileSizeSignal();

// How a run answers SIGINT and SIGTERM. In every case every other catchable signal whose default
// ends the program (SIGHUP, SIGUSR1, SIGPIPE, SIGALRM and the like; any ignored from the start
// stays ignored) removes the temporary files noted below before it does.
enum class StopAnswer : unsigned char {
    // A window leaves SIGINT and SIGTERM to the window library, which turns them into a closed window.
    LeftToTheWindow,
    // They end the program, having removed the temporary files.
    EndAtOnce,
    // They are noted, not obeyed at once (headless runs: the batch and the key script look at the
    // request between figures and between keys). A second one removes the temporary files and
    // ends the program at once.
    NotedAsStops,
    // As NotedAsStops, and every other ending signal is noted as a stop request too, for the modes
    // that write a table row by row: the run ends behind a whole row with the rows made so far
    // written. Those that ask for a core image (SIGQUIT, SIGABRT, SIGSYS) remove the temporary
    // files and end the program.
    EndingSignalsNotedAsStops,
};

// From now on the signals are answered so; set once, each signal's handler by one call.
void answerSignals(StopAnswer answer);

// 0, or the signal that asked the run to stop.
int pendingStopSignal();

// The exit code of a run stopped by a signal: 130 for SIGINT, 143 for SIGTERM, 128 + its number
// for any other.
constexpr int exitCodeForSignal(int signal) { return 128 + signal; }

// Notes a temporary file that a signal ending the program must remove (at most a few at a time)
// and gives the note's number; -1 when there is no room or the name is too long, and then the
// file is not noted. forgetTemporaryFile takes the note off again once the file is renamed or
// removed (-1: nothing to take off).
int noteTemporaryFile(const std::filesystem::path& file);
void forgetTemporaryFile(int note);

}  // namespace kaldo

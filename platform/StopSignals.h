#pragma once
// How a run without a window answers the operating system's signals. A file-size limit makes the
// write that passes it fail with its error (handled like a full disk) instead of ending the
// program. SIGINT (Ctrl+C) and SIGTERM ask the run to stop: the batch and the key script look at
// the request between figures and between keys, so a report or image is never cut in the middle.
// A second such signal ends the program at once.
namespace kaldo {

// Writes past a file-size limit fail with "File too large" instead of ending the program.
void ignoreFileSizeSignal();

// From now on SIGINT and SIGTERM are noted, not obeyed at once (headless runs only: the window
// turns them into a closed window itself).
void catchStopSignals();

// 0, or the signal that asked the run to stop.
int pendingStopSignal();

// The exit code of a run stopped by a signal: 130 for SIGINT, 143 for SIGTERM.
constexpr int exitCodeForSignal(int signal) { return 128 + signal; }

}  // namespace kaldo

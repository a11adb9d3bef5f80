#pragma once
// Start-up and the main menu loop.

namespace kaldo {

struct Program;

// Sets the picture and the logical window, runs the library selection and the main loop. Returns
// only by ProgramEnd (thrown at the quit prompt, a library selection's "Q", or when input ends).
void runProgram(Program& program);
// The library selection, then the frame and the start hint (start-up and F10).
void chooseLibrary(Program& program);
// The main loop alone: one action per key.
void mainLoop(Program& program);
// What the work area shows between two keys of the main loop: the menu's, or the count's reason
// why the figure has no solution (which Esc leaves instead of asking to quit).
enum class ShownScreen { Menu, WhyNone };
// Runs the action of one key of the main loop on the work area that shows `shown`, and says what
// it shows after (exposed for tests).
ShownScreen dispatchKey(Program& program, const struct Key& key, ShownScreen shown = ShownScreen::Menu);
// F2 and F3.
void solveKey(Program& program);
void solvedColourKey(Program& program);

}  // namespace kaldo

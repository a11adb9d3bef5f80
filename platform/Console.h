#pragma once
// The console every operation works through: the screen with its logical window and text layer,
// the keyboard, the clock and the numbered files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Framebuffer.h"
#include "platform/Key.h"
#include "platform/OpenFiles.h"
#include "platform/TextLayer.h"

namespace kaldo {

class Console final : public ScreenSource {
public:
    explicit Console(Display& display, std::filesystem::path folder = ".");

    // Screen and text.
    void setGraphicsMode();  // clears the screen
    void setWindow(int x1, int y1, int x2, int y2);
    void clearScreen();
    void setColour(int colour) { text_.setColour(colour); }
    int colour() const { return text_.colour(); }
    void locate(int row, int column) { text_.locate(row, column); }
    int cursorRow() const { return text_.row(); }
    int cursorColumn() const { return text_.column(); }
    void print(std::string_view cp437) { text_.write(cp437); }
    void printLine(std::string_view cp437 = {}) {
        text_.write(cp437);
        text_.endLine();
    }

    // Graphics in logical coordinates (y grows upward); clipped to the screen.
    void line(int x1, int y1, int x2, int y2, int colour);
    void pset(int x, int y, int colour);
    int point(int x, int y);
    // The same in logical coordinates for a horizontal run (both ends included).
    void horizontalLine(int x1, int x2, int y, int colour);

    // Keyboard.
    Key pollKey();                 // at once: the waiting key or none
    Key waitKey();                 // waits for a key
    void discardKeys();            // polls until no key is waiting
    // Writes the prompt (and "? " when asked), echoes the typed characters, Backspace removes the
    // last one, Enter ends. Returns the text without leading and trailing blanks. A line with a
    // comma is refused with "Redo from start" and the prompt again.
    std::string readLine(std::string_view prompt, bool question = false);
    long readInteger(std::string_view prompt, bool question = false);
    // As readLine, for a prompt under a list of the folder: gives up (nothing) when files arrive
    // in the folder while the line is typed, `typed` then holding what was typed so far. `typed`
    // is shown after the prompt first, as if typed again.
    std::optional<std::string> readLineWatchingFolder(std::string_view prompt, std::string& typed);

    // Long work: lets the display show progress now and then. Cheap to call often.
    void keepAlive();

    double seconds() const { return clock_.seconds(); }
    OpenFiles& files() { return files_; }

    // The 16-colour picture and its text as they are now, to be put back with restoreScreen.
    struct ScreenCopy {
        std::vector<std::uint8_t> pixels;
        TextLayer::Cells cells;
    };
    ScreenCopy copyScreen();
    // Puts the picture and its text back as they were copied; colour and cursor stay.
    void restoreScreen(const ScreenCopy& copy);

    // Direct access for views, image writers and tests.
    Framebuffer& frame() { return frame_; }
    TextLayer& text() { return text_; }
    const Framebuffer& renderedFrame() override {
        text_.render();
        return frame_;
    }
    const TextLayer& textLayer() const override { return text_; }

    // The true-colour picture (the 3D screen): shown instead of the 16-colour one while `shown`.
    TrueColourScreen& trueColour() { return trueColour_; }
    const TrueColourScreen* trueColourScreen() const override { return trueColour_.shown ? &trueColour_ : nullptr; }
    PixelSize pictureRoom() const { return display_.pictureRoom(); }
    Key waitKeyFor(int milliseconds) { return display_.waitKeyFor(*this, milliseconds); }
    bool realTime() const { return display_.realTime(); }
    // Logical point to pixel column and row.
    int pixelColumn(int x) const { return x - x1_; }
    int pixelRow(int y) const { return y2_ - y; }

private:
    std::string readRawLine(std::string_view prompt, bool question);
    // Reads into `typed` (shown first) until Enter (true) or, when `watchFolder`, until files
    // arrive in the folder (false).
    bool readRawLineInto(std::string_view prompt, bool question, std::string& typed, bool watchFolder);

    Display& display_;
    Framebuffer frame_;
    TextLayer text_{frame_};
    Clock clock_;
    OpenFiles files_;
    TrueColourScreen trueColour_;
    int x1_ = 0;
    int y2_ = kScreenHeight - 1;
    unsigned keepAliveTicks_ = 0;
};

}  // namespace kaldo

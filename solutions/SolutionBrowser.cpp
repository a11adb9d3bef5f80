/*
 * Counts all solutions of the loaded figure, then lets the user page through the distinct ones.
 * The figure is checked first; the count then reports to a watch that shows progress and may stop
 * it, while a SolutionsLibrary gathers what is found. With at least one solution, even after a
 * stop, the browser takes over and writes each shown solution into the program's own figure, so
 * that saving, turning and the other views work on it. Enlarging works on the pixels already
 * drawn, so it has to follow each drawing of the figure.
 */
#include "solutions/SolutionBrowser.h"

#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "export/BmpWriter.h"
#include "library/FigureSave.h"
#include "look/LookScreen.h"
#include "platform/NumberForms.h"
#include "screen/Answers.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/Program.h"
#include "screen/SolverScreen.h"
#include "solutions/NearScreen.h"
#include "solutions/SolutionsLibrary.h"
#include "solver/AllSolutions.h"
#include "textview/TextView.h"
#include "screen/Rotation.h"

namespace kaldo {

namespace {

constexpr double kProgressRedrawSeconds = 1.0 / 40;  // the progress line at least 30 times a second
constexpr int kViewWidth = kViewRight - kViewLeft + 1;   // 226 pixels
constexpr int kViewHeight = kViewTop - kViewBottom + 1;  // 258 pixels

// The count with its progress line; a key asks whether to stop.
class CountWatch {
public:
    explicit CountWatch(Console& console) : console_(console), start_(console.seconds()) {
        // A time one second back makes the first progress line due at once.
        lastShown_ = start_ - 1;
        drawHead();
    }

    // The answer decides whether the search goes on; false ends it with an incomplete count. The
    // search asks its observer once in 4096 steps, so this has to be cheap when nothing is due.
    bool keepGoing(const SolutionCount& soFar) {
        const double now = console_.seconds();
        if (soFar.complete) {  // the count is over: its last line, no more questions
            showProgress(soFar, now);
            return true;
        }
        // Returns before the keyboard is polled as well: after a line shown at 2.000 s, a call at
        // 2.010 s does nothing, and one at 2.025 s redraws and looks for a key.
        if (now - lastShown_ < kProgressRedrawSeconds && !first_) return true;
        first_ = false;
        lastShown_ = now;
        showProgress(soFar, now);
        if (console_.pollKey().empty()) return true;
        const double asked = console_.seconds();
        console_.setColour(11);
        console_.locate(6, 1);
        const std::string answer = console_.readLine("Stop counting (Y/N) ?  ");
        // The search stands still during the question, so that time is left out. It is added
        // before the answer is looked at, so a stopped count is timed correctly too.
        paused_ += console_.seconds() - asked;
        if (isYes(answer)) return false;
        drawHead();
        // Needs a fresh time, as `now` was read before the question: asked at 10 s and answered at
        // 14 s, the old value would show 10 - 4 = 6 s instead of 10.
        showProgress(soFar, console_.seconds());
        return true;
    }

    double seconds() const { return console_.seconds() - start_ - paused_; }

private:
    void drawHead() {
        drawFrame(console_);
        console_.setColour(11);
        console_.locate(1, 1);
        console_.printLine("Counting every solution");
        console_.setColour(3);
        console_.locate(9, 1);
        console_.printLine("Press a key to stop.");
    }
    void showProgress(const SolutionCount& soFar, double now) {
        console_.setColour(15);
        console_.locate(3, 1);
        // The blanks after the numbers wipe what may be left of longer text on the row.
        console_.printLine("Solutions so far: " + std::to_string(soFar.solutions) + "        ");
        console_.printLine("Distinct so far:  " + std::to_string(soFar.distinct) + "        ");
        console_.printLine(numberInPicture(now - start_ - paused_, "Elapsed: ####.## Sec."));
    }

    Console& console_;
    double start_;
    double lastShown_;
    // Seconds spent in the stop question, taken off every time shown.
    double paused_ = 0;
    bool first_ = true;
};

// A stopped count is only a lower limit: 12 found so far reads "at least 12".
std::string counted(std::uint64_t value, bool complete) {
    return (complete ? "" : "at least ") + std::to_string(value);
}

// Text broken at blanks into lines of at most `width` characters (a longer word on its own line).
std::vector<std::string> brokenIntoLines(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = text.find(' ', at);
        const std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Under the solve key's "no solution" line: why there is none.
void showWhyNone(Console& console, const NoSolutionReason& why) {
    console.setColour(11);
    console.locate(13, 1);
    console.printLine("Why none:");
    console.setColour(15);
    for (const std::string& line : brokenIntoLines(describeNoSolution(why), 50)) console.printLine(line);
}

// The browsing screen over the distinct solutions found.
class Browser {
public:
    // Keeps a reference to `found`, which must outlive the browser and hold at least one solution:
    // run() takes size() - 1, which would wrap round for an empty list.
    Browser(Program& program, const SolutionsLibrary& found, const SolutionCount& count, double seconds,
            int symmetries)
        : program_(program), found_(found), count_(count), seconds_(seconds), symmetries_(symmetries) {}

    void run() {
        program_.figure.singleColour = false;
        show();
        drawPanel();
        Console& console = program_.console;
        for (;;) {
            const Key key = console.waitKey();
            if (key.isChar(keys::kEsc)) break;
            // Esc comes as a character and is tested first; every other plain character is
            // ignored, and only extended keys go on to the switch.
            if (key.kind != Key::Kind::Extended) continue;
            const std::size_t last = found_.solutions().size() - 1;
            switch (key.code) {
                case keys::kPgDn:
                    if (shown_ < last) {
                        ++shown_;
                        show();
                    }
                    break;
                case keys::kPgUp:
                    if (shown_ > 0) {
                        --shown_;
                        show();
                    }
                    break;
                case keys::kHome:
                    // turns_ is the number of Home turns, 0 to 3, that show() repeats on the next
                    // solution. End adds 3 instead of taking 1 off, so the value never goes
                    // negative: End from 0 gives 3, the same position by way of three Home turns.
                    turns_ = (turns_ + 1) % 4;
                    turnHome(program_);
                    enlargeView(program_);
                    break;
                case keys::kEnd:
                    turns_ = (turns_ + 3) % 4;
                    turnEnd(program_);
                    enlargeView(program_);
                    break;
                case keys::kF4:
                    textView(program_.console, program_.figure);
                    // The digits stay up until a key is pressed; the panel drawn after the switch
                    // would cover them at once.
                    console.waitKey();
                    break;
                case keys::kF8: saveShownImage(); break;
                case keys::kShiftF3:
                    // The 3D screen leaves this screen as it was.
                    lookScreen(program_, program_.figure.grid, true,
                               "Solution " + std::to_string(shown_ + 1) + " of " +
                                   std::to_string(found_.solutions().size()) + ", figure " + program_.figure.figureNumber);
                    continue;
                case keys::kShiftF4:
                    // The figures one cube away; one loaded takes the place of the figure.
                    if (nearFiguresKey(program_)) return;
                    show();
                    break;
                case keys::kF9:
                    saveFigure(program_.console, program_.figure.libraryName, program_.figure);
                    show();
                    break;
                default: continue;
            }
            // Reached by the handled keys that break, even at the first or last solution;
            // `continue` skips it.
            drawPanel();
        }
        // Back to the menu as after a solve that found this solution.
        LoadedFigure& s = program_.figure;
        // The grid still holds the solution shown last, with its turns, so that is what the menu
        // gets as the solved figure.
        s.singleColour = true;
        s.solved = true;
        drawFrame(console);
        drawFigure(program_);
        writeMarker(console, Marker::SolvedColour);
    }

private:
    // The shown solution in the figure grid, turned as the user turned the others, and drawn.
    void show() {
        LoadedFigure& s = program_.figure;
        // The solution comes in its unturned position each time, so all the turns are applied
        // anew; adding just the latest one would lose the earlier ones.
        s.grid = found_.solvedFigure(shown_);
        normalise(program_.figure);
        for (int t = 0; t < turns_; ++t) turnHome(program_);
        drawFigure(program_);
        enlargeView(program_);
    }

    // The image of the shown solution: the figure number and the solution's ("7-3.BMP"). Where the
    // number is empty (after next figure found none) or starts with "-" (a name that shell tools
    // read as an option), the library's name stands in for it ("SOMA-3.BMP").
    std::string imageName() const {
        std::string base = program_.figure.figureNumber;
        if (base.empty() || base.front() == '-')
            base = std::filesystem::path(program_.figure.libraryName).filename().string();
        return imageNameForFigure(base + "-" + std::to_string(shown_ + 1));
    }

    // Leaves its result in note_, which the panel drawn straight afterwards prints.
    void saveShownImage() {
        const std::string name = imageName();
        drawFrame(program_.console);
        const ImageWrite written = writeImage(program_.console, name);
        if (written == ImageWrite::Written) {
            drawFrame(program_.console);
            note_ = "Image saved as " + name;
        } else if (written == ImageWrite::Aborted) {
            // An aborted write has its save file closed here, so that it does not stay open while
            // the user browses on.
            program_.console.files().close(kSaveFile);
            note_ = "Image not saved.";
        } else {
            // Without this wait the panel that follows would wipe the message before it could be
            // read.
            program_.console.waitKey();  // the failure is on the screen
            note_ = "Image not saved.";
        }
    }

    // Draws everything anew from the fields, so it can follow any screen that covered it. Rows 10
    // to 13 hold the keys, 15 the note and 17 to 18 the rotation counts.
    void drawPanel() {
        Console& console = program_.console;
        drawFrame(console);
        console.setColour(11);
        // The heading has 21 characters, so a number cut to 28 keeps the line at 49.
        console.printLine("All solutions of SOMA" + program_.figure.figureNumber.substr(0, 28));
        console.setColour(15);
        console.locate(3, 1);
        console.printLine("Solutions:  " + counted(count_.solutions, count_.complete));
        console.printLine("Distinct:   " + counted(count_.distinct, count_.complete));
        console.printLine("Symmetries: " + std::to_string(symmetries_));
        console.printLine(numberInPicture(seconds_, "Count time: ####.## Sec."));
        console.setColour(14);
        console.locate(8, 1);
        console.printLine("Solution " + std::to_string(shown_ + 1) + " of " + std::to_string(found_.solutions().size()));
        console.setColour(3);
        console.locate(10, 1);
        console.printLine("[PgDn] next solution    [PgUp] previous");
        console.printLine("[Home] [End] turn       [F4] digits");
        console.printLine("[F8] save the image     [F9] save the solution");
        console.printLine("[Esc] back to the menu with this solution");
        if (!note_.empty()) {
            console.setColour(10);
            console.locate(15, 1);
            console.printLine(note_.substr(0, 50));
            // Shown once: the next drawing of the panel drops the note.
            note_.clear();
        }
        // Below the lines above: the classes under the rotations alone, and how many of the
        // figure's symmetries are rotations.
        console.setColour(15);
        console.locate(17, 1);
        // Each distinct solution counts as one class here or, where the figure has a mirror
        // symmetry and no mirror carries the solution onto itself, as two. With 5 distinct ones, 2
        // of them their own mirror image, that is 3 x 2 + 2 = 8.
        console.printLine("Rotation classes: " + counted(count_.rotationClasses, count_.complete));
        console.printLine("Rotations:        " + std::to_string(count_.rotations));
        console.setColour(15);
    }

    Program& program_;
    const SolutionsLibrary& found_;
    SolutionCount count_;
    double seconds_;
    int symmetries_;
    std::size_t shown_ = 0;
    int turns_ = 0;
    std::string note_;
};

}  // namespace

// The largest whole factor at which both sides still fit: 60 x 50 pixels give min(226 / 60, 258 /
// 50) = min(3, 5) = 3. An empty picture, or one larger than the view, gives 1.
int viewScaleFor(int width, int height) {
    if (width <= 0 || height <= 0) return 1;
    return std::max(1, std::min(kViewWidth / width, kViewHeight / height));
}

// Finds the smallest rectangle around the pixels that are not colour 15, copies it, clears the
// view and draws each pixel back as a square block, centred. A picture enlarged already fills more
// than half the view in one direction, so a second call finds factor 1 and changes nothing.
void enlargeView(Program& program) {
    Console& console = program.console;
    Framebuffer& frame = console.frame();
    const int left = console.pixelColumn(kViewLeft), top = console.pixelRow(kViewTop);
    // The limits start the wrong way round, so the first coloured pixel sets all four; `high`
    // still at -1 afterwards means the view is empty.
    int low = kViewWidth, high = -1, up = kViewHeight, down = -1;
    for (int y = 0; y < kViewHeight; ++y)
        for (int x = 0; x < kViewWidth; ++x)
            if (frame.get(left + x, top + y) != 15) {
                low = std::min(low, x);
                high = std::max(high, x);
                up = std::min(up, y);
                down = std::max(down, y);
            }
    if (high < 0) return;
    const int width = high - low + 1, height = down - up + 1;
    const int scale = viewScaleFor(width, height);
    // At factor 1 the picture stays where it was drawn and is not centred.
    if (scale == 1) return;
    // The copy is needed because the enlarged picture covers the pixels it is made from.
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[static_cast<std::size_t>(y * width + x)] = frame.get(left + low + x, top + up + y);
    clearViewRectangle(console);
    // Half of the space left over goes to each side: 60 x 50 at factor 3 is 180 x 150, which
    // leaves 23 columns on the left and 54 rows above.
    const int x0 = left + (kViewWidth - width * scale) / 2, y0 = top + (kViewHeight - height * scale) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t colour = picture[static_cast<std::size_t>(y * width + x)];
            if (colour == 15) continue;
            // One run for each row of the block. Both ends are drawn, hence the - 1: factor 3
            // covers x0 to x0 + 2.
            for (int d = 0; d < scale; ++d)
                frame.horizontal(x0 + x * scale, x0 + x * scale + scale - 1, y0 + y * scale + d, colour);
        }
}

// Has four ways out: no figure, a figure refused by the check, no solution found, or the browser.
// The grid is changed only by the last.
void allSolutionsKey(Program& program) {
    Console& console = program.console;
    LoadedFigure& s = program.figure;
    if (!s.figureLoaded()) {
        frameWithMessage(console, {"Load a 'New figure' before solving."});
        return;
    }
    drawFrame(console);
    // A figure the solve key refuses is refused with its lines.
    if (const std::optional<CheckFailure> failure = checkFigureForCount(s.grid)) {
        SolverScreen lines(console);
        lines.started();
        lines.checkFailed(*failure);
        s.solved = false;
        return;
    }
    // The library's callback refers to the watch, so the watch is made first and lives until the
    // count is over.
    CountWatch watch(console);
    SolutionsLibrary found(s.grid, [&](const SolutionCount& soFar) { return watch.keepGoing(soFar); });
    AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
    const SolutionCount count = countAllSolutions(s.grid, *workspace, &found);
    // Read at once, so that time spent browsing or reading the result is not counted.
    const double seconds = watch.seconds();
    if (found.solutions().empty()) {
        drawFrame(console);
        console.setColour(15);
        console.locate(3, 1);
        console.printLine("Solutions:  " + counted(count.solutions, count.complete));
        console.printLine(numberInPicture(seconds, "Count time: ####.## Sec."));
        // Only a count that ran to its end proves there is no solution and has a reason to show;
        // after a stop, nothing is claimed beyond what was searched.
        if (count.complete) {
            failureReport(console);
            showWhyNone(console, count.why);
        } else {
            showMessage(console, 11, {"No solution found before the stop."});
        }
        // After a stop the question is still open, so the solved flag keeps its earlier value.
        if (count.complete) s.solved = false;
        return;
    }
    // run() ends before `found` goes out of scope, which the browser's reference depends on.
    Browser(program, found, count, seconds, figureSymmetryCount(s.grid)).run();
}

}  // namespace kaldo

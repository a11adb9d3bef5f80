/*
 * Counts all solutions of the loaded figure, then lets the user page through the distinct ones.
 * CountWatch is called back during the count, draws progress and can end it; SolutionsLibrary
 * collects what is found. With at least one solution, Browser takes over and writes each shown
 * solution into the caller's figure, which is how the last one viewed reaches the menu. With none,
 * a finished count explains why, while a stopped one proves nothing. Drawing follows a fixed
 * order: figure first, then enlargeView on its pixels, then the text panel.
 */
#include "allsolutions/SolutionBrowser.h"

#include <filesystem>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "allsolutions/NearScreen.h"
#include "base/NumberForms.h"
#include "base/WordWrap.h"
#include "bmp/BmpWriter.h"
#include "library/FigureSave.h"
#include "library/OpenLibrary.h"
#include "look/LookScreen.h"
#include "model/LoadedFigure.h"
#include "modes/SolutionsLibrary.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/Picture.h"
#include "platform/TextOutput.h"
#include "screen/Answers.h"
#include "screen/FigureScreen.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/KeyHints.h"
#include "screen/Rotation.h"
#include "screen/SolverScreen.h"
#include "solver/AllSolutions.h"
#include "textview/TextView.h"

namespace kaldo {

namespace {

constexpr double kProgressRedrawSeconds = 1.0 / 40;  // the progress line at least 30 times a second
constexpr int kViewWidth = kViewRight - kViewLeft + 1;   // 226 pixels
// The view's vertical coordinates grow upwards, so the top edge is the larger number; both edges
// belong to the box, hence the 1 added.
constexpr int kViewHeight = kViewTop - kViewBottom + 1;  // 258 pixels

// The count with its progress line; a key asks whether to stop.
class CountWatch {
public:
    // Starts the clock and draws the heading at once, so the object is to be made right before the
    // count begins.
    CountWatch(TextOutput& text, Keyboard& keys, const Clock& clock)
        : text_(text), keys_(keys), clock_(clock), start_(clock.seconds()) {
        lastShown_ = start_ - 1;
        drawHead();
    }

    // Called from within the count; returning false ends it. Redrawing and polling the keyboard
    // share one time limit of 25 ms, so calls in between cost little more than a clock reading,
    // and a key press waits for the next redraw to be noticed.
    bool keepGoing(const SolutionCount& soFar) {
        const double now = clock_.seconds();
        if (soFar.complete) {  // the count is over: its last line, no more questions
            showProgress(soFar, now);
            return true;
        }
        if (now - lastShown_ < kProgressRedrawSeconds && !first_) return true;
        // The first call gets past the time limit, so even a very short count shows its figures.
        first_ = false;
        lastShown_ = now;
        showProgress(soFar, now);
        if (keys_.pollKey().empty()) return true;
        const double asked = clock_.seconds();
        text_.setColour(11);
        text_.locate(6, 1);
        const std::string answer = keys_.readLine("Stop counting (Y/N) ?  ");
        // Time spent on the question is not counting time: asked at 12.0 s and answered at 15.5 s,
        // 3.5 s are added here and taken off every later elapsed time.
        paused_ += clock_.seconds() - asked;
        if (isYes(answer)) return false;
        drawHead();
        // The clock is read afresh because now dates from before the question. With the 3.5 s
        // pause already in paused_, using it would show 8.5 s instead of 12.
        showProgress(soFar, clock_.seconds());
        return true;
    }

    double seconds() const { return clock_.seconds() - start_ - paused_; }

private:
    void drawHead() {
        drawFrame(text_);
        text_.setColour(11);
        text_.locate(1, 1);
        text_.printLine("Counting every solution");
        text_.setColour(3);
        text_.locate(9, 1);
        text_.printLine("Press a key to stop.");
    }
    void showProgress(const SolutionCount& soFar, double now) {
        text_.setColour(15);
        text_.locate(3, 1);
        // The trailing spaces wipe what may be left of a longer text on the same row.
        text_.printLine("Solutions so far: " + std::to_string(soFar.solutions) + "        ");
        text_.printLine("Distinct so far:  " + std::to_string(soFar.distinct) + "        ");
        // The field is seven characters wide: 12.3456 prints as "  12.35", and a value too wide
        // for it, such as 12345.678, as "%12345.68".
        text_.printLine(numberInPicture(now - start_ - paused_, "Elapsed: ####.## Sec."));
    }

    TextOutput& text_;
    Keyboard& keys_;
    const Clock& clock_;
    double start_;
    double lastShown_;
    // Total seconds spent waiting for answers to the stop question.
    double paused_ = 0;
    bool first_ = true;
};

// A stopped count is only a lower bound, so 240 solutions then read "at least 240".
std::string counted(std::uint64_t value, bool complete) {
    return (complete ? "" : "at least ") + std::to_string(value);
}

// What can be done next with a figure that has no solution.
constexpr std::array<std::string_view, 3> kWhyNoneKeys{
    "[Shift+F4] the figures one cube away",
    "[Shift+F3] this figure on the 3D screen",
    "[Esc] back to the menu",
};

// The keys of the browsing screen.
constexpr std::array<std::string_view, 5> kBrowserKeys{
    "[PgDn] next solution    [PgUp] previous",
    "[Home] [End] turn       [F4] digits",
    "[F8] save the image     [F9] save the solution",
    "[Esc] back to the menu with this solution",
    "[Shift+F3] 3D screen    [Shift+F4] one cube away",
};

// Under the solve key's "no solution" line: why there is none.
void showWhyNone(TextOutput& text, Keyboard& keys, const NoSolutionReason& why) {
    // The menu's keys work on this screen too, Esc going back to the menu.
    keys.nameKeys(withMainScreenKeys(keyNamesOf(kWhyNoneKeys)));
    text.setColour(11);
    text.locate(13, 1);
    text.printLine("Why none:");
    text.setColour(15);
    for (const std::string& line : brokenIntoLines(describeNoSolution(why), 50)) text.printLine(line);
    // What can be done next with the figure.
    if (text.cursorRow() + 3 > 26) return;
    text.setColour(3);
    // One blank row, then three rows of keys: a cursor on row 23 puts them on rows 24 to 26, the
    // lowest place the test above lets through.
    text.locate(text.cursorRow() + 1, 1);
    for (std::string_view line : kWhyNoneKeys) text.printLine(line);
    text.setColour(15);
}

// The browsing screen over the distinct solutions found.
class Browser {
public:
    // Apart from the count and the numbers, everything is held by reference, so the solutions
    // found and the caller's objects must outlive the browser.
    Browser(FigureScreen& screen, OpenFiles& files, OpenLibrary& library, LoadedFigure& figure, const LookParts& look,
            std::unique_ptr<FigureChange>& outsideChange, const SolutionsLibrary& found, const SolutionCount& count,
            double seconds, int symmetries)
        : screen_(screen), files_(files), library_(library), figure_(figure), look_(look),
          outsideChange_(outsideChange), found_(found), count_(count), seconds_(seconds), symmetries_(symmetries) {}

    // Keys that change something leave the switch with break, so the panel is drawn again;
    // continue skips that. On Esc the figure keeps the solution last shown, while a figure loaded
    // by Shift+F4 leaves by an early return.
    void run() {
        figure_.singleColour = false;
        clearMainScreenKeys(screen_.text);  // this screen lists its own keys
        show();
        drawPanel();
        TextOutput& text = screen_.text;
        Keyboard& keys = screen_.keys;
        OpenFiles& files = files_;
        for (;;) {
            const Key key = keys.waitKey();
            if (key.isChar(keys::kEsc)) break;
            if (key.kind != Key::Kind::Extended) continue;
            // Needs at least one solution, as the unsigned subtraction would wrap on an empty
            // list; allSolutionsKey starts the browser only when there is one.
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
                    // Home adds one turn and End adds three, which modulo 4 is one back: End from
                    // 0 gives 3. The sum lets show() repeat the same view for another solution.
                    turns_ = (turns_ + 1) % 4;
                    turnHome(screen_.text, screen_.picture, figure_, screen_.faceColours);
                    // The turn redraws the figure at its normal size, so it has to be enlarged
                    // again.
                    enlargeView(screen_.text, screen_.picture);
                    break;
                case keys::kEnd:
                    turns_ = (turns_ + 3) % 4;
                    turnEnd(screen_.text, screen_.picture, figure_, screen_.faceColours);
                    enlargeView(screen_.text, screen_.picture);
                    break;
                case keys::kF4:
                    textView(screen_.text, keys, figure_);
                    // The digits stay until a key is pressed, as the panel drawn after the switch
                    // replaces them.
                    keys.waitKey();
                    break;
                case keys::kF8: saveShownImage(); break;
                case keys::kShiftF3:
                    // The 3D screen leaves this screen as it was.
                    lookScreen(look_, figure_.grid, true,
                               "Solution " + std::to_string(shown_ + 1) + " of " +
                                   std::to_string(found_.solutions().size()) +
                                   (figure_.notSaved ? ": " + std::string(kNewFigureName) : ", figure " + figure_.figureNumber),
                               static_cast<int>(shown_) + 1);
                    continue;
                case keys::kShiftF4:
                    // The figures one cube away; one loaded takes the place of the figure.
                    if (nearFiguresKey(screen_, library_.name(), figure_, outsideChange_)) return;
                    // Coming back with Esc, the near screen has drawn the figure at normal size;
                    // this restores the enlarged view.
                    show();
                    break;
                case keys::kF9:
                    saveFigure(screen_.text, keys, files, library_, figure_, nullptr, true);
                    show();
                    break;
                // An unassigned key leaves the screen alone, so a note such as the saved image's
                // name stays readable.
                default: continue;
            }
            drawPanel();
        }
        // Back to the menu as after a solve that found this solution.
        LoadedFigure& figure = figure_;
        figure.singleColour = true;
        figure.solved = true;
        drawFrame(text);
        // Drawn without enlargeView, so the menu gets the figure at its usual size.
        drawFigure(screen_.text, screen_.picture, figure_, screen_.faceColours);
        writeMarker(text, Marker::SolvedColour);
    }

private:
    // The shown solution in the figure grid, turned as the user turned the others, and drawn.
    void show() {
        LoadedFigure& figure = figure_;
        // Replaces the whole grid with the stored solution, which knows nothing of the turns made
        // so far; they are repeated below, after normalise.
        figure.grid = found_.solvedFigure(shown_);
        normalise(figure_);
        for (int t = 0; t < turns_; ++t) turnHome(screen_.text, screen_.picture, figure_, screen_.faceColours);
        drawFigure(screen_.text, screen_.picture, figure_, screen_.faceColours);
        enlargeView(screen_.text, screen_.picture);
    }

    // The image of the shown solution: the figure number and the solution's ("7-3.BMP"). Where the
    // number is empty (after next figure found none) or starts with "-" (a name that shell tools
    // read as an option), the library's name stands in for it ("SOMA-3.BMP").
    std::string imageName() const {
        std::string base = figure_.figureNumber;
        if (base.empty() || base.front() == '-')
            base = std::filesystem::path(library_.name()).filename().string();
        return imageNameForFigure(base + "-" + std::to_string(shown_ + 1));
    }

    // Leaves its result in note_, which the panel drawn after the switch prints. The picture
    // written is the one on the screen, enlarged and turned.
    void saveShownImage() {
        const std::string name = imageName();
        drawFrame(screen_.text);
        const ImageWrite written = writeImage(screen_.text, screen_.picture, screen_.keys, files_, name);
        if (written == ImageWrite::Written) {
            drawFrame(screen_.text);
            note_ = "Image saved as " + name;
        } else if (written == ImageWrite::Aborted) {
            // An aborted write leaves the file to be closed here, so that the next save can open
            // it.
            files_.close(kSaveFile);
            note_ = "Image not saved.";
        } else {
            screen_.keys.waitKey();  // the failure is on the screen
            note_ = "Image not saved.";
        }
    }

    // Redraws the complete text side, including the key names, because other screens may have
    // replaced them. The title has no locate of its own and relies on where drawFrame leaves the
    // cursor.
    void drawPanel() {
        TextOutput& text = screen_.text;
        drawFrame(text);
        text.setColour(11);
        // The title's 21 fixed characters and at most 28 of the figure number make 49, within the
        // 50 columns used for text here.
        text.printLine(figure_.notSaved ? "All solutions: " + std::string(kNewFigureName)
                                        : "All solutions of SOMA" + figure_.figureNumber.substr(0, 28));
        text.setColour(15);
        text.locate(3, 1);
        text.printLine("Solutions:  " + counted(count_.solutions, count_.complete));
        text.printLine("Distinct:   " + counted(count_.distinct, count_.complete));
        text.printLine("Symmetries: " + std::to_string(symmetries_));
        text.printLine(numberInPicture(seconds_, "Count time: ####.## Sec."));
        text.setColour(14);
        text.locate(8, 1);
        text.printLine("Solution " + std::to_string(shown_ + 1) + " of " + std::to_string(found_.solutions().size()));
        text.setColour(3);
        text.locate(10, 1);
        for (std::string_view line : kBrowserKeys) text.printLine(line);
        screen_.keys.nameKeys(keyNamesOf(kBrowserKeys));
        if (!note_.empty()) {
            text.setColour(10);
            // The five key lines take rows 10 to 14, so the note goes right below them and above
            // the rotation lines on row 17.
            text.locate(15, 1);
            text.printLine(note_.substr(0, 50));
            // Cleared once printed, so a note lasts until the panel is next drawn.
            note_.clear();
        }
        // Below the lines above: the classes under the rotations alone, and how many of the
        // figure's symmetries are rotations.
        text.setColour(15);
        text.locate(17, 1);
        text.printLine("Rotation classes: " + counted(count_.rotationClasses, count_.complete));
        text.printLine("Rotations:        " + std::to_string(count_.rotations));
        text.setColour(15);
    }

    FigureScreen& screen_;
    OpenFiles& files_;
    OpenLibrary& library_;
    LoadedFigure& figure_;
    const LookParts& look_;
    std::unique_ptr<FigureChange>& outsideChange_;
    const SolutionsLibrary& found_;
    SolutionCount count_;
    double seconds_;
    int symmetries_;
    // Index from 0 of the solution on view; the panel, the image name and the 3D title show it
    // plus 1.
    std::size_t shown_ = 0;
    // Net number of Home turns, kept from 0 to 3.
    int turns_ = 0;
    std::string note_;
};

}  // namespace

// The tighter direction decides, rounded down: 60 x 50 pixels allow 226 / 60 = 3 across and 258 /
// 50 = 5 down, so the scale is 3. A picture larger than the box gives 0 and is raised to 1, so
// nothing is ever shrunk, and an empty size gives 1 without dividing by zero.
int viewScaleFor(int width, int height) {
    if (width <= 0 || height <= 0) return 1;
    return std::max(1, std::min(kViewWidth / width, kViewHeight / height));
}

// Works on the pixels alone: finds the smallest rectangle holding everything that is not
// background (colour 15), copies it, clears the view and paints each pixel as a square block.
void enlargeView(TextOutput& text, Picture& picture) {
    Framebuffer& frame = picture.frame();
    const int left = picture.pixelColumn(kViewLeft), top = picture.pixelRow(kViewTop);
    // The limits start inside out, so the first drawn pixel sets all four; high still at -1
    // afterwards means the view is blank.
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
    // At scale 1 the picture stays where it was drawn and is not centred.
    if (scale == 1) return;
    // The enlarged picture overlaps its source, so the pixels must be copied out before the view
    // is cleared.
    std::vector<std::uint8_t> shown(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shown[static_cast<std::size_t>(y * width + x)] = frame.get(left + low + x, top + up + y);
    clearViewRectangle(text, picture);
    // Half of the spare room goes on each side: 60 pixels at scale 3 take 180 of 226, leaving 23
    // to the left.
    const int x0 = left + (kViewWidth - width * scale) / 2, y0 = top + (kViewHeight - height * scale) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t colour = shown[static_cast<std::size_t>(y * width + x)];
            if (colour == 15) continue;
            // The end column is included, hence the 1 subtracted: at scale 3, source column 2
            // fills columns 6 to 8 from x0.
            for (int d = 0; d < scale; ++d)
                frame.horizontal(x0 + x * scale, x0 + x * scale + scale - 1, y0 + y * scale + d, colour);
        }
}

// Refusals and a stop without a solution return Menu; WhyNone is returned only when a finished
// count found nothing. The figure is marked unsolved when the check fails or no solution exists,
// but a stop leaves that mark as it was.
CountEnd allSolutionsKey(FigureScreen& screen, OpenFiles& files, OpenLibrary& library, LoadedFigure& figure,
                     const LookParts& look, std::unique_ptr<FigureChange>& outsideChange) {
    TextOutput& text = screen.text;
    Keyboard& keys = screen.keys;
    if (!figureToSolve(text, figure)) return CountEnd::Menu;
    drawFrame(text);
    // A figure the solve key refuses is refused with its lines.
    if (const std::optional<CheckFailure> failure = checkFigureForCount(figure.grid)) {
        SolverScreen lines(text, keys);
        lines.started();
        lines.checkFailed(*failure);
        checkFailureNumbersReport(text, *failure, figure.grid);
        figure.solved = false;
        return CountEnd::Menu;
    }
    CountWatch watch(text, keys, look.clock);
    // The callback holds a reference to watch, which therefore has to be declared first and
    // outlive the count.
    SolutionsLibrary found(figure.grid, [&](const SolutionCount& soFar) { return watch.keepGoing(soFar); });
    AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
    const SolutionCount count = countAllSolutions(figure.grid, *workspace, &found);
    // Read straight after the count, so that time spent browsing is not included.
    const double seconds = watch.seconds();
    if (found.solutions().empty()) {
        drawFrame(text);
        text.setColour(15);
        text.locate(3, 1);
        text.printLine("Solutions:  " + counted(count.solutions, count.complete));
        text.printLine(numberInPicture(seconds, "Count time: ####.## Sec."));
        // An unfinished count cannot say that there is no solution, so no reason is given.
        if (!count.complete) {
            showMessage(text, 11, {"No solution found before the stop."});
            return CountEnd::Menu;
        }
        failureReport(text);
        showWhyNone(text, keys, count.why);
        figure.solved = false;
        return CountEnd::WhyNone;
    }
    // The symmetries are worked out while the figure still has its own grid, before run() puts the
    // first solution into it.
    Browser(screen, files, library, figure, look, outsideChange, found, count, seconds, figureSymmetryCount(figure.grid))
        .run();
    return CountEnd::Menu;
}

}  // namespace kaldo

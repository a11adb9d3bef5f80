/*
 * Draws the fixed text around the figure view and writes markers, failures and notes onto it.
 * drawFrame lays the base: it blanks the work area and the marker row and redraws title and menu,
 * so a marker, message or note has to be written after it to stay visible. The marker and message
 * strings hold no screen state; colour and cursor live in TextOutput and carry over from one call
 * to the next.
 */
#include "screen/Frame.h"

#include <string>

#include "base/Cp437.h"
#include "base/Version.h"
#include "model/Figure.h"

namespace kaldo {

namespace {

const std::string& boxTops() {
    static const std::string text = fromUtf8(
        "┌──1───┐┌──2───┐┌──3───┐┌──4───┐┌──5───┐"
        "┌──6───┐┌──7───┐┌──8───┐┌──9───┐┌──10──┐");
    return text;
}

// Box k fills columns 8k - 7 to 8k, and its mark the six between its corners: box 2 gives columns
// 10 to 15. The 56 cells end with box 7, so a higher number would write past the string.
std::string markerString(std::initializer_list<int> boxes) {
    std::string text(56, ' ');
    for (int k : boxes)
        for (int column = 8 * k - 6; column <= 8 * k - 1; ++column)
            text[static_cast<std::size_t>(column - 1)] = static_cast<char>(220);  // "▄"
    return text;
}

}  // namespace

void setUpScreen(Picture& picture) {
    picture.setGraphicsMode();
    // Both ends count: 120 + 519 + 1 = 640 units across and 180 + 299 + 1 = 480 up.
    picture.setWindow(-519, -299, 120, 180);
}

void drawFrame(TextOutput& text) {
    static const std::string blanks50(50, ' ');
    static const std::string blanks63(63, ' ');
    for (int row = 1; row <= 26; ++row) {
        text.locate(row, 1);
        text.print(blanks50);
    }
    text.setColour(14);
    text.locate(1, 53);
    text.printLine(kProgramTitle);
    text.locate(2, 53);
    text.printLine("Soma cube figures, solved.");
    text.setColour(11);
    text.locate(27, 1);
    text.print(blanks63);
    // Comes after the blanks, which reach column 63 and would wipe the hint's first four
    // characters.
    text.locate(27, 60);
    text.printLine("[Home] Rotate [End]");
    text.setColour(3);
    text.locate(28, 1);
    text.print(boxTops());
    text.setColour(11);
    text.locate(29, 1);
    text.print(" New             Solved  Solved  Input  ");
    text.print(" Batch   Next    Save    Save   New File");
    text.locate(30, 1);
    text.print(" Figure  Solve   Color   Text    Figure ");
    text.print(" Solve   Figure  BMP     Figure  & Exit ");
    text.setColour(15);
    text.locate(1, 1);
}

void writeMarker(TextOutput& text, Marker marker) {
    static const std::string box1 = markerString({1});
    static const std::string box2 = markerString({2});
    static const std::string next = markerString({2, 4, 7});
    static const std::string box3 = markerString({3});
    static const std::string box4 = markerString({4});
    const std::string* marked = &box1;
    switch (marker) {
        case Marker::NewFigure: marked = &box1; break;
        case Marker::Solve: marked = &box2; break;
        case Marker::SolveTextOrNext: marked = &next; break;
        case Marker::SolvedColour: marked = &box3; break;
        case Marker::SolvedText: marked = &box4; break;
    }
    // All 56 cells are printed, so the blanks erase the previous marker, and the string ends
    // before the rotate hint at column 60.
    text.locate(27, 1);
    text.setColour(10);
    text.print(*marked);
}

void showMessage(TextOutput& text, int row, std::initializer_list<std::string_view> lines) {
    text.setColour(12);
    text.locate(row, 1);
    for (const std::string_view line : lines) text.printLine(line);
}

void frameWithMessage(TextOutput& text, std::initializer_list<std::string_view> lines) {
    drawFrame(text);
    showMessage(text, kMessageRow, lines);
}

bool figureToSolve(TextOutput& text, const Figure& figure) {
    if (figure.figureLoaded()) return true;
    frameWithMessage(text, {"Load a 'New figure' before solving."});
    return false;
}

void frameNote(TextOutput& text, std::string_view note) {
    // drawFrame blanks 50 columns, so a longer note would leave text that the next frame does not
    // erase.
    constexpr std::size_t kWorkWidth = 50;
    text.setColour(3);
    text.locate(kMessageRow, 1);
    text.print(note.substr(0, kWorkWidth));
    text.setColour(15);
    text.locate(1, 1);
}

}  // namespace kaldo

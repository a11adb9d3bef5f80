#include "screen/Frame.h"

#include <string>

#include "platform/Cp437.h"
#include "screen/Program.h"
#include "platform/Version.h"

namespace kaldo {

namespace {

const std::string& boxTops() {
    static const std::string text = fromUtf8(
        "┌──1───┐┌──2───┐┌──3───┐┌──4───┐┌──5───┐"
        "┌──6───┐┌──7───┐┌──8───┐┌──9───┐┌──10──┐");
    return text;
}

std::string markerString(std::initializer_list<int> boxes) {
    std::string text(56, ' ');
    for (int k : boxes)
        for (int column = 8 * k - 6; column <= 8 * k - 1; ++column)
            text[static_cast<std::size_t>(column - 1)] = static_cast<char>(220);  // "▄"
    return text;
}

}  // namespace

void setUpScreen(Console& console) {
    console.setGraphicsMode();
    console.setWindow(-519, -299, 120, 180);
}

void drawFrame(Console& console) {
    static const std::string blanks50(50, ' ');
    static const std::string blanks63(63, ' ');
    for (int row = 1; row <= 26; ++row) {
        console.locate(row, 1);
        console.print(blanks50);
    }
    console.setColour(14);
    console.locate(1, 53);
    console.printLine(kProgramTitle);
    console.locate(2, 53);
    console.printLine("Soma cube figures, solved.");
    console.setColour(11);
    console.locate(27, 1);
    console.print(blanks63);
    console.locate(27, 60);
    console.printLine("[Home] Rotate [End]");
    console.setColour(3);
    console.locate(28, 1);
    console.print(boxTops());
    console.setColour(11);
    console.locate(29, 1);
    console.print(" New             Solved  Solved  Input  ");
    console.print(" Batch   Next    Save    Save   New File");
    console.locate(30, 1);
    console.print(" Figure  Solve   Color   Text    Figure ");
    console.print(" Solve   Figure  BMP     Figure  & Exit ");
    console.setColour(15);
    console.locate(1, 1);
}

void writeMarker(Console& console, Marker marker) {
    static const std::string box1 = markerString({1});
    static const std::string box2 = markerString({2});
    static const std::string next = markerString({2, 4, 7});
    static const std::string box3 = markerString({3});
    static const std::string box4 = markerString({4});
    const std::string* text = &box1;
    switch (marker) {
        case Marker::NewFigure: text = &box1; break;
        case Marker::Solve: text = &box2; break;
        case Marker::SolveTextOrNext: text = &next; break;
        case Marker::SolvedColour: text = &box3; break;
        case Marker::SolvedText: text = &box4; break;
    }
    console.locate(27, 1);
    console.setColour(10);
    console.print(*text);
}

void showMessage(Console& console, int row, std::initializer_list<std::string_view> lines) {
    console.setColour(12);
    console.locate(row, 1);
    for (const std::string_view line : lines) console.printLine(line);
}

void frameWithMessage(Console& console, std::initializer_list<std::string_view> lines) {
    drawFrame(console);
    showMessage(console, kMessageRow, lines);
}

void frameNote(Console& console, std::string_view note) {
    constexpr std::size_t kWorkWidth = 50;
    console.setColour(3);
    console.locate(kMessageRow, 1);
    console.print(note.substr(0, kWorkWidth));
    console.setColour(15);
    console.locate(1, 1);
}

}  // namespace kaldo

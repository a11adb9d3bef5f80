#pragma once
// What loading figures from a library works on (F1, F7, Shift+F1, Shift+F7 and the steps of the
// batches through a library): the console's parts it draws with and reads keys and files with,
// the loaded figure, the face colours it is drawn in, the open library's figure index and the
// library cursor. The shell makes one from the program's state.
namespace kaldo {

class FigureIndex;
class Keyboard;
class OpenFiles;
class Picture;
class TextOutput;
struct FaceColours;
struct LibraryCursor;
struct LoadedFigure;

struct LibraryParts {
    TextOutput& text;
    Picture& picture;
    Keyboard& keys;
    OpenFiles& files;
    LoadedFigure& figure;
    FaceColours& faceColours;
    FigureIndex& figureIndex;
    LibraryCursor& cursor;  // where next figure reads on
};

}  // namespace kaldo

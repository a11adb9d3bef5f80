#pragma once
// What loading figures from a library works on (F1, F7, Shift+F1, Shift+F7 and the steps of the
// batches through a library): the console's parts it draws with and reads keys and files with,
// the loaded figure, the face colours it is drawn in, and the open library, which owns where the
// program stands in it. The shell makes one from the program's state.
namespace kaldo {

class Keyboard;
class OpenFiles;
class OpenLibrary;
class Picture;
class TextOutput;
struct FaceColours;
struct LoadedFigure;

struct LibraryParts {
    TextOutput& text;
    Picture& picture;
    Keyboard& keys;
    OpenFiles& files;
    LoadedFigure& figure;
    FaceColours& faceColours;
    OpenLibrary& openLibrary;
};

}  // namespace kaldo

#pragma once
// The console's parts a figure is shown and asked about on: the text and the picture it is drawn
// on, the keys it is read with, and the face colours it is drawn in. The keys that load, step
// through or save the figures of a library take it beside the open library and the loaded figure.
namespace kaldo {

class Keyboard;
class Picture;
class TextOutput;
struct FaceColours;

struct FigureScreen {
    TextOutput& text;
    Picture& picture;
    Keyboard& keys;
    FaceColours& faceColours;
};

}  // namespace kaldo

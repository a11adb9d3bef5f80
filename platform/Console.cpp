/*
 * Wires the console's parts to one display, which must outlive the console because the file
 * callbacks hold a reference to it.
 */
#include "platform/Console.h"

#include <utility>

namespace kaldo {

Console::Console(Display& display, std::filesystem::path folder)
    : picture(frame_, layer_, trueColour_, display), keys(display, *this, text), files(std::move(folder)) {
    files.afterWriting = [&display] { display.filesWritten(); };
    if (display.keepsFolderElsewhere()) files.roomElsewhere = [&display] { return display.roomElsewhere(); };
}

}  // namespace kaldo

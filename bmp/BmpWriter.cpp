#include "bmp/BmpWriter.h"

#include <filesystem>
#include <system_error>

#include "base/NumberForms.h"
#include "base/SafeFileName.h"
#include "library/FigureSelection.h"
#include "library/OpenLibrary.h"
#include "model/LoadedFigure.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/StopSignals.h"
#include "screen/Answers.h"
#include "screen/FigureScreen.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"

namespace kaldo {

namespace {

constexpr int kImageWidth = kViewRight - kViewLeft + 1;   // 226
constexpr int kImageHeight = kViewTop - kViewBottom + 1;  // 258
static_assert(kImageWidth + 2 == static_cast<int>(kBmpRowSize) && kImageHeight == static_cast<int>(kBmpRows));

struct PaletteEntry {
    int index;
    std::uint8_t blue, green, red;
};

// Entries 0-9 and 246-255 are the twenty static colours of the Windows default palette, 10-20
// a few more; every entry not listed is black.
constexpr PaletteEntry kPalette[] = {
    {0, 0, 0, 0},         {1, 0, 0, 128},       {2, 0, 128, 0},       {3, 0, 128, 128},
    {4, 128, 0, 0},       {5, 128, 0, 128},     {6, 128, 128, 0},     {7, 192, 192, 192},
    {8, 192, 220, 192},   {9, 240, 202, 166},   {10, 255, 251, 240},  {11, 128, 128, 64},
    {12, 0, 255, 128},    {13, 0, 64, 64},      {14, 166, 202, 240},  {15, 0, 128, 255},
    {16, 160, 160, 164},  {17, 0, 64, 128},     {18, 255, 0, 128},    {19, 64, 0, 128},
    {20, 128, 64, 0},     {246, 240, 251, 255}, {247, 164, 160, 160}, {248, 128, 128, 128},
    {249, 0, 0, 255},     {250, 0, 255, 0},     {251, 0, 255, 255},   {252, 255, 0, 0},
    {253, 255, 0, 255},   {254, 255, 255, 0},   {255, 255, 255, 255},
};

constexpr std::array<std::uint8_t, kBmpHeaderSize> makeHeader() {
    std::array<std::uint8_t, kBmpHeaderSize> h{};
    auto put = [&h](std::size_t offset, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) h[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    h[0] = 'B';
    h[1] = 'M';
    put(2, kBmpFileSize, 4);
    put(10, kBmpHeaderSize, 4);  // the first pixel row
    put(14, 40, 4);              // size of the information header
    put(18, kImageWidth, 4);
    put(22, kImageHeight, 4);    // positive: bottom row first
    put(26, 1, 2);               // planes
    put(28, 8, 2);               // bits per pixel
    // Compression, image size, resolutions and colour counts stay 0.
    for (const PaletteEntry& e : kPalette) {
        const std::size_t at = 54 + 4 * static_cast<std::size_t>(e.index);
        h[at] = e.blue;
        h[at + 1] = e.green;
        h[at + 2] = e.red;
    }
    return h;
}

constexpr std::array<std::uint8_t, kBmpHeaderSize> kHeader = makeHeader();

void showFailure(TextOutput& text, const std::string& fileName, const std::string& reason, bool removed = false) {
    const std::string title = "Cannot write the image " + fileName + ":";
    const std::string why = reason + ".";
    if (removed)
        frameWithMessage(text, {title, why, "The unfinished file was removed."});
    else
        frameWithMessage(text, {title, why});
}

// An image that could not be written to its end is taken away, so that no cut image is left
// under its name. Only a file of its own is removed: a link or a device stays.
bool removeUnfinished(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return false;
    return std::filesystem::remove(path, ec);
}

std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

enum class Choice { Single, Batch, Quit };

// The dialog: the hints, the default name and the prompt, asked again for a name with a dot.
Choice askForName(TextOutput& text, Keyboard& keys, const LoadedFigure& figure, std::string& fileName) {
    for (;;) {
        keys.discardKeys();
        text.setColour(3);
        text.printLine("Type [Q][Enter] to Exit.");
        text.printLine("Type [A][Enter] to Batch save BMP.");
        text.printLine("Press [Esc] to Abort during SAVE.");
        text.printLine("But note that an aborted file will be incomplete.");
        text.printLine("We DON't check if the name is in use !");
        text.print("Type [Enter] to use ");
        text.setColour(11);
        const std::string defaultName = imageNameForFigure(figure.figureNumber);
        text.printLine(defaultName);
        text.setColour(11);
        const std::string answer = keys.readLine("Enter Filename to use (No extension): ");
        if (isAll(answer)) return Choice::Batch;
        if (isQuit(answer)) return Choice::Quit;
        if (answer.find('.') != std::string::npos || namesNoFile(answer)) continue;
        // A typed name is the user's own and is taken as typed.
        fileName = answer.empty() ? defaultName : answer + ".BMP";
        return Choice::Single;
    }
}

}  // namespace

const std::array<std::uint8_t, kBmpHeaderSize>& bmpHeader() { return kHeader; }

std::string imageNameForFigure(std::string_view figureNumber) {
    return safeFileName(std::string(figureNumber)) + ".BMP";
}

ImageWrite writeImage(TextOutput& text, Picture& picture, Keyboard& keys, OpenFiles& files, const std::string& fileName) {
    files.close(kSaveFile);
    if (fileName == ".BMP") {
        frameWithMessage(text, {"No Filename."});
        return ImageWrite::NoName;
    }
    if (!files.create(kSaveFile, fileName)) {
        showFailure(text, fileName, files.lastError());
        return ImageWrite::Failed;
    }
    bool ok = files.write(kSaveFile, bytesOf(kHeader.data(), kHeader.size()));
    std::array<std::uint8_t, kBmpRowSize> row{};
    row.front() = 255;
    row.back() = 255;
    // The pixels as the screen shows them, text included. The count written below lies left of the
    // view rectangle, so one rendering serves every row.
    const std::uint8_t* screen = picture.renderedFrame().data();
    const int left = picture.pixelColumn(kViewLeft);
    static_assert(14 * 8 <= 519 + kViewLeft, "the count's 14 columns end left of pixel column 414");
    for (int y = kViewBottom; ok && y <= kViewTop; ++y) {
        if (keys.pollKey().isChar(keys::kEsc)) {
            drawFrame(text);
            return ImageWrite::Aborted;  // the partial file stays open as the save file
        }
        text.locate(15, 1);
        text.printLine("Writing: " + printedNumber(kViewTop - y));
        const std::uint8_t* pixels = screen + static_cast<std::ptrdiff_t>(picture.pixelRow(y)) * kScreenWidth + left;
        for (int x = 0; x < kImageWidth; ++x) row[static_cast<std::size_t>(x) + 1] = paletteIndex(pixels[x]);
        ok = files.write(kSaveFile, bytesOf(row.data(), row.size()));
    }
    const std::filesystem::path written = files.path(kSaveFile);
    const bool closed = files.close(kSaveFile);
    if (!ok || !closed) {
        const std::string reason = files.lastError();
        showFailure(text, fileName, reason, removeUnfinished(written));
        return ImageWrite::Failed;
    }
    return ImageWrite::Written;
}

void saveImage(FigureScreen& screen, OpenFiles& files, OpenLibrary& library, LoadedFigure& figure) {
    TextOutput& text = screen.text;
    Picture& picture = screen.picture;
    Keyboard& keys = screen.keys;
    drawFrame(text);
    std::string fileName;
    const Choice choice = askForName(text, keys, figure, fileName);
    if (choice == Choice::Quit) {
        drawFrame(text);
        return;
    }
    if (choice == Choice::Single) {
        if (writeImage(text, picture, keys, files, fileName) == ImageWrite::Written) {
            drawFrame(text);
            // The frame leaves the work area empty: one line says which file was written.
            frameNote(text, "Image saved to " + fileName + ".");
        }
        return;
    }
    // A batch: the figure on screen, then every following figure of the library.
    for (;;) {
        if (library.leaveTheEnd()) {
            clearViewRectangle(text, picture);
            return;
        }
        drawFrame(text);
        text.locate(5, 1);
        text.setColour(15);
        text.printLine("During SAVE, press [Esc] To abort.");
        text.printLine("But note that the file will be incomplete.");
        if (writeImage(text, picture, keys, files, imageNameForFigure(figure.figureNumber)) != ImageWrite::Written) return;
        keys.keepAlive();
        // Asked to stop (SIGINT, SIGTERM): the image just written is whole.
        if (const int signal = pendingStopSignal()) throw ProgramEnd{exitCodeForSignal(signal)};
        nextFigure(screen, library, figure);
    }
}

}  // namespace kaldo

#pragma once
// The console's parts, made and wired together once for a display: the text output, the picture,
// the keys, the clock and the open files. Operations receive the parts they use; the console
// itself is what the display shows.
#include <filesystem>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Framebuffer.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/Picture.h"
#include "platform/TextLayer.h"
#include "platform/TextOutput.h"
#include "platform/TrueColourScreen.h"

namespace kaldo {

class Console final : public ScreenSource {
public:
    explicit Console(Display& display, std::filesystem::path folder = ".");
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // What the display shows.
    const Framebuffer& renderedFrame() override {
        layer_.render();
        return frame_;
    }
    const TextLayer& textLayer() const override { return layer_; }
    const TrueColourScreen* trueColourScreen() const override { return trueColour_.shown ? &trueColour_ : nullptr; }

private:
    Framebuffer frame_;
    TextLayer layer_{frame_};
    TrueColourScreen trueColour_;

public:
    TextOutput text{layer_};
    Picture picture;
    Keyboard keys;
    Clock clock;
    OpenFiles files;
};

}  // namespace kaldo

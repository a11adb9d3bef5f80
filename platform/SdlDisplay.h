#pragma once
// The real window: SDL2, the picture scaled by whole factors and letterboxed.
#include <memory>
#include <string>

#include "platform/Display.h"

namespace kaldo {

class SdlDisplay final : public Display {
public:
    // Opens the window; on failure returns null and says why in `error`.
    static std::unique_ptr<SdlDisplay> open(std::string& error);
    ~SdlDisplay() override;

    Key waitKey(ScreenSource& screen) override;
    Key pollKey(ScreenSource& screen) override;
    void keepAlive(ScreenSource& screen) override;
    Key waitKeyFor(ScreenSource& screen, int milliseconds) override;
    PixelSize pictureRoom() const override;

private:
    struct Impl;
    explicit SdlDisplay(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kaldo

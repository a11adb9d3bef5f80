#pragma once
// The headless display: types the keys of a script, one each time the program waits for input,
// and writes screenshots where the script asks for them (a screenshot that cannot be written
// ends the run with exit code 1, leaving neither of its files).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/KeyScript.h"

namespace kaldo {

class ScriptDisplay final : public Display {
public:
    explicit ScriptDisplay(KeyScript script, std::filesystem::path shotFolder = ".");

    Key waitKey(ScreenSource& screen) override;
    Key pollKey(ScreenSource& screen) override;
    void keepAlive(ScreenSource&) override {}
    PixelSize pictureRoom() const override { return pictureRoom_; }
    bool realTime() const override { return false; }
    // The size of a true-colour picture in this run (1280 x 720 unless set).
    void setPictureRoom(PixelSize size) { pictureRoom_ = size; }

    bool usedUp() const { return next_ >= script_.items.size(); }
    // Why the run ended early ("cannot write shots/x.png"), empty when it did not.
    const std::string& failure() const { return failure_; }
    std::size_t keysTyped() const { return typed_; }
    // The keys the screen shown names (for tests: a window shows them nowhere of its own).
    void keysNamed(std::span<const std::string> keys) override { namedKeys_.assign(keys.begin(), keys.end()); }
    const std::vector<std::string>& namedKeys() const { return namedKeys_; }
    // Called each time the program is about to receive a key while waiting (for tests that check
    // the state between keys).
    std::function<void()> beforeEachKey;

private:
    KeyScript script_;
    std::filesystem::path shotFolder_;
    std::size_t next_ = 0;
    std::size_t typed_ = 0;
    PixelSize pictureRoom_{1280, 720};
    std::string failure_;
    std::vector<std::string> namedKeys_;
};

}  // namespace kaldo

/*
 * Encodes RGBA frames into one looping WebP held in memory, through libwebp functions looked up at
 * run time. The first call of openAnimatedWebp loads both libraries, and later calls share the
 * same table of function pointers. Frames then go through add in playing order, each stamped with
 * the sum of the durations before it, and finish closes the last frame and returns the bytes.
 * Under Emscripten the opener only gives a reason.
 */
#include "platform/AnimatedWebp.h"

#ifdef __EMSCRIPTEN__

namespace kaldo {

std::unique_ptr<AnimatedWebp> openAnimatedWebp(int, int, float, std::string& reason) {
    reason = "the web page has no WebP library (libwebp) built in; animations are made by the desktop program";
    return nullptr;
}

}  // namespace kaldo

#else

#include <webp/encode.h>
#include <webp/mux.h>

#include "platform/SharedLibrary.h"

namespace kaldo {

namespace {

// The functions of libwebp and libwebpmux that an animation needs, found once.
struct LibWebp {
    // The names ending in Internal are the exported ones: the public initialisers in the headers
    // are inline wrappers that pass an ABI version to them, so a lookup by name needs these.
    decltype(&WebPConfigInitInternal) configInit = nullptr;
    decltype(&WebPPictureInitInternal) pictureInit = nullptr;
    decltype(&WebPPictureImportRGBA) importRgba = nullptr;
    decltype(&WebPPictureFree) pictureFree = nullptr;
    decltype(&WebPFree) free = nullptr;
    decltype(&WebPAnimEncoderOptionsInitInternal) optionsInit = nullptr;
    decltype(&WebPAnimEncoderNewInternal) encoderNew = nullptr;
    decltype(&WebPAnimEncoderAdd) encoderAdd = nullptr;
    decltype(&WebPAnimEncoderAssemble) assemble = nullptr;
    decltype(&WebPAnimEncoderGetError) encoderError = nullptr;
    decltype(&WebPAnimEncoderDelete) encoderDelete = nullptr;
    std::string missing;  // why they could not be loaded; empty when they were
};

const LibWebp& libWebp() {
    // Runs once, so a failed load is also kept and not tried again before the program ends. An
    // early return leaves function pointers null, which is why callers must look at `missing`
    // first.
    static const LibWebp loaded = [] {
        LibWebp w;
        void* webp = loadSharedLibrary("libwebp", "libwebp.so.7", "; animations need the Debian package libwebp7", w.missing);
        if (!webp) return w;
        void* mux = loadSharedLibrary("libwebpmux", "libwebpmux.so.3", "; animations need the Debian package libwebpmux3", w.missing);
        if (!mux) return w;
        const bool all = findFunction(webp, "WebPConfigInitInternal", w.configInit) &&
                         findFunction(webp, "WebPPictureInitInternal", w.pictureInit) &&
                         findFunction(webp, "WebPPictureImportRGBA", w.importRgba) &&
                         findFunction(webp, "WebPPictureFree", w.pictureFree) && findFunction(webp, "WebPFree", w.free) &&
                         findFunction(mux, "WebPAnimEncoderOptionsInitInternal", w.optionsInit) &&
                         findFunction(mux, "WebPAnimEncoderNewInternal", w.encoderNew) &&
                         findFunction(mux, "WebPAnimEncoderAdd", w.encoderAdd) &&
                         findFunction(mux, "WebPAnimEncoderAssemble", w.assemble) &&
                         findFunction(mux, "WebPAnimEncoderGetError", w.encoderError) &&
                         findFunction(mux, "WebPAnimEncoderDelete", w.encoderDelete);
        if (!all) w.missing = "the installed libwebp lacks functions KALDO needs";
        return w;
    }();
    return loaded;
}

class WebpAnimation final : public AnimatedWebp {
public:
    // A constructor cannot return a failure, so a refused step leaves encoder_ null and ready()
    // reports it.
    WebpAnimation(const LibWebp& w, int width, int height, float quality) : w_(w), width_(width), height_(height) {
        WebPAnimEncoderOptions options;
        if (!w.optionsInit(&options, WEBP_MUX_ABI_VERSION)) return;
        options.anim_params.loop_count = 0;  // for ever
        // Without mixing, the frames all follow the lossy setting of config_ and none is switched
        // to lossless.
        options.allow_mixed = 0;
        options.kmax = 20;                   // a full frame now and then, for a player that starts anywhere
        encoder_ = w.encoderNew(width, height, &options, WEBP_MUX_ABI_VERSION);
        if (!w.configInit(&config_, WEBP_PRESET_DRAWING, quality, WEBP_ENCODER_ABI_VERSION)) encoder_ = nullptr;
        config_.method = 4;
    }
    ~WebpAnimation() override {
        if (encoder_) w_.encoderDelete(encoder_);
    }
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    bool ready() const { return encoder_ != nullptr; }

    bool add(const RgbaPicture& frame, int milliseconds, std::string& reason) override {
        // The import below reads height_ rows of width_ * 4 bytes, so another size would be read
        // wrongly or past its end.
        if (frame.width != width_ || frame.height != height_) {
            reason = "a frame of another size";
            return false;
        }
        WebPPicture picture;
        if (!w_.pictureInit(&picture, WEBP_ENCODER_ABI_VERSION)) {
            reason = "libwebp refuses a picture";
            return false;
        }
        // The animation encoder compares frames in ARGB; importing straight into that form avoids
        // a lossy trip through YUV.
        picture.use_argb = 1;
        picture.width = width_;
        picture.height = height_;
        // Four bytes a pixel make the stride: a row 320 wide takes 1280 bytes.
        const bool imported = w_.importRgba(&picture, frame.pixels.data(), width_ * 4) != 0;
        const bool added = imported && w_.encoderAdd(encoder_, &picture, time_, &config_) != 0;
        // Freed before the result is looked at, so that success and failure both release the
        // imported pixels.
        w_.pictureFree(&picture);
        if (!added) {
            reason = imported ? std::string("libwebp: ") + w_.encoderError(encoder_) : "not enough memory for a frame";
            return false;
        }
        // Moves on only after a success, so a refused frame leaves no gap in time.
        time_ += milliseconds;
        return true;
    }

    std::optional<std::string> finish(std::string& reason) override {
        WebPData data{nullptr, 0};
        // The null frame marks the end and gives the last frame its duration. Frames of 100 and
        // 250 ms start at 0 and 100, and this call passes 350.
        const bool made = w_.encoderAdd(encoder_, nullptr, time_, nullptr) != 0 && w_.assemble(encoder_, &data) != 0;
        if (!made) {
            reason = std::string("libwebp: ") + w_.encoderError(encoder_);
            return std::nullopt;
        }
        // Copied first, because the assembled buffer belongs to libwebp and must go back through
        // its own free.
        std::string bytes(reinterpret_cast<const char*>(data.bytes), data.size);
        w_.free(const_cast<std::uint8_t*>(data.bytes));
        return bytes;
    }

private:
    const LibWebp& w_;
    int width_, height_;
    WebPAnimEncoder* encoder_ = nullptr;
    WebPConfig config_{};
    int time_ = 0;  // the next frame's start, in milliseconds
};

}  // namespace

std::unique_ptr<AnimatedWebp> openAnimatedWebp(int width, int height, float quality, std::string& reason) {
    const LibWebp& w = libWebp();
    if (!w.missing.empty()) {
        reason = w.missing;
        return nullptr;
    }
    auto animation = std::make_unique<WebpAnimation>(w, width, height, quality);
    // A null encoder is caught here, so callers never get an animation whose add would use it.
    if (!animation->ready()) {
        reason = "libwebp cannot make an animation of " + std::to_string(width) + " x " + std::to_string(height);
        return nullptr;
    }
    return animation;
}

}  // namespace kaldo

#endif

/*
 * Makes PDF, SVG and PNG documents in memory with cairo, which is loaded at run time when the
 * first document is opened. openVectorDocument finds the library, builds a document and hands it
 * out only if cairo made its surface. The drawing calls then go to one cairo context, in the same
 * coordinates for the three kinds, and finish closes the surface and gives the collected bytes or
 * a reason. Nothing may be drawn after finish. A web build has only an opener that refuses.
 */
#include "platform/VectorDocument.h"

#ifdef __EMSCRIPTEN__

namespace kaldo {

// Returns null in every case, so a caller handles the web page like a desktop without cairo.
std::unique_ptr<VectorDocument> openVectorDocument(DocumentKind, double, double, std::string& reason, double) {
    reason = "the web page has no vector library (cairo) built in; documents are made by the desktop program";
    return nullptr;
}

}  // namespace kaldo

#else

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#ifdef KALDO_SANITIZED
// fontconfig, which cairo asks for the fonts of the text, keeps what it has read until the
// process ends; the leak checker is told not to count it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Keeps the leak checker from printing the list of suppressions it matched, which would mix with
// the program's own output.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

#include "platform/SharedLibrary.h"

namespace kaldo {

namespace {

// The functions of cairo that the documents need, found once.
struct LibCairo {
    // The types come from cairo's headers through decltype, which does not call for linking the
    // library; a pointer stays null until its symbol is found.
    decltype(&cairo_pdf_surface_create_for_stream) pdfSurface = nullptr;
    decltype(&cairo_svg_surface_create_for_stream) svgSurface = nullptr;
    decltype(&cairo_image_surface_create) imageSurface = nullptr;
    decltype(&cairo_image_surface_get_data) imageData = nullptr;
    decltype(&cairo_image_surface_get_stride) imageStride = nullptr;
    decltype(&cairo_surface_mark_dirty) markDirty = nullptr;
    decltype(&cairo_surface_flush) flush = nullptr;
    decltype(&cairo_surface_write_to_png_stream) writePng = nullptr;
    decltype(&cairo_surface_finish) surfaceFinish = nullptr;
    decltype(&cairo_surface_status) surfaceStatus = nullptr;
    decltype(&cairo_surface_destroy) surfaceDestroy = nullptr;
    decltype(&cairo_create) create = nullptr;
    decltype(&cairo_destroy) destroy = nullptr;
    decltype(&cairo_status) status = nullptr;
    decltype(&cairo_status_to_string) statusText = nullptr;
    decltype(&cairo_save) save = nullptr;
    decltype(&cairo_restore) restore = nullptr;
    decltype(&cairo_translate) translate = nullptr;
    decltype(&cairo_scale) scale = nullptr;
    decltype(&cairo_set_source_rgb) sourceRgb = nullptr;
    decltype(&cairo_set_source_surface) sourceSurface = nullptr;
    decltype(&cairo_paint) paint = nullptr;
    decltype(&cairo_rectangle) rectangle = nullptr;
    decltype(&cairo_fill) fill = nullptr;
    decltype(&cairo_stroke) stroke = nullptr;
    decltype(&cairo_set_line_width) lineWidth = nullptr;
    decltype(&cairo_set_dash) dash = nullptr;
    decltype(&cairo_move_to) moveTo = nullptr;
    decltype(&cairo_line_to) lineTo = nullptr;
    decltype(&cairo_select_font_face) fontFace = nullptr;
    decltype(&cairo_set_font_size) fontSize = nullptr;
    decltype(&cairo_text_extents) textExtents = nullptr;
    decltype(&cairo_show_text) showText = nullptr;
    decltype(&cairo_show_page) showPage = nullptr;
    std::string missing;  // why it could not be loaded; empty when it was
};

// The static is filled by the first call and kept, a failure included: a cairo installed while the
// program runs is not noticed. The library is never closed, so the pointers stay valid until the
// process ends.
const LibCairo& libCairo() {
    static const LibCairo loaded = [] {
        LibCairo c;
        void* library = loadSharedLibrary("cairo", "libcairo.so.2", "; documents need the Debian package libcairo2", c.missing);
        if (!library) return c;
        // The chain stops at the first symbol not found and leaves the later pointers null, so
        // nothing here may be called unless `missing` is empty.
        const bool all =
            findFunction(library, "cairo_pdf_surface_create_for_stream", c.pdfSurface) &&
            findFunction(library, "cairo_svg_surface_create_for_stream", c.svgSurface) &&
            findFunction(library, "cairo_image_surface_create", c.imageSurface) &&
            findFunction(library, "cairo_image_surface_get_data", c.imageData) &&
            findFunction(library, "cairo_image_surface_get_stride", c.imageStride) &&
            findFunction(library, "cairo_surface_mark_dirty", c.markDirty) && findFunction(library, "cairo_surface_flush", c.flush) &&
            findFunction(library, "cairo_surface_write_to_png_stream", c.writePng) &&
            findFunction(library, "cairo_surface_finish", c.surfaceFinish) &&
            findFunction(library, "cairo_surface_status", c.surfaceStatus) &&
            findFunction(library, "cairo_surface_destroy", c.surfaceDestroy) && findFunction(library, "cairo_create", c.create) &&
            findFunction(library, "cairo_destroy", c.destroy) && findFunction(library, "cairo_status", c.status) &&
            findFunction(library, "cairo_status_to_string", c.statusText) && findFunction(library, "cairo_save", c.save) &&
            findFunction(library, "cairo_restore", c.restore) && findFunction(library, "cairo_translate", c.translate) &&
            findFunction(library, "cairo_scale", c.scale) && findFunction(library, "cairo_set_source_rgb", c.sourceRgb) &&
            findFunction(library, "cairo_set_source_surface", c.sourceSurface) && findFunction(library, "cairo_paint", c.paint) &&
            findFunction(library, "cairo_rectangle", c.rectangle) && findFunction(library, "cairo_fill", c.fill) &&
            findFunction(library, "cairo_stroke", c.stroke) && findFunction(library, "cairo_set_line_width", c.lineWidth) &&
            findFunction(library, "cairo_set_dash", c.dash) && findFunction(library, "cairo_move_to", c.moveTo) &&
            findFunction(library, "cairo_line_to", c.lineTo) && findFunction(library, "cairo_select_font_face", c.fontFace) &&
            findFunction(library, "cairo_set_font_size", c.fontSize) && findFunction(library, "cairo_text_extents", c.textExtents) &&
            findFunction(library, "cairo_show_text", c.showText) && findFunction(library, "cairo_show_page", c.showPage);
        if (!all) c.missing = "the installed cairo lacks functions KALDO needs";
        return c;
    }();
    return loaded;
}

// Cairo calls this with each piece of output, and `closure` is the string passed when the surface
// was made or the PNG written. A piece may hold zero bytes, hence the append with a length.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// One document from opening to finish. Cairo holds the address of bytes_ while the surface lives,
// so the object must stay where it is; that is why copying is deleted, which rules out moving as
// well.
class CairoDocument final : public VectorDocument {
public:
    // Width and height are in points. Only a PNG uses pixelsPerPoint: 595 x 842 points at 2 give
    // 1190 x 1684 pixels, and adding 0.5 before the cast rounds to the nearest pixel.
    CairoDocument(const LibCairo& c, DocumentKind kind, double width, double height, double pixelsPerPoint)
        : c_(c), kind_(kind) {
        if (kind == DocumentKind::Pdf) surface_ = c.pdfSurface(appendBytes, &bytes_, width, height);
        if (kind == DocumentKind::Svg) surface_ = c.svgSurface(appendBytes, &bytes_, width, height);
        if (kind == DocumentKind::Png)
            surface_ = c.imageSurface(CAIRO_FORMAT_RGB24, static_cast<int>(width * pixelsPerPoint + 0.5),
                                      static_cast<int>(height * pixelsPerPoint + 0.5));
        // For a surface that could not be made, cairo returns a context that carries the error
        // instead of null, and fault() reads it there.
        cr_ = c.create(surface_);
        // A PDF is printed on white paper; an SVG or a PNG is white where nothing is drawn.
        if (kind == DocumentKind::Png) c.scale(cr_, pixelsPerPoint, pixelsPerPoint);
        // Comes after the scaling, since the size is in points: unscaled, a PNG at 2 pixels a
        // point would be white in its top left quarter only. Line width 0 asks for a filled
        // rectangle.
        if (kind != DocumentKind::Pdf) rectangle(0, 0, width, height, 0xffffff, 0);
    }
    // Destroying an unfinished surface can still write output; this body runs before bytes_ is
    // destroyed, so the string is there to take it. After finish the context is already null.
    ~CairoDocument() override {
        if (cr_) c_.destroy(cr_);
        if (surface_) c_.surfaceDestroy(surface_);
    }
    CairoDocument(const CairoDocument&) = delete;
    CairoDocument& operator=(const CairoDocument&) = delete;

    // What went wrong in making the surface (too large a picture, no memory); empty when nothing.
    std::string fault() const {
        const cairo_status_t status = c_.status(cr_);
        return status == CAIRO_STATUS_SUCCESS ? std::string() : std::string("cairo: ") + c_.statusText(status);
    }

    // Copies the pixels into a cairo image and paints it stretched to the given size in points. An
    // empty picture draws nothing and is no error, which also keeps the divisions below from
    // dividing by zero.
    void picture(const RgbaPicture& picture, double x, double y, double width, double height) override {
        if (picture.width <= 0 || picture.height <= 0) return;
        cairo_surface_t* image = c_.imageSurface(CAIRO_FORMAT_RGB24, picture.width, picture.height);
        if (const cairo_status_t status = c_.surfaceStatus(image); status != CAIRO_STATUS_SUCCESS) {
            // The document is not finished without it.
            if (lost_ == CAIRO_STATUS_SUCCESS) lost_ = status;
            c_.surfaceDestroy(image);
            return;
        }
        // Cairo wants a flush before its pixels are changed directly and a mark after, or it may
        // go on using what it had cached.
        c_.flush(image);
        unsigned char* data = c_.imageData(image);
        const int stride = c_.imageStride(image);
        for (int row = 0; row < picture.height; ++row) {
            // Rows are found by the stride, which cairo chooses and which may be longer than four
            // bytes a pixel.
            auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
            for (int col = 0; col < picture.width; ++col) {
                const std::uint8_t* p = picture.at(col, row);
                // RGB24 is a 32-bit number with red in bits 16 to 23 and the top byte unused: red
                // 255, green 128, blue 0 gives 0x00ff8000. The picture's fourth byte is not read.
                out[col] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            }
        }
        c_.markDirty(image);
        c_.save(cr_);
        // Moved before it is scaled, so that x and y count in points and not in picture pixels. A
        // picture 800 wide shown 400 points wide is scaled by 0.5.
        c_.translate(cr_, x, y);
        c_.scale(cr_, width / picture.width, height / picture.height);
        c_.sourceSurface(cr_, image, 0, 0);
        c_.paint(cr_);
        c_.restore(cr_);
        // Gives up this method's hold only; cairo counts references and keeps the image as long as
        // it needs it.
        c_.surfaceDestroy(image);
    }

    // y is the baseline, and x is the left end, middle or right end of the line by its alignment.
    // Centred at x = 100, a line with an advance of 50 starts at 75.
    void text(std::string_view utf8, double x, double y, const TextStyle& style) override {
        // Cairo takes text ending in a zero byte, which a string_view does not promise.
        const std::string line(utf8);
        // The font has to be set before measuring, since the extents are those of the context's
        // current font.
        useFont(style);
        cairo_text_extents_t extents;
        c_.textExtents(cr_, line.c_str(), &extents);
        const double shift = style.align == TextAlign::Left    ? 0
                             : style.align == TextAlign::Centre ? extents.x_advance / 2
                                                                 : extents.x_advance;
        colour(style.rgb);
        c_.moveTo(cr_, x - shift, y);
        c_.showText(cr_, line.c_str());
    }

    // Measures with the same font setting and the same advance that text() aligns by, so a layout
    // built on this width agrees with what is drawn.
    double textWidth(std::string_view utf8, const TextStyle& style) override {
        const std::string line(utf8);
        useFont(style);
        cairo_text_extents_t extents;
        c_.textExtents(cr_, line.c_str(), &extents);
        return extents.x_advance;
    }

    void rectangle(double x, double y, double width, double height, std::uint32_t rgb, double lineWidth) override {
        colour(rgb);
        c_.rectangle(cr_, x, y, width, height);
        // Stroke and fill both use up the path, so the next shape starts with an empty one.
        if (lineWidth > 0) {
            c_.lineWidth(cr_, lineWidth);
            c_.stroke(cr_);
        } else {
            c_.fill(cr_);
        }
    }

    void dashedLine(double x0, double y0, double x1, double y1, std::uint32_t rgb, double lineWidth) override {
        const double dashes[] = {3, 3};
        // The dash pattern belongs to the context; without the save and restore, later rectangle
        // outlines would be dashed too.
        c_.save(cr_);
        colour(rgb);
        c_.lineWidth(cr_, lineWidth);
        c_.dash(cr_, dashes, 2, 0);
        c_.moveTo(cr_, x0, y0);
        c_.lineTo(cr_, x1, y1);
        c_.stroke(cr_);
        c_.restore(cr_);
    }

    // An SVG or a PNG has no pages, so there the call does nothing and later drawing lands on the
    // same picture.
    void nextPage() override {
        if (kind_ == DocumentKind::Pdf) c_.showPage(cr_);
    }

    // Call it once, last: it destroys the context the drawing methods use. A lost picture's error
    // goes before the context's own status.
    std::optional<std::string> finish(std::string& reason) override {
        cairo_status_t status = lost_ != CAIRO_STATUS_SUCCESS ? lost_ : c_.status(cr_);
        if (status == CAIRO_STATUS_SUCCESS && kind_ == DocumentKind::Png) {
            c_.flush(surface_);
            // A PNG is encoded only here, while for the other kinds cairo writes through
            // appendBytes itself, at the latest when the surface is finished.
            status = c_.writePng(surface_, appendBytes, &bytes_);
        }
        c_.destroy(cr_);
        cr_ = nullptr;
        c_.surfaceFinish(surface_);
        // Asked after finishing, because closing the surface writes output and can fail itself; an
        // earlier error is kept as the reason.
        if (status == CAIRO_STATUS_SUCCESS) status = c_.surfaceStatus(surface_);
        if (status != CAIRO_STATUS_SUCCESS) {
            reason = std::string("cairo: ") + c_.statusText(status);
            return std::nullopt;
        }
        return std::move(bytes_);
    }

private:
    // Cairo takes each part from 0 to 1: 0xff8000 becomes 1.0, about 0.502 and 0.
    void colour(std::uint32_t rgb) {
        c_.sourceRgb(cr_, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
    }
    void useFont(const TextStyle& style) {
        c_.fontFace(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                    style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        c_.fontSize(cr_, style.size);
    }

    // Refers to the static in libCairo(), which outlives the documents opened through it.
    const LibCairo& c_;
    DocumentKind kind_;
    std::string bytes_;  // what the surface has written so far
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    cairo_status_t lost_ = CAIRO_STATUS_SUCCESS;  // why a picture could not be drawn, if one could not
};

}  // namespace

std::unique_ptr<VectorDocument> openVectorDocument(DocumentKind kind, double width, double height,
                                                   std::string& reason, double pixelsPerPoint) {
    const LibCairo& c = libCairo();
    if (!c.missing.empty()) {
        reason = c.missing;
        return nullptr;
    }
    auto document = std::make_unique<CairoDocument>(c, kind, width, height, pixelsPerPoint);
    // A failed document is destroyed on return, and the caller gets cairo's own words. `reason` is
    // left alone on success.
    if (const std::string fault = document->fault(); !fault.empty()) {
        reason = fault;
        return nullptr;
    }
    return document;
}

}  // namespace kaldo

#endif

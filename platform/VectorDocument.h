#pragma once
// A document of pages to print or share, drawn in points (1/72 inch, y down): pictures, text and
// lines, made in memory as a PDF (any number of pages), an SVG or a PNG (one page each). The
// native program loads Debian's cairo (libcairo.so.2) when the first document is made, so that no
// other start pays for it; the web page has no vector library and says so.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/RgbaPicture.h"

namespace kaldo {

enum class DocumentKind : std::uint8_t { Pdf, Svg, Png };

enum class TextAlign : std::uint8_t { Left, Centre, Right };

struct TextStyle {
    double size = 10;  // points
    bool bold = false;
    std::uint32_t rgb = 0x000000;
    TextAlign align = TextAlign::Left;
};

class VectorDocument {
public:
    virtual ~VectorDocument() = default;
    // A picture scaled into the rectangle (x, y, width, height).
    virtual void picture(const RgbaPicture& picture, double x, double y, double width, double height) = 0;
    // One line of UTF-8 text with its baseline at y, starting, centred or ending at x.
    virtual void text(std::string_view utf8, double x, double y, const TextStyle& style) = 0;
    // How wide the text is drawn, in points.
    virtual double textWidth(std::string_view utf8, const TextStyle& style) = 0;
    // A rectangle filled in 0xRRGGBB, or outlined with lines `lineWidth` wide when that is above 0.
    virtual void rectangle(double x, double y, double width, double height, std::uint32_t rgb, double lineWidth) = 0;
    // A dashed line (for cutting), `lineWidth` wide.
    virtual void dashedLine(double x0, double y0, double x1, double y1, std::uint32_t rgb, double lineWidth) = 0;
    // Ends the page; what is drawn after goes on the next one (a PDF's only).
    virtual void nextPage() = 0;
    // Ends the document: its bytes, or nothing with the reason (cairo's own error).
    virtual std::optional<std::string> finish(std::string& reason) = 0;
};

// A new document of pages `width` x `height` points; a PNG has `pixelsPerPoint` pixels a point.
// Nothing, with the reason, when cairo cannot be loaded (or in the web page).
std::unique_ptr<VectorDocument> openVectorDocument(DocumentKind kind, double width, double height,
                                                   std::string& reason, double pixelsPerPoint = 1);

}  // namespace kaldo

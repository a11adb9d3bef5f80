/*
 * Lays a library's figures out in a grid of labelled cells and writes the result as one document.
 * The checks run from cheap to costly: the file's ending, then the library, then the sheet's size,
 * then the document itself. The layout is fixed from the library's figure count before any figure
 * is read; one loop then reads, draws and labels them in turn. The bytes reach the disk only after
 * the last figure, so an earlier failure returns without writing.
 */
#include "modes/SheetMode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

#include "base/AsciiCase.h"
#include "base/Cp437.h"
#include "base/ShownName.h"
#include "base/TerminalProgress.h"
#include "library/LibraryFigures.h"
#include "library/LibraryName.h"
#include "modes/ShownMesh.h"
#include "modes/WholeFile.h"
#include "render/Camera.h"
#include "render/FigureRenderer.h"

namespace kaldo {

namespace {

// An A4 page in points, its margin, and the cells of the figures on it.
constexpr double kPageWidth = 595.28, kPageHeight = 841.89;
constexpr double kMargin = 36;
constexpr double kHeading = 24;    // the title line above the cells
constexpr double kFooting = 14;    // the page number below them
constexpr int kColumns = 6, kRows = 8;
// With six columns this is (595.28 - 72) / 6 = 87.21 points; the height below is (841.89 - 72 - 24
// - 14) / 8 = 91.49. SVG and PNG sheets keep these cell sizes and grow the sheet instead.
constexpr double kCellWidth = (kPageWidth - 2 * kMargin) / kColumns;
constexpr double kCellHeight = (kPageHeight - 2 * kMargin - kHeading - kFooting) / kRows;
constexpr double kLabel = 12;      // the number's line under a picture
constexpr double kPad = 3;
constexpr int kLargestSide = 8192;    // of a PNG sheet, in pixels

std::string lowerEnding(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a folder, so "a.b/sheet" has no ending.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
    return lowerCase(path.substr(dot));
}

}  // namespace

std::optional<DocumentKind> documentKindOf(const std::string& path) {
    const std::string ending = lowerEnding(path);
    if (ending == ".pdf") return DocumentKind::Pdf;
    if (ending == ".svg") return DocumentKind::Svg;
    if (ending == ".png") return DocumentKind::Png;
    return std::nullopt;
}

int runSheetMode(const std::string& libraryName, const std::string& out, std::ostream& messages, bool showProgress) {
    const auto start = std::chrono::steady_clock::now();
    const std::optional<DocumentKind> kind = out.empty() ? DocumentKind::Pdf : documentKindOf(out);
    if (!kind) {
        messages << "kaldo: --sheet writes a .pdf, .svg or .png file, not " << shownName(out) << "\n";
        return 2;
    }
    LibraryFigures library;
    if (!library.open(libraryName)) {
        messages << "kaldo: " << library.error() << "\n";
        return 2;
    }
    const std::string path = out.empty() ? diskName(library.name() + "-sheet.pdf") : out;
    const std::string title = toUtf8(libraryFileName(library.name()));
    // At least 1, so that an empty library still gets a sheet with one row and one page.
    const int promised = std::max(library.figureCount(), 1);

    // A PDF: pages of kColumns x kRows; an SVG or a PNG: one sheet about square, every figure on it.
    const bool paged = *kind == DocumentKind::Pdf;
    // For 50 figures the root 7.07 rounds up to 8 columns, and the rows come to (50 + 7) / 8 = 7.
    // Small libraries keep six columns.
    const int columns = paged ? kColumns : std::max(kColumns, static_cast<int>(std::ceil(std::sqrt(promised))));
    const int rows = paged ? kRows : (promised + columns - 1) / columns;
    const double width = paged ? kPageWidth : 2 * kMargin + columns * kCellWidth;
    const double height = paged ? kPageHeight : 2 * kMargin + kHeading + kFooting + rows * kCellHeight;
    const double pixelsPerPoint = 1.5;  // of a PNG sheet
    // The longer side may be at most 8192 / 1.5 = 5461 points, which allows 58 rows. So 3422
    // figures (59 columns, 58 rows) still fit, while 3423 need a 59th row and are refused.
    if (*kind == DocumentKind::Png && std::max(width, height) * pixelsPerPoint > kLargestSide) {
        messages << "kaldo: " << promised << " figures are too many for one picture; write a PDF (--out "
                 << shownName(diskName(library.name() + "-sheet.pdf")) << ")\n";
        return 1;
    }
    std::string reason;
    std::unique_ptr<VectorDocument> document = openVectorDocument(*kind, width, height, reason, pixelsPerPoint);
    if (!document) {
        messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
        return 1;
    }
    // Each figure's picture: sharp at twice the cell's points (1.5 times for a PNG, its own scale).
    const double scale = *kind == DocumentKind::Png ? pixelsPerPoint : 2;
    // Adding 0.5 before the cast rounds to the nearest pixel: a PDF cell gives 162 by 147, a PNG
    // cell 122 by 110.
    const int pictureWidth = static_cast<int>((kCellWidth - 2 * kPad) * scale + 0.5);
    const int pictureHeight = static_cast<int>((kCellHeight - kLabel - 2 * kPad) * scale + 0.5);
    const Camera camera = standardCamera(StandardView::Old);
    const int perPage = columns * rows;
    const int pages = paged ? (promised + perPage - 1) / perPage : 1;

    const TextStyle heading{.size = 12, .bold = true};
    const TextStyle footing{.size = 8, .rgb = 0x555555, .align = TextAlign::Right};
    const TextStyle label{.size = 8, .bold = true, .align = TextAlign::Centre};
    const TextStyle note{.size = 7, .rgb = 0x777777, .align = TextAlign::Centre};
    auto startPage = [&](int page) {
        document->text(title + ": figures", kMargin, kMargin + 14, heading);
        if (pages > 1)
            document->text("page " + std::to_string(page + 1) + " of " + std::to_string(pages), width - kMargin,
                           height - kMargin, footing);
    };

    TerminalProgress bar(messages, showProgress, start);
    bar.draw(0, promised, "figures", "", true);
    auto figure = std::make_unique<Grid>();
    std::string number;
    FigureDetails details;
    int done = 0;
    try {
        startPage(0);
        while (library.next(number, *figure, &details)) {
            // The page is turned only once a further figure has been read, so exactly 48 figures
            // leave no blank second page. Page 1 was already started before the loop.
            if (paged && done > 0 && done % perPage == 0) {
                document->nextPage();
                startPage(done / perPage);
            }
            // The figure with `done` = 55 takes place 7 on the second page: column 1, row 1,
            // counted from 0.
            const int place = done % perPage;
            const double x = kMargin + (place % columns) * kCellWidth;
            const double y = kMargin + kHeading + (place / columns) * kCellHeight;
            const double pictureX = x + kPad, pictureY = y + kPad;
            const double shownWidth = kCellWidth - 2 * kPad, shownHeight = kCellHeight - kLabel - 2 * kPad;
            // A figure that can't be drawn still takes its cell, with a grey frame and a note, so
            // its number appears on the sheet.
            if (details.tooLarge || boundingBox(*figure).empty()) {
                document->rectangle(pictureX, pictureY, shownWidth, shownHeight, 0xbbbbbb, 0.5);
                document->text(details.tooLarge ? "too large" : "no cubes", x + kCellWidth / 2,
                               pictureY + shownHeight / 2, note);
            } else {
                document->picture(renderFigure(meshFor(*figure, false), camera, pictureWidth, pictureHeight), pictureX,
                                  pictureY, shownWidth, shownHeight);
            }
            document->text(toUtf8(number), x + kCellWidth / 2, y + kCellHeight - kPad - 1, label);
            bar.draw(++done, promised, "figures", toUtf8(number), false);
        }
    } catch (const std::bad_alloc&) {
        bar.erase();
        messages << "kaldo: not enough memory for the sheet of " << shownName(title) << "\n";
        return 1;
    }
    bar.erase();
    const std::optional<std::string> bytes = document->finish(reason);
    if (!bytes || !writeWhole(path, *bytes, reason, library.file())) {
        messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
        return 1;
    }
    // Counted from the figures actually drawn, not from the promised number, with one page even
    // when there were none.
    const int used = paged ? std::max(1, (done + perPage - 1) / perPage) : 1;
    messages << "kaldo: " << shownName(path) << " is ready: " << done << (done == 1 ? " figure" : " figures") << " of "
             << title;
    if (paged) messages << " on " << used << (used == 1 ? " page" : " pages");
    messages << "\n";
    return 0;
}

}  // namespace kaldo

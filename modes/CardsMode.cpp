/*
 * Reads a library figure by figure, turns each into a card and draws the cards on sheets of nine,
 * fronts on one page and backs on the next. Making a card and drawing it are separate steps: the
 * first renders the pictures and counts the solutions, the second lays out what the card holds. An
 * empty reason for having no solution marks a solved card, and this decides what its back shows.
 * Cards are kept until their sheet is full, because the backs need the same nine again after the
 * fronts. The PDF is written to disk once the library has been read through.
 */
#include "modes/CardsMode.h"

#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <vector>

#include "base/Cp437.h"
#include "base/ShownName.h"
#include "base/TerminalProgress.h"
#include "library/LibraryFigures.h"
#include "library/LibraryName.h"
#include "modes/DocumentText.h"
#include "modes/ShownMesh.h"
#include "modes/WholeFile.h"
#include "platform/VectorDocument.h"
#include "render/Camera.h"
#include "render/FigureRenderer.h"
#include "solver/AllSolutions.h"

namespace kaldo {

namespace {

// An A4 page and the cards on it, 63 x 88 mm (a playing card), three by three, in points.
constexpr double kPageWidth = 595.28, kPageHeight = 841.89;
constexpr double kMillimetre = 72 / 25.4;
constexpr double kCardWidth = 63 * kMillimetre, kCardHeight = 88 * kMillimetre;
constexpr int kColumns = 3, kRows = 3, kPerPage = kColumns * kRows;
// Equal margins on both sides, about 29.8 points, are what let mirrored columns meet: a front in
// column 0 starts 29.8 from the left edge, and its back in column 2 ends 29.8 from the right edge.
// An uneven margin would shift the backs against the fronts.
constexpr double kLeft = (kPageWidth - kColumns * kCardWidth) / 2;
constexpr double kTop = (kPageHeight - kRows * kCardHeight) / 2;
constexpr double kPad = 10;
constexpr double kPictureWidth = kCardWidth - 2 * kPad, kPictureHeight = 130;
constexpr double kSharpness = 2;  // picture pixels a point
// On a front the description starts 188 points down and takes 11.05 a line, so the fifth line is
// at 232.2, above the library's name at 239.4. A sixth, at 243.3, would run into that name.
constexpr std::size_t kDescriptionLines = 5;

const TextStyle kNumber{.size = 15, .bold = true};
const TextStyle kBackTitle{.size = 11, .bold = true};
const TextStyle kBody{.size = 8.5};
const TextStyle kSmall{.size = 7, .rgb = 0x666666};

// What one card shows.
struct Card {
    std::string number;       // UTF-8
    std::string description;  // UTF-8
    int cubes = 0;
    bool tooLarge = false;
    // `front` stays empty too when the figure is too large or has no cubes; drawFront tests its
    // width and draws a bare frame instead.
    RgbaPicture front, back;  // the figure; its first distinct solution (empty when it has none)
    SolutionCount count;
    std::string noSolution;   // why there is none (empty when there is one)
};

// The first distinct solution of a count, as the all-solutions screen numbers them.
class FirstSolution final : public CountObserver {
public:
    // The count has to run to its end even after a solution is found, because the card's back
    // prints the totals.
    bool keepGoing(const SolutionCount&) override { return true; }
    void distinctSolution(const PieceLabels& solution) override {
        // Later distinct solutions are ignored, so one object serves one figure; makeCard creates
        // a new one per card.
        if (!first) first = solution;
    }
    std::optional<PieceLabels> first;
};

std::string withThousands(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to come are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5, giving 1,234,567. The test on i keeps 123 from
        // starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

RgbaPicture cardPicture(const Grid& grid, bool solved, RenderWorkspace& workspace) {
    RgbaPicture picture(static_cast<int>(kPictureWidth * kSharpness + 0.5), static_cast<int>(kPictureHeight * kSharpness + 0.5));
    FigureScene scene;
    scene.camera = standardCamera(StandardView::Old);
    renderFigure(meshFor(grid, solved), scene, picture, workspace);
    return picture;
}

// Fills a card as far as the figure allows. Each early return sets `noSolution`, and what was
// filled before it stays: a figure that fails the check, or that the pieces cannot build, still
// has its front picture, while one too large or without cubes has neither picture.
Card makeCard(const std::string& number, const Grid& figure, const FigureDetails& details,
              AllSolutionsWorkspace& counting, RenderWorkspace& workspace) {
    Card card;
    card.number = toUtf8(number);
    card.description = toUtf8(details.description);
    card.tooLarge = details.tooLarge;
    forEachCube(figure, [&](int, int, int, int) { ++card.cubes; });
    if (card.tooLarge || card.cubes == 0) {
        card.noSolution = card.tooLarge ? "too large to load" : "no cubes";
        return card;
    }
    card.front = cardPicture(figure, false, workspace);
    // Comes before the count, so that a figure that cannot be counted costs no search and its card
    // gives the check's own message.
    if (const std::optional<CheckFailure> failure = checkFigureForCount(figure)) {
        card.noSolution = checkFailureMessage(*failure);
        return card;
    }
    FirstSolution first;
    card.count = countAllSolutions(figure, counting, &first);
    if (!first.first) {
        card.noSolution = "the seven pieces cannot build it";
        return card;
    }
    Grid solved = figure;
    writeSolution(solved, *first.first);
    card.back = cardPicture(solved, true, workspace);
    return card;
}

// Writes at most `most` lines and leaves y at the next free baseline, so that calls can follow one
// another down the card. When lines are left over, the last one written gets an ellipsis (the
// UTF-8 bytes below): of 7 lines with a limit of 5, the fifth is marked, while exactly 5 lines are
// not.
void drawLines(VectorDocument& document, const std::vector<std::string>& lines, double x, double& y,
               const TextStyle& style, std::size_t most) {
    for (std::size_t i = 0; i < lines.size() && i < most; ++i) {
        const bool cut = i + 1 == most && lines.size() > most;
        document.text(cut ? lines[i] + " \xe2\x80\xa6" : lines[i], x, y, style);
        y += style.size * 1.3;
    }
}

void drawFront(VectorDocument& document, const Card& card, const std::string& library, double x, double y) {
    document.rectangle(x, y, kCardWidth, kCardHeight, 0xaaaaaa, 0.4);
    document.text("Figure " + card.number, x + kPad, y + kPad + 14, kNumber);
    if (card.front.width > 0)
        document.picture(card.front, x + kPad, y + kPad + 22, kPictureWidth, kPictureHeight);
    else
        document.rectangle(x + kPad, y + kPad + 22, kPictureWidth, kPictureHeight, 0xbbbbbb, 0.5);
    double line = y + kPad + 22 + kPictureHeight + 14;
    // The number of cubes is not printed for a figure that is too large, although makeCard has
    // counted the cubes in its grid.
    const std::string cubes = card.tooLarge ? "too large to load" : std::to_string(card.cubes) + " cubes";
    document.text(cubes, x + kPad, line, TextStyle{.size = 8.5, .bold = true});
    line += 12;
    drawLines(document, linesOfWidth(document, card.description, kPictureWidth, kBody), x + kPad, line, kBody,
              kDescriptionLines);
    document.text(library, x + kPad, y + kCardHeight - kPad, kSmall);
}

void drawBack(VectorDocument& document, const Card& card, double x, double y) {
    document.rectangle(x, y, kCardWidth, kCardHeight, 0xaaaaaa, 0.4);
    const bool solved = card.noSolution.empty();
    document.text("Figure " + card.number + (solved ? ": solution 1" : ""), x + kPad, y + kPad + 11, kBackTitle);
    double line = y + kPad + 19;
    if (solved) {
        document.picture(card.back, x + kPad, line, kPictureWidth, kPictureHeight);
        line += kPictureHeight + 14;
        const std::vector<std::string> counts{
            withThousands(card.count.distinct) + " distinct solution" + (card.count.distinct == 1 ? "" : "s") +
                " (turned or mirrored ones counted once)",
            withThousands(card.count.solutions) + " solution" + (card.count.solutions == 1 ? "" : "s") + " in all",
            std::to_string(card.count.symmetries) + " symmetr" + (card.count.symmetries == 1 ? "y" : "ies") +
                " of the figure"};
        // `line` is carried through the three calls, so each count starts under the last line of
        // the one before, however many lines that took.
        for (const std::string& text : counts)
            drawLines(document, linesOfWidth(document, text, kPictureWidth, kBody), x + kPad, line, kBody, 3);
    } else {
        line += 20;
        document.text("No solution", x + kPad, line, TextStyle{.size = 10, .bold = true});
        line += 14;
        drawLines(document, linesOfWidth(document, card.noSolution, kPictureWidth, kBody), x + kPad, line, kBody, 6);
    }
}

// A page of fronts, then the page of their backs, each back at the mirrored column.
void drawSheet(VectorDocument& document, const std::vector<Card>& cards, const std::string& library, bool first) {
    // The document starts with a page open, so the first sheet draws on it; asking for a new page
    // there would leave a blank one in front and put the fronts on the wrong side of the paper.
    if (!first) document.nextPage();
    for (std::size_t i = 0; i < cards.size(); ++i)
        drawFront(document, cards[i], library, kLeft + static_cast<double>(i % kColumns) * kCardWidth,
                  kTop + static_cast<double>(i / kColumns) * kCardHeight);
    document.nextPage();
    // The column is mirrored but the row is not: card 5 has its front in column 2 of row 1 and its
    // back in column 0 of row 1. A lone card on the last sheet has its front at the left and its
    // back at the right.
    for (std::size_t i = 0; i < cards.size(); ++i)
        drawBack(document, cards[i], kLeft + static_cast<double>(kColumns - 1 - i % kColumns) * kCardWidth,
                 kTop + static_cast<double>(i / kColumns) * kCardHeight);
}

}  // namespace

// The name, the library and the PDF document are tried in that order before any figure is solved,
// so a request that cannot succeed ends without the long count.
int runCardsMode(const std::string& libraryName, const std::string& out, std::ostream& messages, bool showProgress) {
    const auto start = std::chrono::steady_clock::now();
    if (!out.empty() && !endsWithCaseBlind(out, ".pdf")) {
        messages << "kaldo: --cards writes a PDF (a .pdf file), not " << shownName(out) << "\n";
        return 2;
    }
    LibraryFigures library;
    if (!library.open(libraryName)) {
        messages << "kaldo: " << library.error() << "\n";
        return 2;
    }
    const std::string path = out.empty() ? diskName(library.name() + "-cards.pdf") : out;
    const std::string title = toUtf8(libraryFileName(library.name()));
    std::string reason;
    std::unique_ptr<VectorDocument> document = openVectorDocument(DocumentKind::Pdf, kPageWidth, kPageHeight, reason);
    if (!document) {
        messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
        return 1;
    }
    // This serves as the bar's total; the closing message gives `done`, the cards really made.
    const int promised = library.figureCount();
    TerminalProgress bar(messages, showProgress, start);
    bar.draw(0, promised, "figures", "", true);
    int done = 0, sheets = 0, unsolved = 0;
    try {
        // Both workspaces are made once and lent to every card, instead of being built again for
        // each figure.
        AllSolutionsWorkspacePtr counting = makeAllSolutionsWorkspace();
        RenderWorkspace workspace;
        auto figure = std::make_unique<Grid>();
        std::string number;
        FigureDetails details;
        std::vector<Card> cards;
        while (library.next(number, *figure, &details)) {
            cards.push_back(makeCard(number, *figure, details, *counting, workspace));
            // Counts every card with a reason on its back, so figures too large, without cubes or
            // failing the check are included, not just those the pieces cannot build.
            unsolved += cards.back().noSolution.empty() ? 0 : 1;
            bar.draw(++done, promised, "figures", toUtf8(number), false);
            if (cards.size() == kPerPage) {
                // The test is made on the value before the increment, so it is true for the first
                // sheet alone. Clearing the cards afterwards lets their pictures go before the
                // next nine are made.
                drawSheet(*document, cards, title, sheets++ == 0);
                cards.clear();
            }
        }
        // Draws the sheet left partly filled: 20 figures give sheets of 9, 9 and 2, so 6 pages.
        // With 18 nothing is left and no sheet is added, while a library without figures still
        // gets one sheet, its two pages empty.
        if (!cards.empty() || sheets == 0) drawSheet(*document, cards, title, sheets++ == 0);
    } catch (const std::bad_alloc&) {
        bar.erase();
        messages << "kaldo: not enough memory for the cards of " << shownName(title) << "\n";
        return 1;
    }
    bar.erase();
    const std::optional<std::string> bytes = document->finish(reason);
    if (!bytes || !writeWhole(path, *bytes, reason, library.file())) {
        messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
        return 1;
    }
    messages << "kaldo: " << shownName(path) << " is ready: " << done << (done == 1 ? " card" : " cards") << " of "
             << title << " (" << unsolved << " without a solution) on " << 2 * sheets << " pages, fronts and backs\n";
    return 0;
}

}  // namespace kaldo

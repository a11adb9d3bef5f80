// The documents to print and share as whole processes: kaldo --sheet with its exit codes and
// messages, the documents read back by other programs (poppler's pdfinfo for a PDF's pages,
// librsvg for an SVG, the PNG's pixels), nothing half-written when one cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "PngPixels.h"
#include "TestSupport.h"

namespace kaldo::test {
namespace {

namespace fs = std::filesystem;

std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    return out;
}

// What pdfinfo says a PDF has: its pages and the size of the first.
struct PdfInfo {
    int pages = -1;
    std::string size;
};

PdfInfo pdfInfo(const fs::path& file) {
    const std::string text = shell("pdfinfo '" + file.string() + "'");
    PdfInfo info;
    std::smatch m;
    if (std::regex_search(text, m, std::regex("Pages: +([0-9]+)"))) info.pages = std::stoi(m[1]);
    if (std::regex_search(text, m, std::regex("Page size: +([^\n]*)"))) info.size = m[1];
    return info;
}

// The files of a folder but the libraries.
std::vector<std::string> madeFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 4 || name.substr(name.size() - 4) != ".HTM") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DocumentModes : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* library : {"SFIGBASE.HTM", "NOSOL.HTM"})
            fs::copy_file(fs::path(KALDO_SOURCE_DIR) / "figures" / library, folder.path() / library);
    }
    int run(const std::string& args) {
        const int code = runCommandLine(folder, args, out, err);
        fs::remove(folder / "stdout.txt");
        fs::remove(folder / "stderr.txt");
        return code;
    }
    ScratchFolder folder;
    std::string out, err;
};

TEST_F(DocumentModes, SheetCommandLinesTheirExitCodesMessagesAndFiles) {
    const struct {
        const char* args;
        int code;
        const char* message;  // the one line on standard error
        std::vector<std::string> files;
    } cases[] = {
        {"--sheet SFIGBASE", 0, "kaldo: SFIGBASE-sheet.pdf is ready: 209 figures of SFIGBASE.HTM on 5 pages\n",
         {"SFIGBASE-sheet.pdf"}},
        {"--sheet nosol --out n.PDF", 0, "kaldo: n.PDF is ready: 19 figures of NOSOL.HTM on 1 page\n", {"n.PDF"}},
        {"--sheet NOSOL --out n.svg", 0, "kaldo: n.svg is ready: 19 figures of NOSOL.HTM\n", {"n.svg"}},
        {"--sheet NOSOL --out n.png", 0, "kaldo: n.png is ready: 19 figures of NOSOL.HTM\n", {"n.png"}},
        {"--sheet NOSOL --out n.txt", 2, "kaldo: --sheet writes a .pdf, .svg or .png file, not n.txt\n", {}},
        {"--sheet NOSOL --out pdf", 2, "kaldo: --sheet writes a .pdf, .svg or .png file, not pdf\n", {}},
        {"--sheet MISSING", 2, "kaldo: cannot read the library MISSING.HTM: No such file or directory\n", {}},
        {"--sheet NOSOL --out no/such/n.pdf", 1, "kaldo: cannot write no/such/n.pdf: ", {}},
        {"--sheet NOSOL --out NOSOL.HTM.pdf", 0, "kaldo: NOSOL.HTM.pdf is ready: 19 figures of NOSOL.HTM on 1 page\n",
         {"NOSOL.HTM.pdf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), c.code);
        EXPECT_EQ(err.substr(0, std::string(c.message).size()), c.message);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(madeFiles(folder.path()), c.files);
        for (const std::string& f : madeFiles(folder.path())) fs::remove(folder / f);
    }
}

// A PDF of A4 pages, 48 figures a page; an SVG and a PNG one sheet, each read back by another
// program or decoded to its pixels.
TEST_F(DocumentModes, SheetsReadBackWithTheirPagesAndSizes) {
    ASSERT_EQ(run("--sheet SFIGBASE"), 0) << err;
    const PdfInfo pdf = pdfInfo(folder / "SFIGBASE-sheet.pdf");
    EXPECT_EQ(pdf.pages, 5);  // 209 figures, 48 a page
    EXPECT_NE(pdf.size.find("(A4)"), std::string::npos) << pdf.size;
    // Every figure's number is on its page, as text a reader can find.
    const std::string text = shell("pdftotext -f 5 -l 5 '" + (folder / "SFIGBASE-sheet.pdf").string() + "' -");
    for (const char* number : {"193", "209", "page 5 of 5"}) EXPECT_NE(text.find(number), std::string::npos) << text;

    ASSERT_EQ(run("--sheet NOSOL --out n.svg"), 0) << err;
    const std::string svg = folder.read("n.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    std::size_t images = 0;
    for (std::size_t at = svg.find("<image"); at != std::string::npos; at = svg.find("<image", at + 1)) ++images;
    EXPECT_EQ(images, 19u);
    EXPECT_EQ(shell("rsvg-convert '" + (folder / "n.svg").string() + "' -o '" + (folder / "n-svg.png").string() +
                    "' && echo read"),
              "read\n");

    ASSERT_EQ(run("--sheet NOSOL --out n.png"), 0) << err;
    const auto png = decodePng(folder.read("n.png"));
    ASSERT_TRUE(png);
    // 6 columns and 4 rows of cells, 1.5 pixels a point, white around them.
    EXPECT_EQ(png->width, 893);
    EXPECT_EQ(png->height, 714);
    EXPECT_EQ(png->rgba.substr(0, 4), std::string("\xff\xff\xff\xff", 4));
}

// A figure too large to load and a library without figures still make a sheet; a sheet of more
// figures than one PNG can hold is refused, pointing to the PDF, and nothing is written.
TEST_F(DocumentModes, SheetsOfOddLibraries) {
    std::string big = "head\r\n";
    for (int n = 1; n <= 4000; ++n) big += "/SOMA" + std::to_string(n) + "\r\n/111\r\n/1..\r\n---\r\n";
    folder.write("BIG.HTM", big + "/SOMAEND\r\n");
    EXPECT_EQ(run("--sheet BIG --out big.png"), 1);
    EXPECT_EQ(err, "kaldo: 4000 figures are too many for one picture; write a PDF (--out BIG-sheet.pdf)\n");
    EXPECT_EQ(madeFiles(folder.path()), std::vector<std::string>{});
    ASSERT_EQ(run("--sheet BIG"), 0) << err;
    EXPECT_EQ(err, "kaldo: BIG-sheet.pdf is ready: 4000 figures of BIG.HTM on 84 pages\n");
    EXPECT_EQ(pdfInfo(folder / "BIG-sheet.pdf").pages, 84);

    folder.write("EMPTY.HTM", "head\r\n/SOMAEND\r\n");
    ASSERT_EQ(run("--sheet EMPTY"), 0) << err;
    EXPECT_EQ(err, "kaldo: EMPTY-sheet.pdf is ready: 0 figures of EMPTY.HTM on 1 page\n");
    EXPECT_EQ(pdfInfo(folder / "EMPTY-sheet.pdf").pages, 1);
}

// A cairo that is there but cannot be loaded (a file of that name that is no library, found
// first) is named with the loader's reason; nothing is written.
TEST_F(DocumentModes, ACairoThatCannotBeLoadedIsSaidWithTheReason) {
    fs::create_directory(folder / "lib");
    folder.write("lib/libcairo.so.2", "not a shared library\n");
    ASSERT_EQ(run("--sheet NOSOL"), 0) << err;  // the real one, found when LD_LIBRARY_PATH is not set
    fs::remove(folder / "NOSOL-sheet.pdf");
    const std::string broken =
        shell("cd '" + folder.path().string() + "' && LD_LIBRARY_PATH=lib '" KALDO_BINARY "' --sheet NOSOL 2>&1; echo $?");
    EXPECT_TRUE(std::regex_search(broken, std::regex("^kaldo: cannot write NOSOL-sheet\\.pdf: cairo cannot be loaded "
                                                     "\\(.*lib/libcairo\\.so\\.2: .+\\); documents need the "
                                                     "Debian package libcairo2\n1\n$")))
        << broken;
    EXPECT_EQ(madeFiles(folder.path()), std::vector<std::string>{"lib"});
}

// The frames of an animated picture as ImageMagick reads them: one line each, "WxH" of the canvas.
std::vector<std::string> framesOf(const fs::path& file) {
    const std::string text = shell("identify -format '%Wx%H %T\\n' '" + file.string() + "'");
    std::vector<std::string> frames;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        frames.push_back(text.substr(start, end - start));
    return frames;
}

TEST_F(DocumentModes, AnimateCommandLinesTheirExitCodesMessagesAndFiles) {
    const struct {
        const char* args;
        int code;
        const char* message;  // the start of the one line on standard error
        std::vector<std::string> files;
    } cases[] = {
        {"--animate SFIGBASE 1 --what turn", 0,
         "kaldo: SFIGBASE-1-turn.webp is ready: figure 1 of SFIGBASE.HTM turning, 80 frames, 4.0 s at 480 \xc3\x97 360, ",
         {"SFIGBASE-1-turn.webp"}},
        {"--animate SFIGBASE 1 2 --what turn --out t.WEBP", 0,
         "kaldo: t.WEBP is ready: solution 2 of figure 1 of SFIGBASE.HTM turning, 80 frames, 4.0 s at 480 \xc3\x97 360, ",
         {"t.WEBP"}},
        {"--animate SFIGBASE 1 --what build", 0,
         "kaldo: SFIGBASE-1-1-build.webp is ready: solution 1 of figure 1 of SFIGBASE.HTM built piece by piece, 78 "
         "frames, 8.5 s at 480 \xc3\x97 360, ",
         {"SFIGBASE-1-1-build.webp"}},
        {"--animate SFIGBASE 1 --what turn --out t.gif", 2,
         "kaldo: --animate writes an animated WebP (a .webp file), not t.gif\n", {}},
        {"--animate SFIGBASE 1", 2, "kaldo: --animate needs --what turn or build\n", {}},
        {"--animate SFIGBASE 1 --what spin", 2, "kaldo: --what is turn or build, not \"spin\"\n", {}},
        {"--animate SFIGBASE 1 --what turn --jobs 2", 2, "kaldo: --jobs goes with --count or --near, not --animate\n", {}},
        {"--animate SFIGBASE 1 --what turn --size 20x20", 2,
         "kaldo: --size goes with --script, --export or --steps, not --animate\n", {}},
        {"--animate SFIGBASE 999 --what turn", 2, "kaldo: ", {}},
        {"--animate NOSOL 1 --what build", 1, "kaldo: figure 1 of NOSOL.HTM ", {}},
        {"--animate SFIGBASE 1 99999 --what build", 2, "kaldo: figure 1 of SFIGBASE.HTM has ", {}},
        {"--animate SFIGBASE 1 --what turn --out SFIGBASE.HTM.webp", 0, "kaldo: SFIGBASE.HTM.webp is ready",
         {"SFIGBASE.HTM.webp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), c.code);
        EXPECT_EQ(err.substr(0, std::string(c.message).size()), c.message);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(madeFiles(folder.path()), c.files);
        for (const std::string& f : madeFiles(folder.path())) fs::remove(folder / f);
    }
}

// The animations read back by ImageMagick: every frame of the canvas's size, the turn small
// enough to post (under 2 MB for 4 seconds at 480 x 360), the building's last frame the whole
// solution and its first the empty table.
TEST_F(DocumentModes, AnimationsReadBackFrameByFrame) {
    ASSERT_EQ(run("--animate SFIGBASE 1 3 --what turn"), 0) << err;
    const std::vector<std::string> turn = framesOf(folder / "SFIGBASE-1-3-turn.webp");
    ASSERT_EQ(turn.size(), 80u);
    for (const std::string& frame : turn) EXPECT_EQ(frame, "480x360 5") << "a frame of 5 hundredths of a second";
    EXPECT_LT(fs::file_size(folder / "SFIGBASE-1-3-turn.webp"), 2'000'000u);

    ASSERT_EQ(run("--animate SFIGBASE 1 --what build"), 0) << err;
    const fs::path build = folder / "SFIGBASE-1-1-build.webp";
    EXPECT_EQ(framesOf(build).size(), 78u);  // the table, then 11 frames a piece
    // The last frame against the picture --export draws of the solution; the first frame has no piece.
    ASSERT_EQ(shell("cd '" + folder.path().string() + "' && convert '" + build.string() +
                    "' -coalesce frame-%02d.png && echo made"),
              "made\n");
    ASSERT_EQ(run("--export SFIGBASE 1 --solution 1 --format png --size 480x360 --out whole.png"), 0) << err;
    const auto last = decodePng(folder.read("frame-77.png"));
    const auto first = decodePng(folder.read("frame-00.png"));
    const auto whole = decodePng(folder.read("whole.png"));
    ASSERT_TRUE(last && first && whole);
    ASSERT_EQ(last->rgba.size(), whole->rgba.size());
    // Lossy: the colours near, not equal; the empty table far from the built figure.
    auto difference = [](const std::string& a, const std::string& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            sum += std::abs(int{static_cast<unsigned char>(a[i])} - int{static_cast<unsigned char>(b[i])});
        return sum / static_cast<double>(a.size());
    };
    EXPECT_LT(difference(last->rgba, whole->rgba), 3.0);
    EXPECT_GT(difference(first->rgba, whole->rgba), 10.0);
}

// A libwebp that is there but cannot be loaded is named with the loader's reason; nothing is written.
TEST_F(DocumentModes, ALibwebpThatCannotBeLoadedIsSaidWithTheReason) {
    fs::create_directory(folder / "lib");
    folder.write("lib/libwebpmux.so.3", "not a shared library\n");
    const std::string broken = shell("cd '" + folder.path().string() + "' && LD_LIBRARY_PATH=lib '" KALDO_BINARY
                                     "' --animate SFIGBASE 1 --what turn 2>&1; echo $?");
    EXPECT_TRUE(std::regex_search(broken, std::regex("^kaldo: cannot write SFIGBASE-1-turn\\.webp: libwebpmux cannot be "
                                                     "loaded \\(.*lib/libwebpmux\\.so\\.3: .+\\); animations need "
                                                     "the Debian package libwebpmux3\n1\n$")))
        << broken;
    EXPECT_EQ(madeFiles(folder.path()), std::vector<std::string>{"lib"});
}

TEST_F(DocumentModes, BookletCommandLinesTheirExitCodesMessagesAndFiles) {
    const struct {
        const char* args;
        int code;
        const char* message;  // the start of the one line on standard error
        std::vector<std::string> files;
    } cases[] = {
        {"--booklet SFIGBASE 1", 0,
         "kaldo: SFIGBASE-1-1-booklet.pdf is ready: solution 1 of figure 1 of SFIGBASE.HTM, 7 steps on 3 pages\n",
         {"SFIGBASE-1-1-booklet.pdf"}},
        {"--booklet SFIGBASE 200 2 --out b.PDF", 0,
         "kaldo: b.PDF is ready: solution 2 of figure 200 of SFIGBASE.HTM, 4 steps on 2 pages\n", {"b.PDF"}},
        {"--booklet SFIGBASE 1 --out b.svg", 2, "kaldo: --booklet writes a PDF (a .pdf file), not b.svg\n", {}},
        {"--booklet SFIGBASE", 2, "kaldo: --booklet needs a library name and a figure number\n", {}},
        {"--booklet SFIGBASE 1 0", 2, "kaldo: --booklet needs a solution number from 1, not \"0\"\n", {}},
        {"--booklet NOSOL 1", 1, "kaldo: figure 1 of NOSOL.HTM ", {}},
        {"--booklet SFIGBASE 1 --what turn", 2, "kaldo: --what goes with --animate, not --booklet\n", {}},
        {"--booklet SFIGBASE 1 --out SFIGBASE.HTM", 2, "kaldo: --booklet writes a PDF (a .pdf file), not SFIGBASE.HTM\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), c.code);
        EXPECT_EQ(err.substr(0, std::string(c.message).size()), c.message);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(madeFiles(folder.path()), c.files);
        for (const std::string& f : madeFiles(folder.path())) fs::remove(folder / f);
    }
}

// The booklet read back by poppler: its pages, and every step's caption the very line --steps
// prints for the same solution (wrapped in the PDF, joined again here), in the same order.
TEST_F(DocumentModes, TheBookletsCaptionsAreTheLinesOfSteps) {
    for (const char* figure : {"1", "26 2", "200 2"}) {
        SCOPED_TRACE(figure);
        ASSERT_EQ(run(std::string("--booklet SFIGBASE ") + figure + " --out b.pdf"), 0) << err;
        ASSERT_EQ(run(std::string("--steps SFIGBASE ") + figure), 0) << err;
        const std::string steps = out;
        const int count = static_cast<int>(std::count(steps.begin(), steps.end(), '\n'));
        EXPECT_EQ(pdfInfo(folder / "b.pdf").pages, 1 + (count + 5) / 6);
        std::string captions;
        const std::string text = shell("pdftotext -raw '" + (folder / "b.pdf").string() + "' -");
        bool inCaption = false;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.front() == '\f') line.erase(0, 1);  // a new page
            if (line.rfind("Step ", 0) == 0) {
                if (inCaption) captions += "\n";
                captions += line;
                inCaption = true;
            } else if (inCaption && line.rfind("page ", 0) != 0 && line.rfind("Building ", 0) != 0) {
                captions += " " + line;
            } else if (inCaption) {
                captions += "\n";
                inCaption = false;
            }
        }
        if (inCaption) captions += "\n";
        EXPECT_EQ(captions, steps);
        for (const std::string& f : madeFiles(folder.path())) fs::remove(folder / f);
    }
}

TEST_F(DocumentModes, CardsCommandLinesTheirExitCodesMessagesAndFiles) {
    folder.write("EMPTY.HTM", "head\r\n/SOMAEND\r\n");
    const struct {
        const char* args;
        int code;
        const char* message;  // the one line on standard error
        std::vector<std::string> files;
    } cases[] = {
        {"--cards SFIGBASE", 0,
         "kaldo: SFIGBASE-cards.pdf is ready: 209 cards of SFIGBASE.HTM (0 without a solution) on 48 pages, fronts and "
         "backs\n",
         {"SFIGBASE-cards.pdf"}},
        {"--cards nosol --out c.PDF", 0,
         "kaldo: c.PDF is ready: 19 cards of NOSOL.HTM (19 without a solution) on 6 pages, fronts and backs\n",
         {"c.PDF"}},
        {"--cards EMPTY", 0, "kaldo: EMPTY-cards.pdf is ready: 0 cards of EMPTY.HTM (0 without a solution) on 2 pages, "
                             "fronts and backs\n",
         {"EMPTY-cards.pdf"}},
        {"--cards NOSOL --out c.png", 2, "kaldo: --cards writes a PDF (a .pdf file), not c.png\n", {}},
        {"--cards MISSING", 2, "kaldo: cannot read the library MISSING.HTM: No such file or directory\n", {}},
        {"--cards NOSOL --what build", 2, "kaldo: --what goes with --animate, not --cards\n", {}},
        {"--cards NOSOL --out no/such/c.pdf", 1, "kaldo: cannot write no/such/c.pdf: No such file or directory\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), c.code);
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(madeFiles(folder.path()), c.files);
        for (const std::string& f : madeFiles(folder.path())) fs::remove(folder / f);
    }
}

// The cards read back by poppler: a page of nine fronts, then the page of their backs with the
// columns mirrored (for printing on both sides); every back's counts those --count gives.
TEST_F(DocumentModes, TheCardsBacksHoldTheCountsOfCount) {
    ASSERT_EQ(run("--cards SFIGBASE"), 0) << err;
    const fs::path pdf = folder / "SFIGBASE-cards.pdf";
    EXPECT_EQ(pdfInfo(pdf).pages, 48);  // 24 sheets of 9 (the last of 2), fronts and backs
    const std::string fronts = shell("pdftotext -f 1 -l 1 -layout '" + pdf.string() + "' -");
    const std::string backs = shell("pdftotext -f 2 -l 2 -layout '" + pdf.string() + "' -");
    EXPECT_TRUE(std::regex_search(fronts, std::regex("Figure 1 +Figure 2 +Figure 3\n"))) << fronts;
    EXPECT_NE(fronts.find("The 3x3x3 cube: all seven pieces."), std::string::npos) << fronts;
    EXPECT_TRUE(std::regex_search(backs, std::regex("Figure 3: solution 1 +Figure 2: solution 1 +Figure 1: solution 1\n")))
        << backs;

    ASSERT_EQ(run("--count SFIGBASE"), 0) << err;
    const std::string table = out;
    const std::string text = shell("pdftotext -raw '" + pdf.string() + "' -");
    auto thousands = [](const std::string& digits) {
        std::string grouped;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
            grouped += digits[i];
        }
        return grouped;
    };
    std::smatch row;
    int checked = 0;
    static const std::regex line("\n([0-9]+)\t[0-9]+\t([0-9]+)\t([0-9]+)\t");
    for (auto it = table.cbegin(); std::regex_search(it, table.cend(), row, line); it = row[0].second - 1) {
        const std::string number = row[1], solutions = row[2], distinct = row[3];
        SCOPED_TRACE("figure " + number);
        const std::size_t back = text.find("Figure " + number + ": solution 1\n");
        ASSERT_NE(back, std::string::npos);
        const std::string card = text.substr(back, text.find("Figure ", back + 1) - back);
        EXPECT_NE(card.find(thousands(distinct) + " distinct solution"), std::string::npos) << card;
        EXPECT_NE(card.find(thousands(solutions) + " solution" + (solutions == "1" ? "" : "s") + " in all"),
                  std::string::npos)
            << card;
        ++checked;
    }
    EXPECT_EQ(checked, 209);
}

}  // namespace
}  // namespace kaldo::test

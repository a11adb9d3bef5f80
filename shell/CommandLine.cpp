/*
 * Turns the typed arguments into a CommandLine, or ends the run with an exit code, working from
 * one constant table of options. Reading has two stages: readCommandLine walks argv once, finds
 * each option in the table and stores its words as text; then wholeLineFault judges the complete
 * line, because a setting may be typed before the mode it belongs to. The usage text is built from
 * the same table, so a new entry changes what is accepted and what --help prints together. The
 * table is indexed by OptionName, and a compile-time check holds its order to that of the enum.
 * Values are checked here but not converted: CommandLine keeps them as typed.
 */
#include "shell/CommandLine.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "base/ShownName.h"
#include "base/Version.h"
#include "modes/AnimateMode.h"
#include "modes/CountMode.h"
#include "modes/PrintModes.h"

namespace kaldo {

namespace {

// Ends the one line that tells of bad usage.
constexpr const char* kSeeHelp = " (kaldo --help lists the options)";

// The usage's columns: descriptions start at kAboutColumn; a mode's options wrap before kWidth.
constexpr std::size_t kAboutColumn = 34;
constexpr std::size_t kWidth = 91;

// The plain window has no option and so no table entry; usageText puts this text on its first row
// itself.
constexpr const char* kWindowAbout = "open the window (libraries in the current folder)";

// The keys beyond the classic screens, listed by --help after the options.
constexpr const char* kNewKeys =
    "\nKALDO reproduces an old keyboard-driven SOMA cube solver for DOS, screen by screen.\n"
    "Keys beyond the classic screens (key scripts name them {Shift+F1}, {Shift+F2},\n"
    "{Shift+F3}, {Shift+F4}, {Shift+F7}, {Ctrl+Z}, {Ctrl+Y}, {Ctrl+Shift+Z} and {Tab}; the\n"
    "pointer {Drag DX DY}, {Wheel N}, {Pinch PERMILLE}):\n"
    "  Shift+F1          figure index: the library's figures a page at a time; arrows,\n"
    "                    PgUp/PgDn, Home/End and typed digits move, Enter loads, Esc goes back\n"
    "                    (a magenta cube count: an earlier figure is the same shape, \"= 10\"\n"
    "                    or \"= 10, mirror\" at the row's end names the first); typed letters\n"
    "                    find words of the descriptions, F3 / Shift+F3 the next / previous\n"
    "  Shift+F2          all solutions: counts them, then PgDn/PgUp step through the\n"
    "                    distinct ones, Home/End turn, F4, F8, F9 as in the main loop, Esc\n"
    "                    goes back with the shown solution in the figure\n"
    "  Shift+F3          the 3D screen (also from Shift+F2): drag or arrows turn, wheel or\n"
    "                    PgUp/PgDn zoom, Home/End quarter turns, T F S U O views, R start,\n"
    "                    1-7 show/hide a piece, E pieces apart, H highlight, B building steps\n"
    "                    (PgDn/PgUp step, P plays them), F8 export (asks: P picture,\n"
    "                    F figure solid, S pieces for printing, A all), Esc back\n"
    "  Shift+F4          the figures one cube away, best first; a digit loads one in\n"
    "                    place of the figure (the editor's Ctrl+Z takes it back)\n"
    "  Shift+F7          previous figure (F7 is the next one)\n"
    "  F11               the picture's scale: the largest whole factor that fits, or the\n"
    "                    space filled sharply (in the window and the web page)\n"
    "  Ctrl+Z, Ctrl+Y    in the editor (F5): undo and redo; Ctrl+Shift+Z redoes too\n"
    "  Tab               in the editor: the cubes of the level below, dim, on the map\n";

// What an option is: a mode (it chooses what the run does), a setting of one or more modes,
// --user-folder (where any mode works), or --help and --version (they answer at once).
enum class Kind : std::uint8_t { Mode, Setting, Place, Answer };

using Modes = std::uint16_t;  // a set of RunMode, one bit each

// Bit number = position in RunMode: Export is 5, so its bit is 32. The 14 modes use bits 0 to 13
// of the 16 in Modes; beyond 16 modes the cast would drop the bit and the type would have to grow.
// Window has bit 0, which no setting lists, so a setting without a mode is refused.
constexpr Modes modeBit(RunMode mode) { return static_cast<Modes>(1u << static_cast<unsigned>(mode)); }

// The checks of what is typed after an option.
bool anyName(const std::string& text) { return !text.empty(); }
// The parsed number is dropped; the table needs a yes or no, and the text itself stays in
// CommandLine.
bool jobCount(const std::string& text) {
    int jobs = 0;
    return parseJobCount(text, jobs);
}
// This and the wrappers below bring parsers with different result types to the one signature that
// Operand::accepts can point to.
bool pictureSize(const std::string& text) { return parsePictureSize(text).has_value(); }
bool solutionNumber(const std::string& text) { return parseSolutionNumber(text).has_value(); }
bool millimetres(const std::string& text) { return parseMillimetres(text).has_value(); }
bool plateSize(const std::string& text) { return parsePlateSize(text).has_value(); }
bool printFormat(const std::string& text) { return parsePrintFormat(text).has_value(); }
bool animationKind(const std::string& text) { return parseAnimationKind(text).has_value(); }
bool placement(const std::string& text) { return parsePlacement(text).has_value(); }

// One word typed after an option: how it is checked and what it is, for the line that refuses it.
struct Operand {
    // Null marks an unused slot. operandAt stops at the first one, so the slots in use must come
    // first, without a hole.
    bool (*accepts)(const std::string&) = nullptr;
    // Worded to end a sentence: it follows "needs" or "is" and comes before ", not" and the
    // refused word.
    const char* what = nullptr;
};

// These three share one check, which refuses an empty word and nothing else; they differ in the
// words of the refusal. A figure number that is not a number therefore passes here.
constexpr Operand kFileName{anyName, "a file name"};
constexpr Operand kLibraryName{anyName, "a library name"};
constexpr Operand kFigureNumber{anyName, "a figure number"};

// One row of the table. The rows use designated initialisers, which must follow the order of these
// fields, and a field left out takes its default. Code that reads `mode` or `goesWith` looks at
// `kind` first, since the defaults mean nothing for the other kinds.
struct OptionEntry {
    // Also the row's index in kOptions.
    OptionName name;
    const char* text;               // as typed: "--jobs"
    Kind kind;
    RunMode mode = RunMode::Window;  // a mode's own
    Modes goesWith = 0;              // a setting's modes
    bool required = false;           // a setting its modes cannot run without
    // With both 0 the option takes no word (--box, --fit-test), and a word typed after it is read
    // as the next argument and refused as unknown.
    std::uint8_t least = 0, most = 0;  // the words it takes (kMany: as many as follow)
    std::array<Operand, 3> operands{};  // their checks; the last one given repeats
    // When null, too few words give the general "needs a value" with the pointer to --help.
    const char* missing = nullptr;   // what a mode of several words needs, when they are missing
    // Must not be null: the usage reads its first character to see whether there is anything to
    // add.
    const char* synopsis = "";       // the words in the usage
    // Each Mode and Place entry must have one, as appendModeUsage reads it without a test for
    // null. It should not end in '\n', which would add a line of blanks.
    const char* about = nullptr;     // a mode's description in the usage, lines apart by '\n'
    bool listed = false;             // the values are a list ("--format is stl, ..."), not a kind
    bool repeats = false;            // may be given more than once, each time with its own value
};

// The largest number the field holds. The reading loop compares the words taken with it like any
// other maximum, so no case of its own is needed there.
constexpr std::uint8_t kMany = 255;

// Sets of modes that several settings share. A mode added to one of them gets all those settings
// at once, both in the check and in its usage lines.
constexpr Modes kExport = modeBit(RunMode::Export);
constexpr Modes kPrinting = kExport | modeBit(RunMode::FitTest);
constexpr Modes kDocuments =
    modeBit(RunMode::Sheet) | modeBit(RunMode::Animate) | modeBit(RunMode::Booklet) | modeBit(RunMode::Cards);

// The table. The usage lists the modes in this order, each with its settings in this order.
constexpr std::array<OptionEntry, kOptionCount> kOptions{{
    {.name = OptionName::Script, .text = "--script", .kind = Kind::Mode, .mode = RunMode::Script, .least = 1,
     .most = 1, .operands = {kFileName}, .synopsis = "FILE",
     .about = "run headless, typing the keys of FILE; --size is the\n"
              "display's, in which the 3D screen is drawn (1280x720)"},
    {.name = OptionName::Screenshot, .text = "--screenshot", .kind = Kind::Setting,
     .goesWith = modeBit(RunMode::Script), .least = 1, .most = 1, .operands = {kFileName}, .synopsis = "OUT.png"},
    {.name = OptionName::Text, .text = "--text", .kind = Kind::Setting, .goesWith = modeBit(RunMode::Script),
     .least = 1, .most = 1, .operands = {kFileName}, .synopsis = "OUT.txt"},
    {.name = OptionName::Batch, .text = "--batch", .kind = Kind::Mode, .mode = RunMode::Batch, .least = 1, .most = 1,
     .operands = {kLibraryName}, .synopsis = "NAME", .about = "solve NAME.HTM into NAME.HTB without a window"},
    {.name = OptionName::Count, .text = "--count", .kind = Kind::Mode, .mode = RunMode::Count, .least = 1, .most = 2,
     .operands = {kLibraryName, kFigureNumber}, .synopsis = "NAME [NUMBER]",
     .about = "count every solution of every figure of NAME.HTM on N\n"
              "threads (default: every core but one; at most every\n"
              "core): a table on standard output: every solution, the\n"
              "classes under the rotations and under all symmetries,\n"
              "the group orders, each figure's check, why none, and\n"
              "its description. With NUMBER, the row of that figure;\n"
              "each --place fixes piece K on three or four cells (level\n"
              "1 the last \"/\" group, row 1 the first row line, column\n"
              "1 the first cell of the group) and the row counts the\n"
              "completions, their classes under the symmetries that\n"
              "keep the placed pieces in place"},
    {.name = OptionName::Jobs, .text = "--jobs", .kind = Kind::Setting,
     .goesWith = modeBit(RunMode::Count) | modeBit(RunMode::Near), .least = 1, .most = 1,
     .operands = {Operand{jobCount, "a whole number from 1 to 4096"}}, .synopsis = "N"},
    {.name = OptionName::Place, .text = "--place", .kind = Kind::Setting, .goesWith = modeBit(RunMode::Count),
     .least = 1, .most = 1,
     .operands = {Operand{placement, "K:L,R,C/L,R,C/L,R,C[/L,R,C], piece K from 1 to 7 on its cells"}},
     .synopsis = "K:L,R,C/L,R,C/L,R,C[/L,R,C] ...", .repeats = true},
    {.name = OptionName::Solutions, .text = "--solutions", .kind = Kind::Mode, .mode = RunMode::Solutions,
     .least = 2, .most = 2, .operands = {kLibraryName, kFigureNumber},
     .missing = "a library name and a figure number", .synopsis = "NAME NUMBER",
     .about = "write the distinct solutions of figure NUMBER of NAME.HTM\n"
              "as solved blocks into NAME-NUMBER.HTM"},
    {.name = OptionName::Export, .text = "--export", .kind = Kind::Mode, .mode = RunMode::Export, .least = 2,
     .most = 2, .operands = {kLibraryName, kFigureNumber}, .missing = "a library name and a figure number",
     .synopsis = "NAME NUMBER",
     .about = "write figure NUMBER of NAME.HTM as one solid (or, with\n"
              "--solution, the pieces of its K-th distinct solution\n"
              "apart) for 3D printing, or as a picture; --unit is the\n"
              "cube's edge (15 mm), --gap is taken off every outer face\n"
              "(0.1 mm), --size the picture's (1200x900); the file is\n"
              "NAME-NUMBER[-K].stl (or .3mf, .obj, .png) unless --out.\n"
              "The pieces lie flat, each on a side with nothing over\n"
              "air, a unit apart on a plate of --plate (180x180 mm);\n"
              "more plates go to FILE-plate2 and on. --box adds an open\n"
              "box the finished cube stands in, its walls and floor\n"
              "--wall thick (2 mm)"},
    {.name = OptionName::Solution, .text = "--solution", .kind = Kind::Setting, .goesWith = kExport, .least = 1,
     .most = 1, .operands = {Operand{solutionNumber, "a number from 1"}}, .synopsis = "K"},
    {.name = OptionName::Format, .text = "--format", .kind = Kind::Setting, .goesWith = kPrinting, .required = true,
     .least = 1, .most = 1, .operands = {Operand{printFormat, "stl, 3mf, obj or png"}},
     .synopsis = "stl|3mf|obj|png", .listed = true},
    {.name = OptionName::Unit, .text = "--unit", .kind = Kind::Setting, .goesWith = kPrinting, .least = 1, .most = 1,
     .operands = {Operand{millimetres, "millimetres such as 0.15"}}, .synopsis = "MM"},
    {.name = OptionName::Gap, .text = "--gap", .kind = Kind::Setting, .goesWith = kPrinting, .least = 1, .most = 1,
     .operands = {Operand{millimetres, "millimetres such as 0.15"}}, .synopsis = "MM"},
    {.name = OptionName::Plate, .text = "--plate", .kind = Kind::Setting, .goesWith = kPrinting, .least = 1, .most = 1,
     .operands = {Operand{plateSize, "WIDTHxDEPTH in millimetres such as 180x180"}}, .synopsis = "WxD"},
    {.name = OptionName::Box, .text = "--box", .kind = Kind::Setting, .goesWith = kExport},
    {.name = OptionName::Wall, .text = "--wall", .kind = Kind::Setting, .goesWith = kExport, .least = 1, .most = 1,
     .operands = {Operand{millimetres, "millimetres such as 0.15"}}, .synopsis = "MM"},
    {.name = OptionName::Size, .text = "--size", .kind = Kind::Setting,
     .goesWith = kExport | modeBit(RunMode::Steps) | modeBit(RunMode::Script), .least = 1, .most = 1,
     .operands = {Operand{pictureSize, "WIDTHxHEIGHT, each 16 to 8192"}}, .synopsis = "WxH"},
    {.name = OptionName::Out, .text = "--out", .kind = Kind::Setting, .goesWith = kPrinting | kDocuments, .least = 1,
     .most = 1,
     .operands = {kFileName}, .synopsis = "FILE"},
    {.name = OptionName::FitTest, .text = "--fit-test", .kind = Kind::Mode, .mode = RunMode::FitTest,
     .about = "write a small print that tries the clearance: a ring and\n"
              "a cube of --unit that goes through it, at half the gap,\n"
              "the gap and one and a half times the gap, in the colours\n"
              "of pieces 1, 2, 3; the file is fit-test.stl (or .3mf,\n"
              ".obj) unless --out"},
    {.name = OptionName::Steps, .text = "--steps", .kind = Kind::Mode, .mode = RunMode::Steps, .least = 2, .most = 3,
     .operands = {kLibraryName, kFigureNumber, Operand{solutionNumber, "a solution number from 1"}},
     .missing = "a library name and a figure number", .synopsis = "NAME NUMBER [SOLUTION]",
     .about = "the building steps of that solution (1 unless given;\n"
              "numbered as Shift+F2 and the 3D screen number them) as\n"
              "pictures NAME-NUMBER-K-step1.png, ... and a line per step"},
    {.name = OptionName::Twins, .text = "--twins", .kind = Kind::Mode, .mode = RunMode::Twins, .least = 1,
     .most = kMany, .operands = {kLibraryName}, .missing = "one or more library names",
     .synopsis = "NAME [NAME2 ...]",
     .about = "list the figures of the libraries that are the same shape\n"
              "moved, turned or mirrored: a table on standard output"},
    {.name = OptionName::Near, .text = "--near", .kind = Kind::Mode, .mode = RunMode::Near, .least = 2, .most = 2,
     .operands = {kLibraryName, kFigureNumber}, .missing = "a library name and a figure number",
     .synopsis = "NAME NUMBER",
     .about = "count every figure one cube away from figure NUMBER and\n"
              "list the solvable ones, fewest distinct solutions first"},
    {.name = OptionName::Sheet, .text = "--sheet", .kind = Kind::Mode, .mode = RunMode::Sheet, .least = 1, .most = 1,
     .operands = {kLibraryName}, .synopsis = "NAME",
     .about = "a contact sheet of the figures of NAME.HTM, each drawn\n"
              "small with its number: NAME-sheet.pdf (A4 pages), or\n"
              "with --out a .pdf, .svg or .png (one sheet of them all)"},
    {.name = OptionName::Animate, .text = "--animate", .kind = Kind::Mode, .mode = RunMode::Animate, .least = 2,
     .most = 3, .operands = {kLibraryName, kFigureNumber, Operand{solutionNumber, "a solution number from 1"}},
     .missing = "a library name and a figure number", .synopsis = "NAME NUMBER [SOLUTION]",
     .about = "an animated WebP of 480 x 360 to post: the figure (or\n"
              "that solution) turning in 4 s, or the building steps of\n"
              "the solution (1 unless given) piece by piece: the file\n"
              "NAME-NUMBER[-K]-turn.webp or -build.webp unless --out"},
    {.name = OptionName::What, .text = "--what", .kind = Kind::Setting, .goesWith = modeBit(RunMode::Animate),
     .required = true, .least = 1, .most = 1, .operands = {Operand{animationKind, "turn or build"}},
     .synopsis = "turn|build", .listed = true},
    {.name = OptionName::Booklet, .text = "--booklet", .kind = Kind::Mode, .mode = RunMode::Booklet, .least = 2,
     .most = 3, .operands = {kLibraryName, kFigureNumber, Operand{solutionNumber, "a solution number from 1"}},
     .missing = "a library name and a figure number", .synopsis = "NAME NUMBER [SOLUTION]",
     .about = "a building booklet to print (PDF): the figure, its pieces\n"
              "and each step of that solution (1 unless given) with its\n"
              "picture and the words of --steps: the file\n"
              "NAME-NUMBER-K-booklet.pdf unless --out"},
    {.name = OptionName::Cards, .text = "--cards", .kind = Kind::Mode, .mode = RunMode::Cards, .least = 1, .most = 1,
     .operands = {kLibraryName}, .synopsis = "NAME",
     .about = "challenge cards of every figure of NAME.HTM to print on\n"
              "both sides (PDF): the figure, its number and description\n"
              "on the front, its first solution and counts on the back,\n"
              "nine a page: NAME-cards.pdf unless --out"},
    {.name = OptionName::UserFolder, .text = "--user-folder", .kind = Kind::Place,
     .about = "open the window in ~/KALDO (or $KALDO_HOME), made on\n"
              "first start with copies of the bundled libraries"},
    {.name = OptionName::Help, .text = "--help", .kind = Kind::Answer},
    {.name = OptionName::Version, .text = "--version", .kind = Kind::Answer},
}};

// Also catches a forgotten entry: the array has kOptionCount elements, so a row too few leaves the
// last one zeroed, with the name Script (0) in a place other than 0.
constexpr bool inTableOrder() {
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        if (static_cast<std::size_t>(kOptions[i].name) != i) return false;
    return true;
}
static_assert(inTableOrder(), "the table lists the options in the order of OptionName");

// A plain index without a search or a range check; it rests on the assertion above.
const OptionEntry& entryOf(OptionName name) { return kOptions[static_cast<std::size_t>(name)]; }

// Takes whole names in exact case, with no abbreviations and no "--size=WxH" form. Null means the
// argument is no option, which the reader refuses.
const OptionEntry* findOption(const char* arg) {
    if (std::strcmp(arg, "-h") == 0) return &entryOf(OptionName::Help);
    for (const OptionEntry& option : kOptions)
        if (std::strcmp(arg, option.text) == 0) return &option;
    return nullptr;
}

// Empty for Window, which has no entry in the table; wholeLineFault leaves out its ", not ..." in
// that case.
const char* modeText(RunMode mode) {
    for (const OptionEntry& option : kOptions)
        if (option.kind == Kind::Mode && option.mode == mode) return option.text;
    return "";
}

// "--export", "--count or --near", "--script, --export or --steps".
std::string modesText(Modes modes) {
    // Collected first, since the joining word depends on which name is the last. The names come
    // out in table order, whatever the order of the bits.
    std::vector<const char*> names;
    for (const OptionEntry& option : kOptions)
        if (option.kind == Kind::Mode && (modes & modeBit(option.mode)) != 0) names.push_back(option.text);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With three names, i = 1 gives ", " and i = 2 (i + 1 == 3) gives " or "; with two, i = 1
        // is already the last and gives " or ".
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// The check of the `index`-th word an option takes: the last one listed repeats.
const Operand& operandAt(const OptionEntry& option, std::size_t index) {
    // Finds the last filled slot. --steps fills three, so its third word (index 2) gets the
    // solution check; --twins fills one, so the word with index 5 falls back to slot 0. The first
    // slot is not tested: an option without operands would yield a null check, and so the caller
    // must not call it for one.
    std::size_t last = 0;
    while (last + 1 < option.operands.size() && option.operands[last + 1].accepts != nullptr) ++last;
    return option.operands[std::min(index, last)];
}

// Two dashes end an option's words, also when the name after them is unknown. A single dash does
// not: in "--jobs -h" the "-h" is taken as the value and left to the check of --jobs.
bool isOptionLike(const char* arg) { return std::strncmp(arg, "--", 2) == 0; }

// The checks that need the whole command line: settings of other modes, then the words typed,
// then the settings a mode cannot go without. The first fault in order of the arguments, if any.
std::optional<std::string> wholeLineFault(const CommandLine& line, const std::vector<OptionName>& order) {
    // The mode is final by now, so "--jobs 4 --count NAME" passes although the setting came first.
    // This pass runs before the others so that a setting that does not belong is named as such,
    // rather than for its value.
    for (const OptionName name : order) {
        const OptionEntry& option = entryOf(name);
        if (option.kind != Kind::Setting || (option.goesWith & modeBit(line.mode)) != 0) continue;
        std::string fault = std::string(option.text) + " goes with " + modesText(option.goesWith);
        // With --export typed, --jobs gives "--jobs goes with --count or --near, not --export";
        // with no mode there is nothing to name after "not".
        if (line.mode != RunMode::Window) fault += std::string(", not ") + modeText(line.mode);
        return fault;
    }
    for (const OptionName name : order) {
        const OptionEntry& option = entryOf(name);
        // These take no words and have no check to call; --box is stored as an empty text, which
        // is no value to judge. Help and Version do not get into `order`, since reading ends at
        // them.
        if (option.kind == Kind::Place || (option.kind == Kind::Setting && option.most == 0)) continue;
        // A list of one, so that a single value runs through the same loop as a mode's words. It
        // must be a named variable that outlives the loop, because `words` below is a reference to
        // it or to a list inside `line`.
        const std::vector<std::string> setting{line.value(name)};
        // An option that repeats stands in `order` once for each time it was given, and its whole
        // list is checked each time; that costs a little work but changes no result, as the first
        // fault returns.
        const std::vector<std::string>& words = option.kind == Kind::Mode ? line.operands
                                                : option.repeats           ? line.repeated[static_cast<std::size_t>(name)]
                                                                           : setting;
        // Only the words typed are checked, so an optional one left out is no fault. When the
        // check refuses the third word of "--steps NAME 12 x", the line reads: --steps needs a
        // solution number from 1, not "x".
        for (std::size_t i = 0; i < words.size(); ++i) {
            const Operand& operand = operandAt(option, i);
            if (operand.accepts(words[i])) continue;
            return std::string(option.text) + (option.listed ? " is " : " needs ") + operand.what + ", not \"" +
                   shownName(words[i]) + "\"";
        }
    }
    // The first pass has let --place through, so the mode is Count and its operands are NAME
    // [NUMBER]; fewer than two means that NUMBER was left out. The table cannot express this rule,
    // as NUMBER is optional for --count alone.
    if (line.given(OptionName::Place) && line.operands.size() < 2)
        return std::string("--place needs a figure number: --count NAME NUMBER --place ...");
    // Goes by table order, since what is missing has no place among the arguments. --export alone
    // gives "--export needs --format stl, 3mf, obj or png". A required setting must have its first
    // operand filled, as the text is taken from there.
    for (const OptionEntry& option : kOptions)
        if (option.kind == Kind::Setting && option.required && (option.goesWith & modeBit(line.mode)) != 0 &&
            !line.given(option.name))
            return std::string(modeText(line.mode)) + " needs " + option.text + " " + option.operands[0].what;
    return std::nullopt;
}

// The usage's lines of one mode: the command with its settings, wrapped, then its description.
void appendModeUsage(std::string& text, const OptionEntry& mode) {
    // `row` holds the line being filled and reaches `text` when it is full or complete, so its
    // size is the current column.
    std::string row = std::string("       kaldo ") + mode.text;
    if (*mode.synopsis != '\0') row += std::string(" ") + mode.synopsis;
    // --user-folder comes through here too, and gets no settings.
    if (mode.kind == Kind::Mode) {
        for (const OptionEntry& setting : kOptions) {
            if (setting.kind != Kind::Setting || (setting.goesWith & modeBit(mode.mode)) == 0) continue;
            // A setting without words, such as --box, gets no blank after its name. Required
            // settings stand bare, the others in brackets.
            const std::string word =
                std::string(setting.text) + (*setting.synopsis != '\0' ? " " : "") + setting.synopsis;
            const std::string piece = setting.required ? word : "[" + word + "]";
            // The 1 is the blank before the piece; a row of exactly 91 still fits. For --export
            // the row is 85 long after "[--unit MM]", and " [--gap MM]" would make it 96, so --gap
            // starts a new row.
            if (row.size() + 1 + piece.size() > kWidth) {
                text += row + "\n";
                // 13 is the length of "       kaldo ", so the wrapped settings line up under the
                // mode's name. A piece is not split, however long.
                row = std::string(13, ' ') + piece;
            } else {
                row += " " + piece;
            }
        }
    }
    text += row;
    // Strictly less, so that at least one blank parts the two columns. "       kaldo --batch NAME"
    // is 25 long and gets 9 blanks; a row of 34 or more puts the description on the next line.
    if (row.size() < kAboutColumn) {
        text.append(kAboutColumn - row.size(), ' ');
    } else {
        text += "\n";
        text.append(kAboutColumn, ' ');
    }
    for (const char* c = mode.about; *c != '\0'; ++c) {
        text += *c;
        // Each further line of the description starts at the same column, so the table's texts
        // carry no indent of their own.
        if (*c == '\n') text.append(kAboutColumn, ' ');
    }
    text += "\n";
}

}  // namespace

// Returns a reference to the stored text, or to one shared empty string that lives as long as the
// program, so the result may be held in either case while the CommandLine is unchanged. A mode and
// --box also give an empty text when they were typed; given() tells the difference.
const std::string& CommandLine::value(OptionName name) const {
    static const std::string none;
    const auto& given = values[static_cast<std::size_t>(name)];
    return given ? *given : none;
}

// Written in one pass over the table. The Answer options are gathered on the way and share one
// line at the end, "--help | --version".
std::string usageText() {
    std::string text = "Usage: kaldo";
    // "Usage: kaldo" is 12 long, so 22 blanks follow. The subtraction is unsigned: the heading
    // must stay shorter than the column.
    text.append(kAboutColumn - text.size(), ' ');
    text += std::string(kWindowAbout) + "\n";
    std::string answers;
    for (const OptionEntry& option : kOptions) {
        if (option.kind == Kind::Mode || option.kind == Kind::Place) appendModeUsage(text, option);
        if (option.kind == Kind::Answer) answers += (answers.empty() ? "" : " | ") + std::string(option.text);
    }
    text += "       kaldo " + answers + "\n";
    return text + kNewKeys;
}

// Expects a fresh `line`: a value already set in it would count as an option given before. After a
// refusal it may be partly filled and is not meant to be used.
std::optional<int> readCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                   std::ostream& err) {
    // Returns the exit code, so that each refusal is one return statement and the first fault ends
    // the reading with a single line.
    auto refuse = [&err](const std::string& fault, bool seeHelp) {
        err << "kaldo: " << fault << (seeHelp ? kSeeHelp : "") << "\n";
        return 2;
    };
    std::vector<OptionName> order;  // the options as given
    // Null until a mode is seen; then the mode's name in the table, which is constant and needs no
    // copy.
    const char* modeGiven = nullptr;
    for (int i = 1; i < argc; ++i) {
        // Each turn starts at an option, as the words of the one before have been consumed. A
        // stray word therefore ends up here and is refused.
        const OptionEntry* option = findOption(argv[i]);
        if (option == nullptr) return refuse("unknown argument " + shownName(argv[i]), true);
        // Answers in its place in the line: an unknown argument before it is refused first, while
        // what follows is not looked at. Values are checked after the loop, so a bad one typed
        // earlier does not keep the usage from being printed.
        if (option->name == OptionName::Help) {
            out << usageText();
            return 0;
        }
        if (option->name == OptionName::Version) {
            out << kProgramTitle << "\n";
            return 0;
        }
        // Stands before the test for two modes, so "--count A --count B" is told as one option
        // given twice, not as two modes.
        if (line.given(option->name) && !option->repeats) return refuse(std::string(option->text) + " is given twice", false);
        if (option->kind == Kind::Mode && modeGiven != nullptr)
            return refuse(std::string(modeGiven) + " and " + option->text + " are two modes; give one", false);
        // The words it takes: never an option's name.
        std::vector<std::string> words;
        while (words.size() < option->most && i + 1 < argc && !isOptionLike(argv[i + 1])) words.push_back(argv[++i]);
        // Counts the words without judging them: an empty argument counts as a word here and is
        // left to the check at the end.
        if (words.size() < option->least) {
            if (option->missing == nullptr) return refuse(std::string(option->text) + " needs a value", true);
            return refuse(std::string(option->text) + " needs " + option->missing, false);
        }
        order.push_back(option->name);
        if (option->kind == Kind::Mode) {
            modeGiven = option->text;
            line.mode = option->mode;
            line.operands = std::move(words);
            // A mode's words go to `operands`; the empty text merely marks it as given, which the
            // test for a second use needs.
            line.values[static_cast<std::size_t>(option->name)] = std::string();
        } else {
            // For an option that repeats, the first value stays here and the later ones are added
            // to `repeated` alone. An option without words is stored as an empty text, so that
            // given() is true for it.
            if (!line.given(option->name))
                line.values[static_cast<std::size_t>(option->name)] = words.empty() ? std::string() : words.front();
            // front() needs a word to be there, so an option that repeats must have `least` of 1
            // or more in the table.
            if (option->repeats) line.repeated[static_cast<std::size_t>(option->name)].push_back(words.front());
        }
    }
    // Has to wait for the end of the loop: until then the mode may still be unknown, and a
    // required setting may still come.
    if (const auto fault = wholeLineFault(line, order)) return refuse(*fault, false);
    return std::nullopt;
}

}  // namespace kaldo

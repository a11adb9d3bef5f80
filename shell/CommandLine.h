#pragma once
// The command line: one table of every option (what it takes, which mode it goes with, how its
// values are checked, its place in the usage). The same table reads the arguments, refuses what
// does not fit with one line, and writes the usage that --help prints.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kaldo {

// What a run does: open the window, or one of the modes without a window.
enum class RunMode : std::uint8_t {
    Window, Script, Batch, Count, Solutions, Export, FitTest, Steps, Twins, Near, Sheet, Animate, Booklet, Cards
};

// Every option, in the order of the table (and of the usage).
enum class OptionName : std::uint8_t {
    Script, Screenshot, Text,
    Batch,
    Count, Jobs, Place,
    Solutions,
    Export, Solution, Format, Unit, Gap, Plate, Box, Wall, Size, Out,
    FitTest,
    Steps,
    Twins,
    Near,
    Sheet,
    Animate, What,
    Booklet,
    Cards,
    UserFolder,
    Help, Version,
};
inline constexpr std::size_t kOptionCount = static_cast<std::size_t>(OptionName::Version) + 1;

// The arguments read: the mode, its own operands (NAME NUMBER ...) and the values of the other
// options given, each as typed.
struct CommandLine {
    RunMode mode = RunMode::Window;
    std::vector<std::string> operands;
    std::array<std::optional<std::string>, kOptionCount> values;  // set for each option given
    std::array<std::vector<std::string>, kOptionCount> repeated;   // every value of an option that repeats

    bool given(OptionName name) const { return values[static_cast<std::size_t>(name)].has_value(); }
    // The value of an option given with one (empty when it is not given).
    const std::string& value(OptionName name) const;
};

// Reads argv into `line`. Returns an exit code when the run ends here: 0 after --help (the usage
// on `out`) or --version, 2 after one line on `err` for an unknown argument, a missing, empty or
// bad value, an option given twice, two modes, an option of another mode, or a mode without an
// option it needs. Nothing when the mode is to run.
std::optional<int> readCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                   std::ostream& err);

// The usage --help prints: every mode with its options, then the keys beyond the classic screens.
std::string usageText();

}  // namespace kaldo

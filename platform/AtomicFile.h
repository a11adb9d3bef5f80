#pragma once
// A file written whole or not at all (the batch's report, the libraries of --solutions): a
// temporary file in the target's folder, renamed over the target when it is complete. Until then
// an earlier file stays as it was, and a run that is stopped or killed never leaves a cut file
// under the target's name.
// A signal that ends the program removes the temporary file; one left by a run killed outright
// (SIGKILL, a power cut) is removed by the next run that makes the same file.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace kaldo {

class AtomicFile {
public:
    // `report` is the target's name as the user knows it (a link is followed to its file). A name
    // that is a device or a pipe is written directly: then file() is the target itself. A file
    // that may not be written (no write permission at all, root included) is refused, and so is
    // every target where no temporary file can be made: error() says why, and writeWhole fails.
    explicit AtomicFile(std::filesystem::path report);
    ~AtomicFile();  // removes the temporary file unless it was put in place
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::filesystem::path& file() const { return file_; }  // the file to write
    bool temporary() const { return temporary_; }
    bool existedBefore() const { return existed_; }
    // Why the target is refused: it is read-only, or no temporary file could be made (empty when
    // one was, or when the name is a device or a pipe, which is written directly).
    const std::string& error() const { return error_; }
    // The complete report takes the report's place. False, with `error` set, when it cannot.
    bool putInPlace(std::string& error);
    // Writes `bytes` to file(), flushed to the disk, and puts it in place. Never waits to open a
    // pipe or a device. False, with `error` set to the system's reason, when any step fails (the
    // temporary file then goes with this object).
    bool writeWhole(std::string_view bytes, std::string& error);
    // As writeWhole, but leaves the complete file to putInPlace, so that several files can all be
    // written before any of them takes its target's place.
    bool writeOnly(std::string_view bytes, std::string& error);

private:
    std::filesystem::path report_;  // the file the report replaces
    std::filesystem::path file_;
    int lock_ = -1;  // the temporary file, locked while it is ours
    int note_ = -1;  // its note for the signals that end the program
    bool temporary_ = false;
    bool existed_ = false;
    std::string error_;
};

// Whether `name` is a temporary file's name for the report named `report`: "." + report + "." and
// six letters or digits.
bool isLeftOverName(std::string_view name, std::string_view report);

// Removes the temporary files for `report` in `folder` that a run killed outright left behind:
// those of that name pattern, regular files of this user's, unchanged for `age` and locked by no
// running program. Returns how many it removed.
int removeStaleTemporaryFiles(const std::filesystem::path& folder, std::string_view report,
                              std::chrono::seconds age = std::chrono::seconds(60));

}  // namespace kaldo

#pragma once
// Where the command line's batch writes its report: a temporary file in the report's folder,
// renamed over the report when it is complete. Until then an earlier report stays as it was, and
// a run that is stopped or killed never leaves a cut report under the report's name. A signal that
// ends the program removes the temporary file; one left by a run killed outright (SIGKILL, a power
// cut) is removed by the next run that makes the same file.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace kaldo {

class ReportFile {
public:
    // `report` is the report's name as the user knows it (a link is followed to its file). A name
    // that is a device or a pipe, or a folder where no temporary file can be made, is written
    // directly: then file() is the report itself.
    explicit ReportFile(std::filesystem::path report);
    ~ReportFile();  // removes the temporary file unless it was put in place
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    const std::filesystem::path& file() const { return file_; }  // the file to write
    bool temporary() const { return temporary_; }
    bool existedBefore() const { return existed_; }
    // Why no temporary file could be made (empty when one was, or when the name is a device or a
    // pipe, which is written directly).
    const std::string& error() const { return error_; }
    // The complete report takes the report's place. False, with `error` set, when it cannot.
    bool putInPlace(std::string& error);

private:
    std::filesystem::path report_;  // the file the report replaces
    std::filesystem::path file_;
    int lock_ = -1;  // the temporary file, locked while it is ours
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

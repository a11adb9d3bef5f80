#pragma once
// Where the command line's batch writes its report: a temporary file in the report's folder,
// renamed over the report when it is complete. Until then an earlier report stays as it was, and
// a run that is stopped or killed never leaves a cut report under the report's name.
#include <filesystem>
#include <string>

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
    bool temporary_ = false;
    bool existed_ = false;
    std::string error_;
};

}  // namespace kaldo

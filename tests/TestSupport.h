#pragma once
// Shared helpers for the tests: a fresh program on a headless display, a scratch folder, and the
// figure grid filled from readable level drawings.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "ProgramSupport.h"
#include "base/Cp437.h"
#include "platform/Console.h"
#include "platform/KeyScript.h"
#include "platform/ScriptDisplay.h"
#include "shell/Program.h"

namespace kaldo::test {

// The whole of a file as bytes (empty when it cannot be read).
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Works in another folder for the life of the object (in-process runs of the command-line modes
// read and write the current folder).
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path before_;
};

// A scratch folder removed at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kaldo-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return readFile(path_ / name); }

private:
    std::filesystem::path path_;
};

// A text dump with the trailing blanks of every line removed.
inline std::string trimmedLines(const std::string& dump) {
    std::string out, line;
    std::istringstream in(dump);
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

// Makes a folder read-only for the life of the object. The mode alone does not stop root, so for
// root the folder is also made immutable (where the file system allows it). reason() is the
// error the system then gives for creating a file there; empty when nothing could stop writing.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        if (!writable()) {
            reason_ = "Permission denied";
            return;
        }
        const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) close(fd);
        if (immutable_ && !writable()) reason_ = "Operation not permitted";
    }
    ~ReadOnlyFolder() {
        if (immutable_) {
            const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) close(fd);
        }
        std::error_code ec;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    const std::string& reason() const { return reason_; }

private:
    bool writable() const {
        const auto probe = folder_ / ".probe";
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return false;
        close(fd);
        unlink(probe.c_str());
        return true;
    }

    std::filesystem::path folder_;
    bool immutable_ = false;
    std::string reason_;
};

inline KeyScript script(const std::string& utf8) {
    ScriptError error;
    auto parsed = parseKeyScript(utf8, error);
    if (!parsed) {
        ADD_FAILURE() << "bad key script: " << error.message;
        return {};
    }
    return *parsed;
}

// A program on a headless display typing `keys`, with its files in `folder`.
struct TestProgram {
    explicit TestProgram(const std::string& keys = "", std::filesystem::path folder = ".")
        : display(script(keys), folder), console(display, folder), program(console) {
        console.picture.setGraphicsMode();
        console.picture.setWindow(-519, -299, 120, 180);
    }
    // The text of a screen row (1-30) as UTF-8, 80 characters.
    std::string row(int r) const { return toUtf8(console.textLayer().rowText(r)); }
    // The text of a row without trailing blanks.
    std::string trimmedRow(int r) const {
        std::string s = row(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    int colourAt(int r, int c) const { return console.textLayer().cell(r, c).colour; }
    // A row of the work area (columns 1 to 50) without trailing blanks.
    std::string work(int r) const {
        std::string text = row(r).substr(0, 50);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // The status line (row 20, columns 53 to 80) without trailing blanks.
    std::string status() const {
        std::string text = row(20).substr(52);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // The columns of row 27 that hold a marker block.
    std::vector<int> markerColumns() const {
        std::vector<int> columns;
        for (int c = 1; c <= 56; ++c)
            if (console.textLayer().cell(27, c).ch == 220) columns.push_back(c);
        return columns;
    }

    ScriptDisplay display;
    Console console;
    Program program;
};

// Fills the figure grid from drawings of the levels, lowest level first; each level is a list of
// rows, "#" (or a digit) a cube, anything else empty. Sets the counts to the drawing's box.
inline void setFigure(Figure& state, const std::vector<std::vector<std::string>>& levels) {
    state.grid.clear();
    int rows = 0, columns = 0;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        rows = std::max(rows, static_cast<int>(levels[l].size()));
        for (std::size_t r = 0; r < levels[l].size(); ++r) {
            const std::string& line = levels[l][r];
            columns = std::max(columns, static_cast<int>(line.size()));
            for (std::size_t c = 0; c < line.size(); ++c) {
                const char ch = line[c];
                std::int16_t v = 0;
                if (ch == '#') v = 1;
                if (ch >= '1' && ch <= '9') v = static_cast<std::int16_t>(ch - '0');
                state.grid.at(static_cast<int>(l) + 1, static_cast<int>(r) + 1, static_cast<int>(c) + 1) = v;
            }
        }
    }
    state.levelCount = static_cast<std::int16_t>(levels.size());
    state.rowCount = static_cast<std::int16_t>(rows);
    state.columnCount = static_cast<std::int16_t>(columns);
}

// A box of the given size filled with cubes of value 1.
inline void setBox(LoadedFigure& state, int levels, int rows, int columns) {
    state.grid.clear();
    for (int l = 1; l <= levels; ++l)
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) state.grid.at(l, r, c) = 1;
    state.levelCount = static_cast<std::int16_t>(levels);
    state.rowCount = static_cast<std::int16_t>(rows);
    state.columnCount = static_cast<std::int16_t>(columns);
}

// Runs the kaldo binary headless in `folder` with the key script; returns its exit code.
inline int runKaldo(const std::filesystem::path& folder, const std::string& keys,
                    const std::string& extraArgs = "") {
    {
        std::ofstream(folder / "keys.txt", std::ios::binary) << keys;
    }
    const std::string command = "cd '" + folder.string() + "' && '" KALDO_BINARY "' --script keys.txt " +
                                extraArgs + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the kaldo binary in `folder` with the command-line arguments `args` (a shell may redirect
// them further); its standard output and error in `out` and `err`. Returns its exit code.
inline int runCommandLine(const ScratchFolder& folder, const std::string& args, std::string& out, std::string& err) {
    const std::string command =
        "cd '" + folder.path().string() + "' && '" KALDO_BINARY "' " + args + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    out = folder.read("stdout.txt");
    err = folder.read("stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lets a test make writes fail past a file size, as a full disk does in the middle of a write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// Runs a shell command in `folder` as a separate process whose files may not grow past
// `fileSizeLimit` bytes (0: no limit), with SIGXFSZ at its default (the process would die of it).
// Returns the exit code, 128 + the signal when a signal ended it.
inline int runLimited(const std::filesystem::path& folder, const std::string& command, rlim_t fileSizeLimit) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        if (fileSizeLimit != 0) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace kaldo::test

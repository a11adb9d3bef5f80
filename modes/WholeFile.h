#pragma once
// The files the command-line modes write: whole or not at all, never over the library they read.
#include <filesystem>
#include <string>

namespace kaldo {

// Writes `bytes` to a hidden file beside `path` and puts it in place when it is complete, so the
// file is whole or absent; a name that is a folder, a device or a pipe is not written, nor one
// that is the library `source` being read (under any name, a link or a hard link). False with
// the reason when it is not written.
bool writeWhole(const std::string& path, const std::string& bytes, std::string& reason,
                const std::filesystem::path& source = {});

}  // namespace kaldo

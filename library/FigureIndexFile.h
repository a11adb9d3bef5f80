#pragma once
// The figure index read from its library file (model/FigureIndex.h holds what is read).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/FigureIndex.h"

namespace kaldo {

// Walks a library's blocks as next figure does, again and again, from its start, to the end of
// the file. A line with "/SOMAEND" ends the figures next figure meets; the figures behind it (a
// save appended to a library that ends there) are listed too, marked behindEnd. `progress` is
// called now and then on a long file. The figures with an earlier twin go to `twins` when given,
// with the first earlier figure of their shape. False when the file cannot be read.
bool readFigureIndex(const std::filesystem::path& path, std::vector<FigureIndexEntry>& entries,
                     const std::function<void()>& progress = {}, std::vector<FigureTwin>* twins = nullptr);

// What the file at `path` is now (device, inode, size, modification time); false when it is not
// there.
bool readFileIdentity(const std::filesystem::path& path, FileIdentity& identity);

// Makes `index` that of the library at `path`, reading the file unless it was last read from that
// path and the file is the same one (device and inode) at the size and modification time it has
// now. False when the file cannot be read; the index is then empty.
bool refreshFigureIndex(FigureIndex& index, const std::filesystem::path& path,
                        const std::function<void()>& progress = {});

// Whether the file the index was read from is no longer that file as it was read (another file
// under the name, another size or time, or none): the offsets no longer hold.
bool figureIndexFileChanged(const FigureIndex& index);

// How much of a figure's description a line of the index holds: the first description line, or
// all of them run together, one blank between them, as far as the width goes.
enum class DescriptionLines { First, All };

// The text behind the ";" of each figure's description line or lines (empty when the figure has
// none), for `count` figures from `first`, each cut to `width` characters; read from the file.
std::vector<std::string> figureDescriptions(const FigureIndex& index, std::size_t first, std::size_t count,
                                            std::size_t width, DescriptionLines lines = DescriptionLines::First);

}  // namespace kaldo

#pragma once
// `kaldo --sheet NAME [--out FILE.pdf|svg|png]`: a contact sheet of a library's figures, each
// drawn small as the figure pictures draw it, with its number under it. A PDF has pages of A4
// (48 figures a page); an SVG or a PNG is one sheet of every figure.
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/VectorDocument.h"

namespace kaldo {

// The kind of document a file's name asks for by its ending (.pdf, .svg, .png, in any case).
std::optional<DocumentKind> documentKindOf(const std::string& path);

// Writes the sheet of NAME.HTM to `out` (NAME-sheet.pdf when empty); progress goes to `messages`
// when `showProgress`, then one line says what was written or why not. Returns 0 when written, 2
// when the library cannot be read or the file's name is not one of a document, 1 when cairo
// cannot be loaded, the sheet is too large for one picture or the file cannot be written.
int runSheetMode(const std::string& library, const std::string& out, std::ostream& messages, bool showProgress);

}  // namespace kaldo

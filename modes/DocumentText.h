#pragma once
// Text laid out on a document's page: words broken into lines that fit a width as the document
// measures them.
#include <string>
#include <vector>

#include "platform/VectorDocument.h"

namespace kaldo {

// `text` broken at blanks into lines no wider than `width` points in `style` (a longer word on a
// line of its own).
std::vector<std::string> linesOfWidth(VectorDocument& document, const std::string& text, double width,
                                      const TextStyle& style);

// Whether a file's name ends in `ending` (".pdf"), in any case.
bool endsWithCaseBlind(const std::string& name, const std::string& ending);

}  // namespace kaldo

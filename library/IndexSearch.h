#pragma once
// The figure index's search by words: which figures the typed words find, in library order,
// forward or back from a place. A figure is found when its number starts with the typed text or
// when each typed word (blank-separated) is in its description, letters of code page 437 compared
// regardless of case. Pure text work: the descriptions are given.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/FigureIndex.h"

namespace kaldo {

// Whether the typed character starts a search by words (a letter, of ASCII or of code page 437).
bool startsWordSearch(unsigned char ch);

// Whether each word of `words` is in `description`, letters compared regardless of case; words
// with no word in them find nothing.
bool descriptionHasWords(std::string_view description, std::string_view words);

enum class SearchDirection { Forward, Back };

// The first figure found at `from` or after it (Forward), or at `from` or before it (Back);
// FigureIndex::npos when none is. `descriptions` holds one description for each figure.
std::size_t findByWords(const FigureIndex& index, const std::vector<std::string>& descriptions, std::string_view words,
                        std::size_t from, SearchDirection direction);

}  // namespace kaldo

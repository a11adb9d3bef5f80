#pragma once
// `kaldo --cards NAME [--out FILE.pdf]`: challenge cards for a whole library, to print on both
// sides and cut: each figure a card of 63 x 88 mm, on the front the figure in one colour with its
// number, cube count and description, on the back its first distinct solution (as the
// all-solutions screen numbers them) and its counts; nine cards a page, each page of fronts
// followed by the page of their backs, mirrored so that a sheet printed on both sides (turned on
// its long edge) has each card's back behind its front.
#include <iosfwd>
#include <string>

namespace kaldo {

// Writes the cards of NAME.HTM to `out` (empty: NAME-cards.pdf); progress to `messages` when
// `showProgress`, then one line. Returns 0 when written, 2 when the library cannot be read or the
// name does not end in ".pdf", 1 when cairo cannot be loaded or the file cannot be written.
int runCardsMode(const std::string& library, const std::string& out, std::ostream& messages, bool showProgress);

}  // namespace kaldo

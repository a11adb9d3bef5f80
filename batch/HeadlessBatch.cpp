// Placeholder until this operation is built.
#include "batch/HeadlessBatch.h"

#include <ostream>

namespace kaldo {
int runHeadlessBatch(const std::string&, std::ostream& progress) {
    progress << "kaldo: --batch is not available yet\n";
    return 1;
}
}  // namespace kaldo

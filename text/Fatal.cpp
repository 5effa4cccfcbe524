/*
 * Prints a reason that needs no terminating null, flushing stdout first, then aborts.
 */
#include "text/Fatal.h"

#include <cstdio>
#include <cstdlib>

namespace text {

void fatalError(std::string_view reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(reason.size()), reason.data());
  std::abort();
}

}  // namespace text

#pragma once

// The platform's formatted-text service, as the programs use it: one integer through one printf
// conversion ("%2d", "%02d", "%04d"), and the reading of a printf format's conversions, which
// tells what C type each of them takes from the argument list.

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/Text.h"

namespace platform {

// What a printf conversion reads from its argument list.
enum class PrintfReads {
  intValue,       // %d %i (with flags, width, precision) and %c
  longValue,      // %ld %li
  longLongValue,  // %lld %lli
  doubleValue,    // %f %F %e %E %g %G %a %A, also with l: %lf
  unsupported,    // anything else: %s %u %x %p %n, a * width or precision, a positional
                  // argument, other length modifiers, a '%' at the end
};

// One conversion of a format: where it stands and what it reads.
struct PrintfConversion {
  std::size_t offset;     // of its '%' in the format
  std::string_view text;  // from its '%' to its conversion letter: "%04d", "%.3lf"
  PrintfReads reads;
};

// The conversions of a printf format in order; "%%" is text, not a conversion.
std::vector<PrintfConversion> printfConversions(std::string_view format);

// The integer through the format, at its full 64-bit width. Traps unless the format holds exactly
// one conversion, %d or %i without a length modifier.
text::Text formatted(std::string_view format, long long value);

}  // namespace platform

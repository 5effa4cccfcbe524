#pragma once

// The platform's formatted-text service, as the programs use it: one integer through one printf
// conversion ("%2d", "%02d", "%04d"). The integer is formatted at its full 64-bit width.

#include <string_view>

#include "text/Text.h"

namespace platform {

// Traps unless the format holds exactly one integer conversion (%d or %i with flags and width).
text::Text formatted(std::string_view format, long long value);

}  // namespace platform

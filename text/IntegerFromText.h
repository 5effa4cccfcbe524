#pragma once

// integerFromText: the 64-bit signed integer that a text spells, or nothing.
//
//   integerFromText("2020"_t)        2020
//   integerFromText("-0"_t)          0
//   integerFromText(" 555"_t)        absent: no blank is skipped
//   integerFromText("ff"_t, 16)      255
//
// The text's UTF-16 units are read one by one: an optional "+" or "-", then at least one digit
// ("0"-"9", then "a"-"z" or "A"-"Z" for 10-35), each below the radix, and nothing else; leading
// zeros are fine. The whole range from -2^63 to 2^63 - 1 converts; a magnitude beyond it gives
// absent. A radix outside 2...36 is a programming error and traps, once the text is known to hold
// more than a sign (an empty text or a sign alone is absent whatever the radix).

#include <cstdint>
#include <optional>

#include "text/Text.h"

namespace text {

std::optional<std::int64_t> integerFromText(const Text& text, std::int64_t radix = 10);

}  // namespace text

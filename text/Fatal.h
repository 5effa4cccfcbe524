#pragma once

#include <string_view>

namespace text {

// Stops the program: flushes what it has printed, writes "Fatal error: " and the reason to
// standard error, and aborts. Every trap of the course's programs (overflow, forcing an absent
// value, an impossible range or conversion) ends here.
[[noreturn]] void fatalError(std::string_view reason);

}  // namespace text

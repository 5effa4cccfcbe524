#pragma once

#include <cstddef>

namespace text::unicode_internal {

// Where the last run of regional indicators that a character walk of a text met begins and ends
// (byte offsets; empty when start == end). Flags pair up from the start of their run, so a text
// keeps this to walk through a long run of them in linear time. Not part of the API.
struct FlagRun {
  std::size_t start = 0;
  std::size_t end = 0;
};

}  // namespace text::unicode_internal

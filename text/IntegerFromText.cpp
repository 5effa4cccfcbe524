/*
 * Builds the magnitude unsigned, one digit at a time, and applies the sign last, so that -2^63,
 * which has no positive counterpart, needs no path of its own.
 */
#include "text/IntegerFromText.h"

#include <limits>

namespace text {

namespace {

// Not below any radix: the value of a unit that is no digit.
constexpr std::uint64_t kNoDigit = 36;

// In radix 16, 'f' gives 15 and passes, while 'g' gives 16 and fails the caller's digit >= base
// test.
std::uint64_t digitValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'a' && unit <= u'z') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'Z') return unit - u'A' + 10;
  return kNoDigit;
}

}  // namespace

std::optional<std::int64_t> integerFromText(const Text& text, std::int64_t radix) {
  const UTF16View units = text.utf16();
  auto unit = units.begin();
  if (unit == units.end()) return std::nullopt;
  const bool negative = *unit == u'-';
  if (negative || *unit == u'+') {
    if (++unit == units.end()) return std::nullopt;
  }
  if (radix < 2 || radix > 36) fatalError("Radix not in range 2...36");

  constexpr std::uint64_t kMaximum = std::numeric_limits<std::int64_t>::max();
  // A negative text may reach 2^63, one more than a positive one.
  const std::uint64_t limit = negative ? kMaximum + 1 : kMaximum;
  const auto base = static_cast<std::uint64_t>(radix);
  std::uint64_t magnitude = 0;
  for (; unit != units.end(); ++unit) {
    const std::uint64_t digit = digitValue(*unit);
    if (digit >= base) return std::nullopt;
    // The builtins catch wrapping past 64 bits, which comparing with limit alone could miss.
    if (__builtin_mul_overflow(magnitude, base, &magnitude) ||
        __builtin_add_overflow(magnitude, digit, &magnitude) || magnitude > limit) {
      return std::nullopt;
    }
  }
  // Unsigned negation, then the value as signed: 2^63 becomes the minimum.
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

}  // namespace text

#pragma once

// The operators of Zelvor07, the functions that make their evaluation visible, and the types
// they match and compare. Symbols that C++ cannot declare as operators are functions of the same
// meaning, named after what they do:
//
//   n 〜 width       rightAligned(n, width)
//   x%              percent(x)
//   a >? b          assignIfGreater(a, b)
//   a %% b          truncatedToMultiple(a, b)
//   a ⊽ b           nor(a, [&] { return b; })      the right operand deferred
//   suit ~= text    matches(suit, text)
//
// Time compares with C++'s own operators.

#include <compare>
#include <cstddef>
#include <string>

#include "platform/Formatting.h"
#include "valuetext/ValueText.h"

namespace zelvor07 {

using namespace valuetext;

// The decimal text of n after as many blanks as make it `width` characters long; a longer text is
// never cut.
inline Text rightAligned(Int n, Int width) {
  const Text digits = plainText(n);
  const Int count = digits.characters().count();
  if (count >= width) return digits;
  return Text(std::string(static_cast<std::size_t>(width - count), ' ')) + digits;
}

// Per cent: the value times 0.01.
inline double percent(Integer auto n) { return static_cast<double>(n) * 0.01; }
inline double percent(double x) { return x * 0.01; }

// Stores rhs into lhs when it is greater; equal values and a NaN leave lhs as it was.
inline void assignIfGreater(double& lhs, double rhs) {
  if (rhs > lhs) lhs = rhs;
}

// a rounded toward zero to a multiple of b: 873 to 800, -873 to -800. Traps when b is 0 and when
// the division overflows (the minimum by -1).
inline Int truncatedToMultiple(Int a, Int b) { return checkedSubtract(a, checkedRemainder(a, b)); }

// Neither lhs nor rhs. A true lhs decides alone: rhs is then never evaluated.
inline bool nor(bool lhs, Deferred<bool> auto rhs) { return !lhs && !rhs(); }

// Prints "value = " and the value unless the flag is set. The value arrives evaluated.
inline void skipX(bool flag, Int value) {
  if (!flag) printItems(interpolated("value = ", value));
}

// The same, with the value deferred: it is evaluated only when the flag is clear.
inline void skip(bool flag, Deferred<Int> auto value) {
  if (!flag) skipX(flag, value());
}

// Prints that it was called, then gives n squared (trapping on overflow).
inline Int highCost(Int n) {
  printItems(interpolated("High Cost...", n));
  return checkedMultiply(n, n);
}

// Prints n, then tells whether it is odd.
inline bool odd(Int n) {
  printItems(n);
  return (n & 1) != 0;
}

struct Suit {
  enum Case { spade, club, diamond, heart } value;
  VALUE_TEXT_CASES(Suit, spade, club, diamond, heart)
  VALUE_TEXT_RAW_VALUES(Suit, Text, "spade"_t, "club"_t, "diamond"_t, "heart"_t)
};

// The pattern operator: whether the suit's raw value begins with the text lower-cased, so "H"
// and "dia" match and the empty text matches every suit.
inline bool matches(Suit pattern, const Text& value) {
  return pattern.rawValue().hasPrefix(value.lowercased());
}

// A time of day; times order by hour, then by minutes.
struct Time {
  Int hour;
  Int min;

  friend auto operator<=>(const Time&, const Time&) = default;

  // " 9:05": the hour at least two characters wide, the minutes at least two digits.
  Text description() const {
    return platform::formatted("%2d", hour) + ":"_t + platform::formatted("%02d", min);
  }
};

}  // namespace zelvor07

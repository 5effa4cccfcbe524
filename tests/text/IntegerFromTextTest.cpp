/*
 * Checks integerFromText against a table of texts, radixes and expected values, where std::nullopt
 * stands for a refused text, and then that a radix outside 2 to 36 ends the process instead of
 * giving an empty result.
 */
#include "text/IntegerFromText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace {

using namespace text;

// The limits are not mirror images: the magnitude 9223372036854775808 fits with a minus sign but
// not without one, so the table tries both sides of each limit.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(IntegerFromTextTest, ReadsSignAndDigitsAndNothingElse) {
  struct Case {
    Text text;
    std::int64_t radix;
    std::optional<std::int64_t> expected;
  };
  // Letters are digits from 10 up in either case, so "zZ" in radix 36 is 35 * 36 + 35 = 1295,
  // while "2" in radix 2 is refused because a digit must be below the radix.
  const std::vector<Case> cases = {
      {"2020"_t, 10, 2020},
      {"000100"_t, 10, 100},
      {"05"_t, 10, 5},
      {"+7"_t, 10, 7},
      {"-0"_t, 10, 0},
      {"-42"_t, 10, -42},
      {""_t, 10, std::nullopt},
      {"-"_t, 10, std::nullopt},
      {"+"_t, 10, std::nullopt},
      {"+-1"_t, 10, std::nullopt},
      {"Tokyo"_t, 10, std::nullopt},
      {"q"_t, 10, std::nullopt},  // a digit (26), but not in radix 10
      {"X"_t, 10, std::nullopt},
      {"   555  "_t, 10, std::nullopt},  // blanks are not skipped
      {"03 Sachiel"_t, 10, std::nullopt},
      {"\uFF10\uFF10\uFF17"_t, 10, std::nullopt},  // full-width digits
      {"1\U0001F47D"_t, 10, std::nullopt},         // a surrogate pair
      {"9223372036854775807"_t, 10, kMax},
      {"9223372036854775808"_t, 10, std::nullopt},
      {"-9223372036854775808"_t, 10, kMin},
      {"-9223372036854775809"_t, 10, std::nullopt},
      {"00000000000000000000009223372036854775807"_t, 10, kMax},
      {"18446744073709551616"_t, 10, std::nullopt},  // 2^64: the product overflows
      {"18446744073709551615"_t, 10, std::nullopt},  // 2^64 - 1: above the limit
      {"ff"_t, 16, 255},
      {"-FF"_t, 16, -255},
      {"zZ"_t, 36, 35 * 36 + 35},
      {"101"_t, 2, 5},
      {"2"_t, 2, std::nullopt},
      {"7fffffffffffffff"_t, 16, kMax},
      {"-8000000000000000"_t, 16, kMin},
      {"8000000000000000"_t, 16, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(integerFromText(c.text, c.radix), c.expected) << c.text << " radix " << c.radix;
  }
}

// The last two calls pin the range as inclusive: 2 and 36 themselves are accepted.
TEST(IntegerFromTextDeathTest, TrapsOnARadixOutside2To36) {
  EXPECT_DEATH(integerFromText("1"_t, 1), "Fatal error: Radix not in range 2...36");
  EXPECT_DEATH(integerFromText("-1"_t, 37), "Radix not in range");
  EXPECT_EQ(integerFromText("1"_t, 2), 1);
  EXPECT_EQ(integerFromText("1"_t, 36), 1);
}

}  // namespace

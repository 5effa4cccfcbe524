// Conversions between integer types and from reals.

#include "valuetext/Integers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using namespace valuetext;

// Covers two ways of converting a number to an integer type. exactly reports a value that does not
// fit as nullopt, while truncated drops the fraction and traps when the result is out of range or
// the real is not finite. The cases sit on either side of each type's limits, where an off-by-one
// in the range check would show.
TEST(IntegerConversionTest, ExactlyGivesTheSameValueOrNothing) {
  EXPECT_EQ(exactly<Int8>(Int{127}), Int8{127});
  EXPECT_EQ(exactly<Int8>(Int{-128}), Int8{-128});
  EXPECT_EQ(exactly<Int8>(Int{128}), std::nullopt);
  EXPECT_EQ(exactly<Int8>(Int{-129}), std::nullopt);
  EXPECT_EQ(exactly<UInt8>(Int{-1}), std::nullopt);
  EXPECT_EQ(exactly<Int>(std::numeric_limits<UInt64>::max()), std::nullopt);
  EXPECT_EQ(exactly<UInt64>(std::numeric_limits<Int>::max()), UInt64{9223372036854775807ULL});
  EXPECT_EQ(exactly<Int64>(std::numeric_limits<Int>::min()), std::numeric_limits<Int64>::min());
}

TEST(IntegerConversionTest, RealsTruncateTowardZero) {
  EXPECT_EQ(truncated<Int>(12.65f), 12);
  // Adding a half first turns truncation into rounding for a positive number: 13.15 becomes 13.
  EXPECT_EQ(truncated<Int>(12.65f + 0.5f), 13);
  EXPECT_EQ(truncated<Int>(-12.65f), -12);
  EXPECT_EQ(truncated<Int>(-0.5), 0);
  EXPECT_EQ(truncated<UInt8>(-0.5), 0);  // truncates to 0 before the range is checked
  // -128.9 lies below Int8's minimum, but its truncated value -128 fits.
  EXPECT_EQ(truncated<Int8>(-128.9), -128);
  EXPECT_EQ(truncated<Int8>(127.9f), 127);
  // The extremes that a real holds exactly.
  EXPECT_EQ(truncated<Int>(-0x1p63), std::numeric_limits<Int>::min());
  // Doubles just below 2^63 are 1024 apart, so this is the largest one that fits. Floats just
  // below 2^31 are 128 apart, which gives the next case.
  EXPECT_EQ(truncated<Int>(0x1p63 - 1024), 0x7FFFFFFFFFFFFC00);
  EXPECT_EQ(truncated<Int32>(0x1p31f - 128), 2147483520);
}

TEST(IntegerConversionDeathTest, RealsThatDoNotFitTrap) {
  EXPECT_DEATH(truncated<Int>(std::numeric_limits<float>::infinity()),
               "Fatal error: Float value cannot be converted to Int because it is either "
               "infinite or NaN");
  EXPECT_DEATH(truncated<Int>(std::nanf("")), "because it is either infinite or NaN");
  // 2^63 is one more than Int.max.
  EXPECT_DEATH(truncated<Int>(0x1p63f),
               "Float value cannot be converted to Int because the result would be greater "
               "than Int.max");
  // This goes to -2^64 because -2^63 is Int.min itself and converts.
  EXPECT_DEATH(truncated<Int>(-0x1p64f),
               "Float value cannot be converted to Int because the result would be less than "
               "Int.min");
  EXPECT_DEATH(truncated<Int8>(128.0),
               "Double value cannot be converted to Int8 because the result would be greater "
               "than Int8.max");
  // Unlike -0.5 above, -1.0 is still negative after truncation.
  EXPECT_DEATH(truncated<UInt>(-1.0), "less than UInt.min");
}

}  // namespace

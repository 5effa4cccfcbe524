// The operations on optional and implicitly unwrapped values that the programs use. Their text
// forms are tested with the other forms in ValueTextTest.cpp.

#include "valuetext/ValueText.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace valuetext;

TEST(OptionalTest, EqualsAPlainValueOnlyWhenPresentWithThatValue) {
  const Optional<Int> year = 1998;
  const Optional<Int> absent;
  EXPECT_TRUE(year != nil);
  EXPECT_TRUE(year == 1998);
  EXPECT_FALSE(year == 2020);
  EXPECT_TRUE(absent == nil);
  EXPECT_FALSE(absent == 0);
}

TEST(OptionalTest, AnOptionalMayHoldAnOptional) {
  Optional<Optional<Int>> nested = Optional<Int>();
  EXPECT_TRUE(nested != nil);
  EXPECT_TRUE(forced(nested) == nil);
  nested = Optional<Int>(200);
  EXPECT_EQ(forced(forced(nested)), 200);
}

// Takes an implicitly unwrapped value without forcing it.
Text describe(const ImplicitlyUnwrapped<Int>& value) { return plainText(value); }

TEST(ImplicitlyUnwrappedTest, IsForcedOnlyWhereAPlainValueIsRequired) {
  ImplicitlyUnwrapped<Int> p = 99;
  Int a = 8;
  std::swap<Int>(a, p);  // in-out arguments of type Int
  EXPECT_EQ(a, 99);
  EXPECT_EQ(interpolated("p=", p).utf8(), "p=8");
  EXPECT_EQ(checkedAdd<Int>(p, 1), 9);
  forced(p) = 7;
  EXPECT_EQ(describe(p).utf8(), "Optional(7)");

  p = nil;
  EXPECT_TRUE(p == nil);
  EXPECT_EQ(describe(p).utf8(), "nil");
  EXPECT_EQ(plainText(p).utf8(), "nil");

  const auto quoted = [](const Text& text) -> ImplicitlyUnwrapped<Text> {
    if (text == ""_t) return nil;
    return interpolated("「", text, "」");
  };
  EXPECT_EQ(forced(quoted("x"_t)).utf8(), "「x」");
  EXPECT_TRUE(quoted(""_t) == nil);
}

TEST(ImplicitlyUnwrappedDeathTest, ForcingAnAbsentValueTraps) {
  ImplicitlyUnwrapped<Text> absent = nil;
  EXPECT_DEATH(forced(absent), "Fatal error: unexpectedly found nil while unwrapping");
  EXPECT_DEATH(interpolated("—", absent), "unexpectedly found nil");
  EXPECT_DEATH(forced(ImplicitlyUnwrapped<Int>(nil)), "unexpectedly found nil");
}

}  // namespace

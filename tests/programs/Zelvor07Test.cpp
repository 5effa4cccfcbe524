/*
 * Checks the operator samples at their edges: exact texts, rounding, ordering, how often an
 * operand is evaluated, and the message with which a bad call stops the program. Operands that
 * must be evaluated late are passed as lambdas that count or print, so a call that should not
 * happen shows up in a counter or in the captured output. Calls that end the process run under
 * EXPECT_DEATH, which keeps the test program itself alive.
 */
#include "programs/zelvor07/Operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/CapturedOutput.h"

namespace {

using namespace zelvor07;

// The range is lopsided: the magnitude of kMin is kMax + 1. Negating kMin or dividing it by -1
// therefore has no result in Int, which several rows below depend on.
constexpr Int kMin = std::numeric_limits<Int>::min();
constexpr Int kMax = std::numeric_limits<Int>::max();

TEST(Zelvor07Test, RightAlignedPadsToTheWidthAndNeverCuts) {
  struct Case {
    Int n, width;
    const char* expected;
  };
  // A width no larger than the text leaves the text whole, and zero or negative widths count as
  // such. The width kMin requires that working out the padding does not overflow. The number kMin
  // takes 20 characters with its sign, so a width of 21 adds one space.
  for (const Case& c : {Case{8, 2, " 8"}, Case{12, 2, "12"}, Case{12, 1, "12"}, Case{8, 0, "8"},
                        Case{8, -5, "8"}, Case{-5, 4, "  -5"}, Case{0, 3, "  0"},
                        Case{7, kMin, "7"}, Case{kMin, 21, " -9223372036854775808"}}) {
    EXPECT_EQ(rightAligned(c.n, c.width).utf8(), c.expected) << c.n << " 〜 " << c.width;
  }
}

TEST(Zelvor07Test, PercentOfIntegersAndReals) {
  // A bare 50 is an int, which need not be the same type as Int, so this line also checks that the
  // call compiles without ambiguity.
  EXPECT_EQ(percent(50), 0.5);
  EXPECT_EQ(percent(Int{50}), 0.5);
  EXPECT_EQ(percent(50.0), 0.5);
  EXPECT_EQ(percent(-250), -2.5);
  // The product is 19800 * 0.85 * 1.08 = 18176.4. Comparing the text also requires that no
  // rounding residue shows in the last digits.
  EXPECT_EQ(plainText(19800.0 * percent(85) * percent(108)).utf8(), "18176.4");
}

TEST(Zelvor07Test, AssignIfGreaterTakesOnlyAGreaterValue) {
  struct Case {
    double lhs, rhs, expected;
  };
  // Equal values leave the left side alone. So does NaN on the right, because a comparison with
  // NaN is false.
  for (const Case& c : {Case{3.0, 2.0, 3.0}, Case{3.0, 3.0, 3.0}, Case{3.0, 5.5, 5.5},
                        Case{3.0, std::nan(""), 3.0}, Case{-1.0, -0.5, -0.5}}) {
    double lhs = c.lhs;
    assignIfGreater(lhs, c.rhs);
    EXPECT_EQ(lhs, c.expected) << c.lhs << " >? " << c.rhs;
  }
}

TEST(Zelvor07Test, TruncatedToMultipleRoundsTowardZero) {
  struct Case {
    Int a, b, expected;
  };
  // The quotient is cut toward zero and multiplied back: -873 / 100 gives -8 and so -800, not
  // -900. The divisor's sign cancels out, as -8 * -100 is 800. For kMin and kMax the quotient is
  // -1, which gives -kMax, that is kMin + 1.
  for (const Case& c : {Case{873, 100, 800}, Case{-873, 100, -800}, Case{873, -100, 800},
                        Case{5, 7, 0}, Case{-5, 7, 0}, Case{42, 1, 42}, Case{-42, 1, -42},
                        Case{kMin, 1, kMin}, Case{kMax, kMax, kMax}, Case{kMin, kMax, kMin + 1}}) {
    EXPECT_EQ(truncatedToMultiple(c.a, c.b), c.expected) << c.a << " %% " << c.b;
  }
}

TEST(Zelvor07DeathTest, TruncatedToMultipleTrapsOnZeroAndOverflow) {
  EXPECT_DEATH(truncatedToMultiple(873, 0), "Fatal error: Division by zero");
  // The quotient would be kMax + 1, which does not fit. It has a message of its own, apart from
  // the one for a zero divisor.
  EXPECT_DEATH(truncatedToMultiple(kMin, -1), "Fatal error: Division results in an overflow");
}

// Counts how often the deferred operand is evaluated: never when the left operand decides.
TEST(Zelvor07Test, NorEvaluatesItsRightOperandOnlyWhenTheLeftIsFalse) {
  struct Case {
    bool lhs, rhs, expected;
    int evaluations;
  };
  for (const Case& c : {Case{true, true, false, 0}, Case{true, false, false, 0},
                        Case{false, true, false, 1}, Case{false, false, true, 1}}) {
    // The counter starts afresh for each row, so a row's count does not include earlier calls.
    int evaluations = 0;
    const bool result = nor(c.lhs, [&] {
      ++evaluations;
      return c.rhs;
    });
    EXPECT_EQ(result, c.expected) << c.lhs << " ⊽ " << c.rhs;
    EXPECT_EQ(evaluations, c.evaluations) << c.lhs << " ⊽ " << c.rhs;
  }
  // odd prints its argument, so empty output proves that the operand was not called. With false on
  // the left the number appears, and the result is the opposite of what odd returns.
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(nor(true, [] { return odd(2); })); }), "");
  EXPECT_EQ(capturedOutput([] { EXPECT_TRUE(nor(false, [] { return odd(2); })); }), "2\n");
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(nor(false, [] { return odd(3); })); }), "3\n");
}

TEST(Zelvor07Test, SkipEvaluatesItsArgumentOnlyWhenItPrints) {
  int evaluations = 0;
  const auto seven = [&] {
    ++evaluations;
    return Int{7};
  };
  // The counter runs on through both calls: 0 after the skipped one and 1 after the printing one,
  // so the argument is evaluated exactly once.
  EXPECT_EQ(capturedOutput([&] { skip(true, seven); }), "");
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(capturedOutput([&] { skip(false, seven); }), "value = 7\n");
  EXPECT_EQ(evaluations, 1);

  EXPECT_EQ(capturedOutput([] { skip(true, [] { return highCost(5); }); }), "");
  EXPECT_EQ(capturedOutput([] { skip(false, [] { return highCost(5); }); }),
            "High Cost...5\nvalue = 25\n");
  // skipX takes a plain value, so highCost runs before the call and prints its line even when the
  // value is then skipped. In the deferred form above, the skipped call leaves no output at all.
  EXPECT_EQ(capturedOutput([] { skipX(true, highCost(5)); }), "High Cost...5\n");
  EXPECT_EQ(capturedOutput([] { skipX(false, highCost(-5)); }), "High Cost...-5\nvalue = 25\n");
}

TEST(Zelvor07Test, OddPrintsItsNumberFirst) {
  struct Case {
    Int n;
    const char* printed;
    bool expected;
  };
  // The remainder of -3 by 2 is -1 in C++, so a test for a remainder of 1 would call -3 even. The
  // negative rows guard against that.
  for (const Case& c : {Case{0, "0\n", false}, Case{7, "7\n", true}, Case{-3, "-3\n", true},
                        Case{-4, "-4\n", false}, Case{kMin, "-9223372036854775808\n", false}}) {
    bool result = false;
    EXPECT_EQ(capturedOutput([&] { result = odd(c.n); }), c.printed);
    EXPECT_EQ(result, c.expected) << c.n;
  }
}

TEST(Zelvor07DeathTest, HighCostTrapsWhenTheSquareOverflows) {
  // 3037000499 is the largest number whose square fits in 64 signed bits. The next square,
  // 9223372037000250000, lies above kMax.
  EXPECT_DEATH(highCost(3037000500), "Fatal error: Arithmetic overflow");
  EXPECT_EQ(capturedOutput([] { EXPECT_EQ(highCost(3037000499), 9223372030926249001); }),
            "High Cost...3037000499\n");
}

TEST(Zelvor07Test, SuitsComeFromTheirExactRawValues) {
  EXPECT_EQ(Suit::fromRawValue("club"_t), Optional<Suit>(Suit::club));
  EXPECT_EQ(Suit::fromRawValue("heart"_t), Optional<Suit>(Suit::heart));
  // Another case, a longer word, a mere beginning and the empty text are all refused here. The
  // pattern match tested below is looser and accepts "dia" for diamond.
  for (const Text& raw : {"Club"_t, "CLUB"_t, "clubs"_t, "dia"_t, ""_t}) {
    EXPECT_EQ(Suit::fromRawValue(raw), nil) << raw;
  }
  EXPECT_EQ(Suit(Suit::diamond).rawValue(), "diamond"_t);
  EXPECT_TRUE(Suit(Suit::spade) == Suit::spade);
  EXPECT_FALSE(Suit(Suit::spade) == Suit::heart);
  EXPECT_EQ(Suit(Suit::heart).hashValue(), 3);
}

TEST(Zelvor07Test, ASuitMatchesATextThatBeginsItsRawValueOnceLowerCased) {
  struct Case {
    Suit::Case pattern;
    const char* value;
    bool expected;
  };
  // The direction matters: the given text must begin the raw value, not the reverse. "H" becomes
  // "h" and begins "heart", while "clubs" is longer than "club" and fails. The empty text begins
  // every word, so it matches.
  for (const Case& c :
       {Case{Suit::spade, "spade", true}, Case{Suit::heart, "H", true},
        Case{Suit::heart, "diamond", false}, Case{Suit::diamond, "dia", true},
        Case{Suit::club, "CL", true}, Case{Suit::club, "clubs", false}, Case{Suit::club, "", true},
        Case{Suit::spade, "heart", false}, Case{Suit::diamond, "DIAMOND", true}}) {
    EXPECT_EQ(matches(c.pattern, Text(c.value)), c.expected)
        << plainText(Suit(c.pattern)) << " ~= " << c.value;
  }
}

TEST(Zelvor07Test, TimesPrintWithMinimumWidths) {
  // Hours are padded with a space and minutes with a zero, both to two places. The widths are
  // minimums, so hour 123 keeps its three digits.
  EXPECT_EQ(plainText(Time{.hour = 9, .min = 5}).utf8(), " 9:05");
  EXPECT_EQ(plainText(Time{.hour = 10, .min = 0}).utf8(), "10:00");
  EXPECT_EQ(plainText(Time{.hour = 123, .min = 7}).utf8(), "123:07");
  EXPECT_EQ(debugText(Time{.hour = 0, .min = 30}).utf8(), " 0:30");
  EXPECT_EQ(plainText(Array<Time>{{18, 30}, {9, 0}}.sorted()).utf8(), "[ 9:00, 18:30]");
}

TEST(Zelvor07Test, TimesOrderByHourThenMinutes) {
  const Time nine{.hour = 9, .min = 0}, nineOhOne{.hour = 9, .min = 1};
  const Time ten{.hour = 10, .min = 0}, nineFiftyNine{.hour = 9, .min = 59};
  EXPECT_TRUE(nine < nineOhOne);
  // Minutes count just when the hours are equal. Comparing them first would put 10:00 before 9:59.
  EXPECT_FALSE(ten < nineFiftyNine);
  EXPECT_TRUE(nineFiftyNine < ten);
  EXPECT_TRUE(nine <= nine);
  EXPECT_FALSE(nine < nine);
  // The extra parentheses are needed because the preprocessor would take the comma inside the
  // braces as the end of a macro argument.
  EXPECT_TRUE((nine == Time{.hour = 9, .min = 0}));
  EXPECT_TRUE(ten > nine && ten >= ten);

  // The range is half open: it contains its start, 9:00, but not its end, 18:30. It works through
  // the ordering of Time alone.
  const Range<Time> dayShift(nine, Time{.hour = 18, .min = 30});
  EXPECT_TRUE(dayShift.contains(nine));
  EXPECT_TRUE(dayShift.contains(Time{.hour = 12, .min = 15}));
  EXPECT_FALSE(dayShift.contains(Time{.hour = 18, .min = 30}));
  EXPECT_FALSE(dayShift.contains(Time{.hour = 8, .min = 59}));
}

TEST(Zelvor07DeathTest, ARangeOfTimesMustNotRunBackwards) {
  // The bounds are checked when the range is built, so a reversed range cannot exist and quietly
  // contain nothing.
  EXPECT_DEATH((Range<Time>(Time{.hour = 18, .min = 30}, Time{.hour = 9, .min = 0})),
               "Can't form Range with upperBound < lowerBound");
}

}  // namespace

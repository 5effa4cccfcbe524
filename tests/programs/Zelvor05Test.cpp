/*
 * Compares functions over number lists and texts with literal results, and two implementations of
 * the same printing with each other. Many samples hold combining marks, so that counting by
 * characters, by scalars and by UTF-16 units gives different answers.
 */
#include "programs/zelvor05/Functions.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/CapturedOutput.h"

namespace {

using namespace zelvor05;

const Text kSample = "俺、Zelvaプロ\u30AF\u3099ラマになります。"_t;

TEST(Zelvor05Test, MaxOfIntsWithAndWithoutAFirstInteger) {
  // This form takes at least one integer and so has a plain result; the anyCount form can be
  // called with none and then gives nil.
  EXPECT_EQ(firstAndFurther::maxOfInts(107), 107);
  EXPECT_EQ(firstAndFurther::maxOfInts(-3, -9, -2), -2);
  EXPECT_EQ(firstAndFurther::maxOfInts(3, 9, 2, 9, 6), 9);
  EXPECT_EQ(anyCount::maxOfInts(), nil);
  EXPECT_EQ(anyCount::maxOfInts(-5), -5);
  EXPECT_EQ(anyCount::maxOfInts(3, 9, 2, 6), 9);
}

TEST(Zelvor05Test, CardsEndTheLine) {
  EXPECT_EQ(capturedOutput([] { cards({}, "剣"_t); }), "\n");
  EXPECT_EQ(capturedOutput([] { cards({-1, 10}, "♠"_t); }), "♠-1 ♠10 \n");
}

TEST(Zelvor05Test, BothFormsOfPrintLongPrintTheSameLines) {
  // The samples include an enclosing mark and a \r\n pair, each part of a single character, where
  // stepping by scalars would print something else.
  for (const Text& text : {kSample, "\u79D8\u20DD\u30EC"_t, "x"_t, "a\r\nb"_t}) {
    EXPECT_EQ(capturedOutput([&] { throughCharacters::printLong(text); }),
              capturedOutput([&] { throughPositions::printLong(text); }))
        << text;
    EXPECT_EQ(capturedOutput([&] { throughCharacters::printLongReversed(text); }),
              capturedOutput([&] { throughPositions::printLongReversed(text); }))
        << text;
  }
  EXPECT_EQ(capturedOutput([] { throughCharacters::printLongReversed("e\u0302t"_t); }),
            "t e\u0302 \n");  // the mark stays after its letter
  EXPECT_EQ(capturedOutput([] { throughCharacters::printLong(""_t); }), "\n");
}

TEST(Zelvor05Test, ShowCountsAndSplitsEachView) {
  EXPECT_EQ(capturedOutput([] { show(""_t); }), "Ch: 0, US: 0, U16: 0\n／\n／\n");
  // The letter and its mark are one character but two scalars, and \U0001F47D is one scalar but
  // two units: 2, 3 and 4.
  EXPECT_EQ(capturedOutput([] { show("e\u0302\U0001F47D"_t); }),
            "Ch: 2, US: 3, U16: 4\n／e\u0302／\U0001F47D／\n／e／\u0302／\U0001F47D／\n");
}

TEST(Zelvor05Test, SubstringsCutByCharactersOrByScalars) {
  struct Case {
    Int from, length;
    const char* byCharacters;
    const char* byScalars;
  };
  const std::vector<Case> cases = {
      {7, 6, "プロ\u30AF\u3099ラマに", "プロ\u30AF\u3099ラマ"},
      {7, 3, "プロ\u30AF\u3099", "プロ\u30AF"},  // three scalars drop the mark
      {10, 1, "ラ", "\u3099"},                   // one scalar: the mark alone
      {7, 0, "", ""},
      {0, 18, "俺、Zelvaプロ\u30AF\u3099ラマになります。",
       "俺、Zelvaプロ\u30AF\u3099ラマになります"},
  };
  for (const Case& c : cases) {
    // The labels choose the way of cutting: from and length count characters, usFrom and usLength
    // count scalars.
    EXPECT_EQ(substring(kSample, {.from = c.from, .length = c.length}).utf8(), c.byCharacters)
        << c.from << "+" << c.length;
    EXPECT_EQ(substring(kSample, {.usFrom = c.from, .usLength = c.length}).utf8(), c.byScalars)
        << c.from << "+" << c.length;
  }
}

TEST(Zelvor05Test, MixStringAlternatesCharacters) {
  // Characters are taken in turn, and the rest of the longer text follows once the shorter one has
  // run out.
  EXPECT_EQ(mixString("12345"_t, "ABCDEF"_t).utf8(), "1A2B3C4D5EF");
  EXPECT_EQ(mixString("ABCDEF"_t, "12"_t).utf8(), "A1B2CDEF");
  EXPECT_EQ(mixString(""_t, "\u30D5\u309A\u30ED"_t).utf8(), "\u30D5\u309A\u30ED");
  EXPECT_EQ(mixString("ab"_t, ""_t).utf8(), "ab");
  EXPECT_TRUE(mixString(""_t, ""_t).isEmpty());
  EXPECT_EQ(mixString("12"_t, "\u30D5\u309A\u30AF\u3099"_t).utf8(), "1\u30D5\u309A2\u30AF\u3099");
}

TEST(Zelvor05DeathTest, ImpossibleCutsTrap) {
  // The end is from plus length, here 6, which lies before the start at 7.
  EXPECT_DEATH(substring(kSample, {.from = 7, .length = -1}),
               "Fatal error: Can't form Range with upperBound < lowerBound");
  EXPECT_DEATH(substring(kSample, {.usFrom = 7, .usLength = -2}),
               "Can't form Range with upperBound < lowerBound");
  // An empty text has no last position to start from. The printLong tested above with an empty
  // text prints just a newline.
  EXPECT_DEATH(throughPositions::printLongReversed(""_t), "Fatal error: Text index");
}

}  // namespace

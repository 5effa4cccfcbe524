/*
 * Runs the functions with fixed arguments and compares what they print, return or change in place
 * with literal expectations. Printed text is caught by capturedOutput, while arithmetic that
 * overflows has to end the process and is tested in a death test.
 */
#include "programs/zelvor02/Functions.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/CapturedOutput.h"

namespace {

using namespace zelvor02;

TEST(Zelvor02Test, PrintMonthLaysOutRowsOfSevenCells) {
  EXPECT_EQ(capturedOutput([] { printMonth(0, 7); }), "   1   2   3   4   5   6   7\n");
  // Six empty cells of width 4 come before day 1, which fills the row, so day 2 starts the next.
  // With -2 the days 1 and 2 are dropped, and with -5 none of the five is left, not even a
  // newline.
  EXPECT_EQ(capturedOutput([] { printMonth(6, 2); }), "                           1\n   2\n");
  EXPECT_EQ(capturedOutput([] { printMonth(-2, 5); }), "   3   4   5\n");  // days before are gone
  EXPECT_EQ(capturedOutput([] { printMonth(0, 0); }), "");
  EXPECT_EQ(capturedOutput([] { printMonth(-5, 5); }), "");
  EXPECT_EQ(capturedOutput([] { printMonth(0, 14); }),
            "   1   2   3   4   5   6   7\n   8   9  10  11  12  13  14\n");
}

TEST(Zelvor02Test, SwapsByTypeCountAndLabels) {
  Int x = 1, y = 2, z = 3;
  mySwap(x, y, z);
  // Three arguments rotate to the left: 1, 2, 3 becomes 2, 3, 1.
  EXPECT_EQ((std::tuple(x, y, z)), std::tuple(2, 3, 1));
  struct Case {
    Int little, great, expectedLittle, expectedGreat;
  };
  for (const Case& c : {Case{10, 20, 10, 20}, Case{20, 10, 10, 20}, Case{5, 5, 5, 5}}) {
    Int little = c.little, great = c.great;
    // The labelled form orders its values: 20 and 10 are exchanged, while 10 and 20 stay.
    mySwap({.little = little, .great = great});
    EXPECT_EQ(little, c.expectedLittle);
    EXPECT_EQ(great, c.expectedGreat);
  }
  Text a = "Zodoro"_t, b = "Dozoziz"_t;
  mySwap(a, b);
  EXPECT_EQ(a, "Dozoziz"_t);
}

TEST(Zelvor02Test, PrintingFunctionsWriteOneLineEach) {
  EXPECT_EQ(capturedOutput([] { EXPECT_FALSE(sayHello(""_t)); }), "");
  EXPECT_EQ(capturedOutput([] { EXPECT_TRUE(sayHello("John"_t)); }), "Hello, John!\n");
  EXPECT_EQ(capturedOutput([] { setFont3("Menlo"_t, 18.0f, false); }), "Menlo 18.0\n");
  EXPECT_EQ(capturedOutput([] { setGray(128, 0.5f); }), "Gray=128, Alpha=0.5\n");
  EXPECT_EQ(capturedOutput([] { buyProduct(10031, 108, 2); }), "Product: 10031, amount = 216\n");
}

TEST(Zelvor02DeathTest, OverflowTraps) {
  EXPECT_DEATH(buyProduct(1, std::numeric_limits<Int>::max(), 2), "Arithmetic overflow");
  EXPECT_DEATH(printMonth(std::numeric_limits<Int>::min(), 1), "Arithmetic overflow");
}

}  // namespace

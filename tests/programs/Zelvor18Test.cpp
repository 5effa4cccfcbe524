/*
 * Exercises zelvor18's Status, its myprintf and the lifetime of objects held through Ref, mostly
 * by what reaches standard output. capturedOutput sends the stdout descriptor to a temporary file
 * while a lambda runs, so text from myprintf, printItems and deinitializers lands in one string in
 * the order it was written. A myprintf call whose arguments don't fit ends the process, so those
 * calls run as death tests and are told apart by their messages.
 */
#include "programs/zelvor18/Sequences.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "support/CapturedOutput.h"
#include "support/TextForms.h"

namespace {

using namespace zelvor18;

TEST(Zelvor18Test, StatusComesFromABooleanLiteralOrFromItsRawValue) {
  EXPECT_EQ(Status(true), Status::alive);
  EXPECT_EQ(Status(false), Status::dead);
  EXPECT_EQ(Status(true).rawValue(), "正常"_t);
  EXPECT_EQ(Status(false).rawValue(), "破損"_t);
  // Neither Boolean gives silence, so here it is reached through its raw value. The result is
  // optional because a text may match no case.
  EXPECT_EQ(Status::fromRawValue("音信不通"_t), Optional<Status>(Status::silence));
  EXPECT_EQ(Status::fromRawValue("正常"_t), Optional<Status>(Status::alive));
  // Only a whole, exact raw value matches: a first character, a trailing space or the case's own
  // name gives nil.
  for (const Text& other : {""_t, "正"_t, "正常 "_t, "alive"_t}) {
    EXPECT_EQ(Status::fromRawValue(other), nil) << other;
  }
  EXPECT_EQ(Status(Status::silence).hashValue(), 2);
  EXPECT_FALSE(Status(true) == Status(false));
  // The printed form is the name of the case, not its raw value 破損.
  EXPECT_EQ(plain(Status(false)), "dead");
}

TEST(Zelvor18Test, MyprintfPassesEachArgumentAsItsConversionReadsIt) {
  struct Case {
    std::string printed, expected;
  };
  // The outputs are captured while this list is being built, before the loop body first runs, so a
  // trap in one call would end the test before any comparison.
  for (const Case& c : {
           Case{capturedOutput([] { myprintf("%04d, %.3lf, %c\n"_t, 12, 3.1415926, 65); }),
                "0012, 3.142, A\n"},
           Case{capturedOutput([] { myprintf("no conversions, 100%%\n"_t); }),
                "no conversions, 100%\n"},
           Case{capturedOutput([] { myprintf("%d|%i|%c"_t, Int{INT_MAX}, Int{INT_MIN}, Int{97}); }),
                "2147483647|-2147483648|a"},
           Case{capturedOutput([] {
                  // The two extremes of Int need the full 64 bits, so passing either through an
                  // int would change the digits.
                  myprintf("%lld %ld"_t, std::numeric_limits<Int>::min(),
                           std::numeric_limits<Int>::max());
                }),
                "-9223372036854775808 9223372036854775807"},
           Case{capturedOutput([] { myprintf("%f %e %g %.1f"_t, 0.5, 1500.0, 1e-10, -2.25); }),
                "0.500000 1.500000e+03 1e-10 -2.2"},
           // The arguments go in the order the conversions ask for them; extra ones are unread.
           Case{capturedOutput([] { myprintf("%c%d%.2f"_t, 66, 7, 0.125, 99, 1.0); }), "B70.12"},
       }) {
    // -2.25 and 0.125 are exact in binary, so %.1f and %.2f meet true ties, which go to the even
    // digit: -2.2 and 0.12.
    EXPECT_EQ(c.printed, c.expected);
  }
}

TEST(Zelvor18Test, MyprintfWritesInProgramOrderWithEveryOtherLine) {
  EXPECT_EQ(capturedOutput([] {
              Text numbers;
              for (const Int i : Range<Int>(0, 3)) {
                // Appends to numbers and prints nothing, so "0, 1, 2, " comes out only when
                // numbers itself is printed, after the myprintf line.
                printItems(i, terminator(", "), appendingTo(numbers));
              }
              printItems("before"_t, terminator(" "));
              myprintf("%d\n"_t, 1);
              printItems(numbers);
              myprintf("%c"_t, 122);
              // With no items only the line end is written, which closes the line that "z" began.
              printItems();
            }),
            "before 1\n0, 1, 2, \nz\n");
}

TEST(Zelvor18DeathTest, MyprintfRefusesArgumentsThatDoNotFitTheirConversions) {
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // C's printf cannot check its arguments, and a wrong type there is undefined behaviour, so each
  // mismatch has to trap first. Int{INT_MAX} + 1 is computed in 64 bits and gives 2147483648, one
  // more than %d can take. Too few arguments trap, while extra ones are allowed. The messages are
  // regular expressions, hence the escaped parentheses and star.
  for (const Case& c : {
           Case{[] { myprintf("%04d\n"_t, 3.5); },
                "Fatal error: myprintf: %04d reads an integer, not the double 3.5"},
           Case{[] { myprintf("%c\n"_t, 0.0); },
                "Fatal error: myprintf: %c reads an integer, not the double 0.0"},
           Case{[] { myprintf("%.3lf\n"_t, 12); },
                "Fatal error: myprintf: %.3lf reads a double, not the integer 12"},
           Case{[] { myprintf("%d\n"_t, Int{INT_MAX} + 1); },
                "Fatal error: myprintf: %d reads an int, and 2147483648 does not fit one"},
           Case{[] { myprintf("%c\n"_t, Int{INT_MIN} - 1); },
                "Fatal error: myprintf: %c reads an int, and -2147483649 does not fit one"},
           Case{[] { myprintf("%lld\n"_t, std::numeric_limits<UInt64>::max()); },
                "Fatal error: myprintf: %lld reads a long long, and 18446744073709551615 does "
                "not fit one"},
           Case{[] { myprintf("%04d, %.3lf, %c\n"_t, 12, 3.1415926); },
                "Fatal error: myprintf: the format has 3 conversion\\(s\\), "
                "and 2 argument\\(s\\) were given"},
           Case{[] { myprintf("%d\n"_t); },
                "Fatal error: myprintf: the format has 1 conversion\\(s\\), "
                "and 0 argument\\(s\\) were given"},
           Case{[] { myprintf("%s\n"_t, 1); },
                "Fatal error: myprintf: %s is not a conversion myprintf can pass an argument to"},
           Case{[] { myprintf("%n"_t, 1); },
                "Fatal error: myprintf: %n is not a conversion myprintf can pass an argument to"},
           Case{[] { myprintf("%*d"_t, 4, 5); },
                "Fatal error: myprintf: %\\* is not a conversion myprintf can pass an argument to"},
           Case{[] { myprintf("%Lf"_t, 1.0); },
                "Fatal error: myprintf: %Lf is not a conversion myprintf can pass an argument to"},
       }) {
    EXPECT_DEATH(c.call(), c.message);
  }
  // Nothing is written before the trap: every argument is checked first. (Standard output goes
  // to standard error here, so anything written would come before the message.)
  EXPECT_DEATH(
      {
        dup2(fileno(stderr), fileno(stdout));
        myprintf("written %d %d"_t, 1, 2.0);
      },
      "^Fatal error: myprintf: %d reads an integer, not the double 2.0");
}

TEST(Zelvor18Test, ABufferSlotReleasesWhatItReplacesOnlyWhenThatWasTheLastReference) {
  // The arrays are locals of the lambda, so they are destroyed while output is still captured, and
  // their deinit lines are part of the text.
  const std::string printed = capturedOutput([] {
    const Array<Ref<Vamp>> vamps = {make<Vamp>(0), make<Vamp>(1), make<Vamp>(2)};
    // make<Vamp>(9) runs once, so both slots refer to one object.
    Array<Ref<Vamp>> buffer = Array<Ref<Vamp>>::repeating(make<Vamp>(9), 2);
    buffer[0] = make<Vamp>(20);
    printItems("slot 0 replaced"_t);  // 9 is still held by slot 1
    // Slot 1 held the last reference to 9, so its deinit line comes before the next print. Vamp 1
    // now has two holders, the list and the buffer.
    buffer[1] = vamps[1];
    printItems("slot 1 replaced"_t);  // that was 9's last reference
    // Only slot 0 held 20, so it dies within this assignment.
    buffer[0] = make<Vamp>(21);
    printItems("slot 0 replaced again"_t);
    // Keeps 21 and 1 alive beyond the buffer, which is destroyed before vamps because it was
    // declared later. The list then releases its three, and only 0 and 2 die.
    for (const Ref<Vamp>& held : buffer) keepToEndOfRun(held);
  });
  // The list dies in order, but 1 lives on in the buffer; the buffer's objects never die.
  EXPECT_EQ(printed,
            "slot 0 replaced\nVamp deinit: 9\nslot 1 replaced\nVamp deinit: 20\n"
            "slot 0 replaced again\nVamp deinit: 0\nVamp deinit: 2\n");
}

}  // namespace

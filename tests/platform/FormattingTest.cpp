// The printf-format reader that formatted() and the programs' formatted output share, and
// formatted() itself.

#include "platform/Formatting.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace platform;
using Reads = PrintfReads;

// One conversion as the reader should report it: the offset of its percent sign, its text from
// there through the conversion letter, and the type of argument it reads.
struct Expected {
  std::size_t offset;
  std::string_view text;
  Reads reads;
};

// The size check returns from this helper before the loop can index past the shorter list. The
// format and index in each message tell which conversion differs.
void expectConversions(std::string_view format, const std::vector<Expected>& expected) {
  const std::vector<PrintfConversion> conversions = printfConversions(format);
  ASSERT_EQ(conversions.size(), expected.size()) << format;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(conversions[i].offset, expected[i].offset) << format << " #" << i;
    EXPECT_EQ(conversions[i].text, expected[i].text) << format << " #" << i;
    EXPECT_EQ(conversions[i].reads, expected[i].reads) << format << " #" << i;
  }
}

TEST(PrintfConversionsTest, TellWhatEachConversionReads) {
  expectConversions("%04d, %.3lf, %c\n", {{0, "%04d", Reads::intValue},
                                          {6, "%.3lf", Reads::doubleValue},
                                          {13, "%c", Reads::intValue}});
  // The first conversion takes every flag, a width and a precision, and is 10 characters long; the
  // bar sits at offset 10, so "%ld" starts at 11. One or two l's change what an integer conversion
  // reads.
  expectConversions("%-+ #08.3i|%ld|%lli|%f%F%e%E%g%G%a%A", {{0, "%-+ #08.3i", Reads::intValue},
                                                             {11, "%ld", Reads::longValue},
                                                             {15, "%lli", Reads::longLongValue},
                                                             {20, "%f", Reads::doubleValue},
                                                             {22, "%F", Reads::doubleValue},
                                                             {24, "%e", Reads::doubleValue},
                                                             {26, "%E", Reads::doubleValue},
                                                             {28, "%g", Reads::doubleValue},
                                                             {30, "%G", Reads::doubleValue},
                                                             {32, "%a", Reads::doubleValue},
                                                             {34, "%A", Reads::doubleValue}});
  expectConversions("", {});
  expectConversions("no conversions\n", {});
  expectConversions("100%% sure %%d", {});
  // The first two percent signs pair up as a literal one, which leaves the third, at offset 2, to
  // start "%d".
  expectConversions("%%%d", {{2, "%d", Reads::intValue}});
}

TEST(PrintfConversionsTest, AnythingElseIsUnsupported) {
  for (const std::string_view format :
       {"%s", "%u", "%x", "%o", "%p", "%n", "%hd", "%hhd", "%zd", "%jd", "%Lf", "%lc", "%*d",
        "%.*f", "%1$d", "%q", "%", "%5", "%.3l"}) {
    const std::vector<PrintfConversion> conversions = printfConversions(format);
    ASSERT_FALSE(conversions.empty()) << format;
    // An unsupported conversion is still reported, at its place, so a caller can refuse the format
    // instead of passing over it.
    EXPECT_EQ(conversions.front().reads, Reads::unsupported) << format;
    EXPECT_EQ(conversions.front().offset, 0u) << format;
  }
  expectConversions("abc%", {{3, "%", Reads::unsupported}});
}

TEST(FormattedTest, FormatsOneIntegerAtItsFullWidth) {
  struct Case {
    std::string_view format;
    long long value;
    const char* expected;
  };
  // A plain "%d" has to print the whole long long range. The smallest value is written as a
  // subtraction because its digits without the sign don't fit a long long.
  for (const Case& c :
       {Case{"%2d", 9, " 9"}, Case{"%02d", 5, "05"}, Case{"%04d", 12, "0012"},
        Case{"%2d", 123, "123"}, Case{"%d", -9223372036854775807LL - 1, "-9223372036854775808"},
        Case{"[%+i] 100%%", 7, "[+7] 100%"}, Case{"%.3d", 5, "005"}}) {
    EXPECT_EQ(formatted(c.format, c.value).utf8(), c.expected) << c.format;
  }
}

TEST(FormattedDeathTest, TakesExactlyOneIntegerConversion) {
  // "%c" also reads an int, so what a conversion reads isn't enough to accept it. "%lld" is
  // refused as well: the caller writes "%d" even for wide values.
  for (const char* format : {"%d %d", "no conversion", "%c", "%f", "%lld", "%s", "%"}) {
    EXPECT_DEATH(formatted(format, 1), "Fatal error: formatted\\(\\) takes one integer conversion")
        << format;
  }
}

}  // namespace

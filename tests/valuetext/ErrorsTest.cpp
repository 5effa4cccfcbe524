// Error values: thrown and caught by their type, printed like any value, and turned into an
// absent result by tryOrNil.

#include "valuetext/Errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/TextForms.h"
#include "valuetext/ValueText.h"

namespace {

using namespace valuetext;

// Two kinds of error value are thrown here: one whose cases carry a payload, and one that is a
// bare case. Both derive from Error, which lets a handler catch them by their own type or by that
// base, and which decides whether tryOrNil turns a throw into nil or lets it through.
struct ParseError : Enumeration<ParseError, Case<"badDigit", Character>, Case<"tooLong", Int>>,
                    Error {
  VALUE_TEXT_NAME(ParseError)
};

struct RangeError : Error {
  enum Case { low, high } value;
  VALUE_TEXT_CASES(RangeError, low, high)
};

// Accepts "7" alone and throws for any other character, which gives the tests one input for each
// path.
Int digit(const Character& character) {
  if (character == "7"_ch) return 7;
  throw ParseError::make<"badDigit">(character);
}

TEST(ErrorTest, ErrorValuesAreCaughtByTheirTypeOrAsErrorsAndPrintLikeValues) {
  try {
    digit("x"_ch);
    // Without this, a call that threw nothing would skip the handler and its checks, and the test
    // would pass.
    FAIL() << "no error thrown";
  } catch (const ParseError& error) {
    EXPECT_EQ(plain(error), "badDigit(\"x\")");
    EXPECT_EQ(debug(error), "Tests.ParseError.badDigit(\"x\")");
    EXPECT_TRUE(error == ParseError::make<"badDigit">("x"_ch));
    EXPECT_FALSE(error == ParseError::make<"tooLong">(2));
  }
  try {
    throw RangeError(RangeError::high);
  } catch (const Error& error) {
    // The downcast is valid because the try block throws nothing but a RangeError.
    EXPECT_EQ(plain(static_cast<const RangeError&>(error)), "high");
    EXPECT_TRUE(static_cast<const RangeError&>(error) == RangeError::high);
    EXPECT_FALSE(static_cast<const RangeError&>(error) == RangeError::low);
  }
}

TEST(ErrorTest, TryOrNilGivesTheResultOrAbsentWhenAnErrorWasThrown) {
  EXPECT_EQ(tryOrNil([] { return digit("7"_ch); }), 7);
  EXPECT_EQ(tryOrNil([] { return digit("8"_ch); }), nil);
  // Counts the runs, to show that tryOrNil calls the function exactly once.
  Int calls = 0;
  const Optional<Text> text = tryOrNil([&] {
    calls = checkedAdd(calls, 1);
    return "made"_t;
  });
  EXPECT_EQ(text, "made"_t);
  EXPECT_EQ(calls, 1);
}

TEST(ErrorTest, TryOrNilLetsThrownValuesThatAreNotErrorsPass) {
  // The return type is spelled out because a body that only throws would be deduced as void.
  EXPECT_THROW(tryOrNil([]() -> Int { throw std::runtime_error("not an error value"); }),
               std::runtime_error);
}

}  // namespace

#pragma once

// The types and functions of Zelvor18: Status, an enumeration made from a boolean literal;
// Vamp, an object that says when it dies; and myprintf, formatted output through the C library's
// vprintf.

#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/Formatting.h"
#include "valuetext/ValueText.h"

namespace zelvor18 {

using namespace valuetext;

struct Status {
  enum Case { alive, dead, silence } value;
  VALUE_TEXT_CASES(Status, alive, dead, silence)
  VALUE_TEXT_RAW_VALUES(Status, Text, "正常"_t, "破損"_t, "音信不通"_t)

  // From a boolean literal: true is alive, false dead; no literal makes silence.
  explicit Status(bool literal) : value(literal ? alive : dead) {}
};

class Vamp : public Object {
 public:
  VALUE_TEXT_CLASS(Vamp)
  explicit Vamp(Int initialValue) { value = initialValue; }
  ~Vamp() override { printItems(interpolated("Vamp deinit: ", value)); }

  Int value = 1;
};

// A value myprintf can pass as a C variable argument: an integer or a double.
template <class T>
concept CVarArg = Integer<T> || std::same_as<T, double>;

namespace internal {

// The C library's vprintf, given the arguments as a C variable argument list.
inline void writeWithVprintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
}

[[noreturn]] inline void refuse(std::string_view conversion, const std::string& reason) {
  std::string message = "myprintf: ";
  message += conversion;
  message += reason;
  fatalError(message);
}

template <class C>
C fitting(const platform::PrintfConversion& conversion, std::string_view typeName,
          Integer auto value) {
  if (!std::in_range<C>(value)) {
    refuse(conversion.text, " reads " + std::string(typeName) + ", and " +
                                std::string(plainText(value).utf8()) + " does not fit one");
  }
  return static_cast<C>(value);
}

// An integer as the C type its conversion reads; a value that type can't hold traps. An
// argument beyond the format's conversions is never read, and goes as the value 0.
template <Integer T>
std::variant<int, long, long long> passedAs(const platform::PrintfConversion* conversion, T value) {
  if (conversion == nullptr) return 0;
  switch (conversion->reads) {
    case platform::PrintfReads::intValue:
      return fitting<int>(*conversion, "an int", value);
    case platform::PrintfReads::longValue:
      return fitting<long>(*conversion, "a long", value);
    case platform::PrintfReads::longLongValue:
      return fitting<long long>(*conversion, "a long long", value);
    case platform::PrintfReads::doubleValue:
      refuse(conversion->text,
             " reads a double, not the integer " + std::string(plainText(value).utf8()));
    case platform::PrintfReads::unsupported:
      break;
  }
  refuse(conversion->text, " is not a conversion myprintf can pass an argument to");
}

inline std::variant<double> passedAs(const platform::PrintfConversion* conversion, double value) {
  if (conversion != nullptr && conversion->reads != platform::PrintfReads::doubleValue) {
    if (conversion->reads == platform::PrintfReads::unsupported) {
      refuse(conversion->text, " is not a conversion myprintf can pass an argument to");
    }
    refuse(conversion->text,
           " reads an integer, not the double " + std::string(plainText(value).utf8()));
  }
  return value;
}

}  // namespace internal

// Writes the format through the C library's vprintf, on standard output beside every other line.
// Each argument goes as the C type its conversion reads (an int for %d and %c, a long long for
// %lld, a double for %f and %lf); an argument that type can't hold, a conversion myprintf can't
// pass an argument to, and a format that asks for more arguments than it is given trap before
// anything is written. The format is always one of the program's own literals.
template <CVarArg... Arguments>
void myprintf(const Text& format, Arguments... arguments) {
  const std::vector<platform::PrintfConversion> conversions =
      platform::printfConversions(format.utf8());
  if (conversions.size() > sizeof...(Arguments)) {
    fatalError("myprintf: the format has " + std::to_string(conversions.size()) +
               " conversion(s), and " + std::to_string(sizeof...(Arguments)) +
               " argument(s) were given");
  }
  std::size_t position = 0;
  [[maybe_unused]] const auto conversionFor = [&] {
    const std::size_t i = position++;
    return i < conversions.size() ? &conversions[i] : nullptr;
  };
  // The arguments in order, each as the C type its conversion reads.
  const std::tuple passed{internal::passedAs(conversionFor(), arguments)...};
  std::apply(
      [&](const auto&... values) {
        std::visit([&](auto... c) { internal::writeWithVprintf(format.cString(), c...); },
                   values...);
      },
      passed);
}

}  // namespace zelvor18

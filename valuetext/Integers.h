#pragma once

// The integer types of the course's programs, arithmetic that traps where the programs say it
// does, and the conversions between integers and from reals. C++'s own undefined behaviour
// (signed overflow, a real out of range) is never relied on: a step that may overflow goes
// through one of the checked helpers below.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "text/Fatal.h"

namespace valuetext {

// Int is the default 64-bit signed integer; Int64 is the explicit 64-bit type, a separate C++
// type of the same width, so that each prints its own name.
using Int = long;
using Int64 = long long;
using Int32 = int;
using Int16 = short;
using Int8 = signed char;
using UInt = unsigned long;
using UInt64 = unsigned long long;
using UInt32 = unsigned int;
using UInt16 = unsigned short;
using UInt8 = unsigned char;
static_assert(sizeof(Int) == 8 && sizeof(Int64) == 8 && sizeof(UInt) == 8);

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

// Float and Double.
template <class T>
concept RealNumber = std::same_as<T, float> || std::same_as<T, double>;

namespace internal {  // not part of the API

template <class>
inline constexpr bool kUnnamedInteger = false;

// The printed name of an integer type.
template <class T>
constexpr std::string_view integerTypeName() {
  if constexpr (std::is_same_v<T, Int>)
    return "Int";
  else if constexpr (std::is_same_v<T, Int64>)
    return "Int64";
  else if constexpr (std::is_same_v<T, Int32>)
    return "Int32";
  else if constexpr (std::is_same_v<T, Int16>)
    return "Int16";
  else if constexpr (std::is_same_v<T, Int8>)
    return "Int8";
  else if constexpr (std::is_same_v<T, UInt>)
    return "UInt";
  else if constexpr (std::is_same_v<T, UInt64>)
    return "UInt64";
  else if constexpr (std::is_same_v<T, UInt32> || std::is_same_v<T, char32_t>)
    return "UInt32";
  else if constexpr (std::is_same_v<T, UInt16> || std::is_same_v<T, char16_t>)
    return "UInt16";
  else if constexpr (std::is_same_v<T, UInt8> || std::is_same_v<T, char8_t>)
    return "UInt8";
  else
    static_assert(kUnnamedInteger<T>, "an integer type without a name");
}

}  // namespace internal

template <Integer T>
constexpr T checkedAdd(T a, std::type_identity_t<T> b) {
  T result;
  if (__builtin_add_overflow(a, b, &result)) text::fatalError("Arithmetic overflow");
  return result;
}

template <Integer T>
constexpr T checkedSubtract(T a, std::type_identity_t<T> b) {
  T result;
  if (__builtin_sub_overflow(a, b, &result)) text::fatalError("Arithmetic overflow");
  return result;
}

template <Integer T>
constexpr T checkedMultiply(T a, std::type_identity_t<T> b) {
  T result;
  if (__builtin_mul_overflow(a, b, &result)) text::fatalError("Arithmetic overflow");
  return result;
}

// Truncates toward zero.
template <Integer T>
constexpr T checkedDivide(T a, std::type_identity_t<T> b) {
  if (b == 0) text::fatalError("Division by zero");
  if constexpr (std::is_signed_v<T>) {
    if (a == std::numeric_limits<T>::min() && b == -1) {
      text::fatalError("Division results in an overflow");
    }
  }
  return static_cast<T>(a / b);
}

// The remainder takes the sign of the dividend.
template <Integer T>
constexpr T checkedRemainder(T a, std::type_identity_t<T> b) {
  if (b == 0) text::fatalError("Division by zero in remainder operation");
  if constexpr (std::is_signed_v<T>) {
    if (a == std::numeric_limits<T>::min() && b == -1) {
      text::fatalError("Division results in an overflow in remainder operation");
    }
  }
  return static_cast<T>(a % b);
}

template <Integer T>
constexpr T checkedNegate(T a) {
  return checkedSubtract(T{0}, a);
}

// The same value as another integer type, or nothing when it doesn't fit there:
//   exactly<Int8>(Int{127}) is 127;   exactly<Int8>(Int{128}) is absent.
template <Integer To, Integer From>
constexpr std::optional<To> exactly(From value) {
  if (!std::in_range<To>(value)) return std::nullopt;
  return static_cast<To>(value);
}

// A real truncated toward zero to an integer type: truncated<Int>(12.65f) is 12. Traps when the
// real is not finite or the result doesn't fit the type.
template <Integer To, RealNumber Real>
To truncated(Real value) {
  // "Float value cannot be converted to Int because the result would be less than Int.min"
  const auto refuse = [](std::string_view because, std::string_view bound = {}) {
    const std::string_view target = internal::integerTypeName<To>();
    std::string reason(std::same_as<Real, float> ? "Float" : "Double");
    reason += " value cannot be converted to ";
    reason += target;
    reason += " because ";
    reason += because;
    if (!bound.empty()) {
      reason += target;
      reason += bound;
    }
    text::fatalError(reason);
  };
  if (!std::isfinite(value)) refuse("it is either infinite or NaN");
  const Real whole = std::trunc(value);
  // The type holds lower <= whole < upper; both bounds are powers of two, exact in a real.
  const Real upper = std::ldexp(Real{1}, std::numeric_limits<To>::digits);
  const Real lower = std::is_signed_v<To> ? -upper : Real{0};
  if (whole < lower) refuse("the result would be less than ", ".min");
  if (whole >= upper) refuse("the result would be greater than ", ".max");
  return static_cast<To>(whole);
}

}  // namespace valuetext

#pragma once

// The integer types of the course's programs, and arithmetic that traps where the programs say
// it does. C++'s own undefined behaviour (signed overflow) is never relied on: a step that may
// overflow goes through one of the checked helpers below.

#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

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

}  // namespace valuetext

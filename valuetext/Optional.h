#pragma once

// Optional values: std::optional, with the operations the course's programs use.
//
//   Optional<Int> year = integerFromText("2020"_t);
//   if (year != nil) ...                       presence test
//   if (auto y = year) use(*y);                binding (a copy of the value)
//   forced(year)                               the value; traps when absent
//   forced(std::localtime(&now))               a C pointer result; traps when it is null
//   orElse(a, [&] { return orElse(b, 0); })    nil-coalescing; the fallback is evaluated only
//                                              when needed (a callable is called at most once)
//
// ImplicitlyUnwrapped<T> holds an optional that is forced wherever a plain T is required (an
// argument or in-out argument of type T, arithmetic, interpolation); it may be set to nil, and
// passed on as an ImplicitlyUnwrapped<T> or printed as an item it stays an optional.

#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "text/Fatal.h"
#include "valuetext/Forms.h"

namespace valuetext {

template <class T>
using Optional = std::optional<T>;

inline constexpr std::nullopt_t nil = std::nullopt;

namespace internal {

[[noreturn]] inline void foundNil() {
  fatalError("unexpectedly found nil while unwrapping an Optional value");
}

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

}  // namespace internal

template <class T>
T& forced(std::optional<T>& value) {
  if (!value) internal::foundNil();
  return *value;
}
template <class T>
const T& forced(const std::optional<T>& value) {
  if (!value) internal::foundNil();
  return *value;
}
template <class T>
T forced(std::optional<T>&& value) {
  if (!value) internal::foundNil();
  return std::move(*value);
}

// A C function's pointer result that may be null, forced as an optional is: the pointer, or a
// trap when it is null.
template <class T>
T* forced(T* pointer) {
  if (pointer == nullptr) internal::foundNil();
  return pointer;
}

// The value when present; otherwise the fallback: a value, or a callable that yields one (called
// only then). A fallback that is itself optional makes the result optional, so chains group to
// the right: orElse(a, [&] { return orElse(b, 0); }).
template <class T, class Fallback>
auto orElse(const std::optional<T>& value, Fallback&& fallback) {
  if constexpr (std::is_invocable_v<Fallback>) {
    using Result = std::invoke_result_t<Fallback>;
    if constexpr (internal::kIsOptional<std::remove_cvref_t<Result>>) {
      return value ? std::optional<T>(*value) : std::optional<T>(fallback());
    } else {
      return value ? *value : static_cast<T>(fallback());
    }
  } else if constexpr (internal::kIsOptional<std::remove_cvref_t<Fallback>>) {
    return value ? std::optional<T>(*value) : std::optional<T>(fallback);
  } else {
    return value ? *value : static_cast<T>(fallback);
  }
}

template <class T>
class ImplicitlyUnwrapped {
 public:
  ImplicitlyUnwrapped() = default;
  ImplicitlyUnwrapped(std::nullopt_t) {}
  ImplicitlyUnwrapped(T value) : value_(std::move(value)) {}
  ImplicitlyUnwrapped(std::optional<T> value) : value_(std::move(value)) {}

  // Forced wherever a plain value is required.
  operator T&() { return forced(value_); }
  operator const T&() const { return forced(value_); }
  T& operator*() { return forced(value_); }
  const T& operator*() const { return forced(value_); }
  T* operator->() { return &forced(value_); }
  const T* operator->() const { return &forced(value_); }

  const std::optional<T>& optional() const { return value_; }
  friend bool operator==(const ImplicitlyUnwrapped& a, std::nullopt_t) { return !a.value_; }

 private:
  std::optional<T> value_;
};

// Forcing an implicitly unwrapped value explicitly, as an optional is forced.
template <class T>
T& forced(ImplicitlyUnwrapped<T>& value) {
  return *value;
}
template <class T>
const T& forced(const ImplicitlyUnwrapped<T>& value) {
  return *value;
}
template <class T>
T forced(ImplicitlyUnwrapped<T>&& value) {
  return std::move(*value);
}

namespace internal {

template <class T>
inline constexpr bool kIsImplicitlyUnwrapped = false;
template <class T>
inline constexpr bool kIsImplicitlyUnwrapped<ImplicitlyUnwrapped<T>> = true;

template <class T>
void writeOptional(std::string& out, const std::optional<T>& value) {
  if (value) {
    out += "Optional(";
    writeValue(out, *value, Form::debug);
    out += ')';
  } else {
    out += "nil";
  }
}

}  // namespace internal

// Both forms alike: "Optional(" + the debug form of the value + ")", or "nil".
template <class T>
struct Formatter<std::optional<T>> {
  static void write(std::string& out, const std::optional<T>& value, Form) {
    internal::writeOptional(out, value);
  }
  static void writeTypeName(std::string& out, bool qualified) {
    internal::writeGenericTypeName<T>(out, "Optional", qualified);
  }
};

template <class T>
struct Formatter<ImplicitlyUnwrapped<T>> {
  static void write(std::string& out, const ImplicitlyUnwrapped<T>& value, Form) {
    internal::writeOptional(out, value.optional());
  }
  static void writeTypeName(std::string& out, bool qualified) {
    Formatter<std::optional<T>>::writeTypeName(out, qualified);
  }
};

}  // namespace valuetext

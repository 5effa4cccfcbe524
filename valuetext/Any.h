#pragma once

// Any and AnyHashable: a value of any type behind one type, as a list or table of mixed
// elements holds it.
//
//   Any value = Int{2};              keeps the value, its type and its text forms
//   value.getIf<Int>()               the value when it is exactly that type, else null
//   AnyHashable key = "II"_t;        an Any that is also equal (same type, equal values) and hashed
//   key.base()                       the value again, as an Any
//
// Both print as the value they hold would, in the same form; their own type names are "Any" and
// "AnyHashable" (so a list of them is "Array<Any>"). No conversion happens on the way in: an
// Any made from an Int32 holds an Int32, and getIf<Int>() on it is null.

#include <any>
#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "valuetext/Forms.h"
#include "valuetext/Integers.h"

namespace valuetext {

class Any;
class AnyHashable;

namespace internal {  // not part of the API

template <class T>
concept Wrappable = !std::is_same_v<T, Any> && !std::is_same_v<T, AnyHashable>;

template <class T>
concept Hashable = std::equality_comparable<T> &&(
    requires(const T& value) {
      { value.hashValue() } -> std::convertible_to<std::size_t>;
    } ||
    requires(const T& value) {
      { std::hash<T>{}(value) } -> std::convertible_to<std::size_t>;
    });

}  // namespace internal

class Any {
 public:
  template <internal::Wrappable T>
  Any(T value) : value_(std::move(value)), write_(&writeHeld<T>) {}

  // The value when it is exactly a T.
  template <class T>
  const T* getIf() const {
    return std::any_cast<T>(&value_);
  }
  const std::type_info& type() const { return value_.type(); }

  // The held value's form.
  void write(std::string& out, Form form) const { write_(out, value_, form); }

 private:
  template <class T>
  static void writeHeld(std::string& out, const std::any& value, Form form) {
    writeValue(out, *std::any_cast<T>(&value), form);
  }

  std::any value_;
  void (*write_)(std::string&, const std::any&, Form);
};

class AnyHashable {
 public:
  template <class T>
  requires(internal::Wrappable<T>&& internal::Hashable<T>) AnyHashable(T value)
      : base_(value), equal_(&equalHeld<T>), hash_(&hashHeld<T>) {}

  const Any& base() const { return base_; }
  std::size_t hashValue() const { return hash_(base_); }

  // Equal when both hold the same type and the values are equal. (A template, so that no other
  // value is converted to an AnyHashable to be compared.)
  template <std::same_as<AnyHashable> Same>
  friend bool operator==(const Same& a, const Same& b) {
    return a.base_.type() == b.base_.type() && a.equal_(a.base_, b.base_);
  }

 private:
  template <class T>
  static bool equalHeld(const Any& a, const Any& b) {
    return *a.getIf<T>() == *b.getIf<T>();
  }
  template <class T>
  static std::size_t hashHeld(const Any& value) {
    const T& held = *value.getIf<T>();
    if constexpr (requires { held.hashValue(); }) {
      return static_cast<std::size_t>(held.hashValue());
    } else {
      return std::hash<T>{}(held);
    }
  }

  Any base_;
  bool (*equal_)(const Any&, const Any&);
  std::size_t (*hash_)(const Any&);
};

// Both print the value they hold, in the form asked for.
template <>
struct Formatter<Any> {
  static void write(std::string& out, const Any& value, Form form) { value.write(out, form); }
  static void writeTypeName(std::string& out, bool) { out += "Any"; }
};

template <>
struct Formatter<AnyHashable> {
  static void write(std::string& out, const AnyHashable& value, Form form) {
    value.base().write(out, form);
  }
  static void writeTypeName(std::string& out, bool) { out += "AnyHashable"; }
};

}  // namespace valuetext

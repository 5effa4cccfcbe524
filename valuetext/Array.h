#pragma once

// Array<T>: the ordered list of the course's programs, a value type (a copy never shares changes
// with its original). Positions run from 0 to count() - 1; reading or changing outside them traps.
// When a list goes, it releases its elements first to last, so the destructor messages of the
// objects it was the last owner of come in list order.

#include <algorithm>
#include <initializer_list>
#include <ranges>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "text/Fatal.h"
#include "valuetext/Forms.h"
#include "valuetext/Integers.h"
#include "valuetext/Optional.h"

namespace valuetext {

namespace internal {

// A sequence to build a collection from, other than the collection itself (which is copied).
template <class Elements, class Collection>
concept OtherSequence = std::ranges::input_range<Elements> &&
    !std::is_same_v<std::remove_cvref_t<Elements>, Collection>;

}  // namespace internal

template <class T>
class Array {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  Array() = default;
  Array(std::initializer_list<T> elements) : elements_(elements) {}
  // From any sequence: a range of integers, a text's characters, another collection's values.
  template <internal::OtherSequence<Array> Elements>
  explicit Array(Elements&& elements) {
    if constexpr (std::ranges::sized_range<Elements>) {
      elements_.reserve(static_cast<std::size_t>(std::ranges::size(elements)));
    }
    for (auto&& element : elements) elements_.push_back(static_cast<T>(element));
  }
  static Array repeating(const T& value, Int count) {
    Array array;
    array.elements_.assign(static_cast<std::size_t>(count), value);
    return array;
  }

  Array(const Array&) = default;
  Array(Array&&) noexcept = default;
  Array& operator=(const Array&) = default;
  Array& operator=(Array&&) noexcept = default;
  ~Array() { releaseFrontToBack(); }

  Int count() const { return static_cast<Int>(elements_.size()); }
  bool isEmpty() const { return elements_.empty(); }

  T& operator[](Int i) { return elements_[checked(i)]; }
  const T& operator[](Int i) const { return elements_[checked(i)]; }
  Optional<T> first() const { return isEmpty() ? Optional<T>() : Optional<T>(elements_.front()); }
  Optional<T> last() const { return isEmpty() ? Optional<T>() : Optional<T>(elements_.back()); }

  void append(T value) { elements_.push_back(std::move(value)); }
  Array& operator+=(const Array& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    return *this;
  }
  friend Array operator+(Array left, const Array& right) { return left += right; }
  // Puts the value before the element at the position (count() puts it last).
  void insert(T value, Int at) {
    if (at < 0 || at > count()) outOfRange();
    elements_.insert(elements_.begin() + at, std::move(value));
  }
  // Takes out the element at the position; later elements move down by one.
  T remove(Int at) {
    T removed = std::move(elements_[checked(at)]);
    elements_.erase(elements_.begin() + at);
    return removed;
  }

  void sort() { std::stable_sort(elements_.begin(), elements_.end()); }
  template <class Less>
  void sort(Less less) {
    std::stable_sort(elements_.begin(), elements_.end(), less);
  }
  Array sorted() const {
    Array copy = *this;
    copy.sort();
    return copy;
  }

  iterator begin() { return elements_.begin(); }
  iterator end() { return elements_.end(); }
  const_iterator begin() const { return elements_.begin(); }
  const_iterator end() const { return elements_.end(); }
  std::span<const T> elements() const { return elements_; }

  friend bool operator==(const Array&, const Array&) = default;

 private:
  [[noreturn]] static void outOfRange() { fatalError("Index out of range"); }
  std::size_t checked(Int i) const {
    if (i < 0 || i >= count()) outOfRange();
    return static_cast<std::size_t>(i);
  }
  void releaseFrontToBack() {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      for (T& element : elements_) {
        T released = std::move(element);  // dies here, in list order
      }
    }
  }

  std::vector<T> elements_;
};

template <class Elements>
Array(Elements&&) -> Array<std::ranges::range_value_t<Elements>>;

namespace internal {

template <class Elements>
void writeElements(std::string& out, const Elements& elements) {
  out += '[';
  bool first = true;
  for (const auto& element : elements) {
    if (!first) out += ", ";
    first = false;
    writeValue(out, element, Form::debug);
  }
  out += ']';
}

}  // namespace internal

// Both forms alike: "[" + the elements' debug forms joined by ", " + "]".
template <class T>
struct Formatter<Array<T>> {
  static void write(std::string& out, const Array<T>& array, Form) {
    internal::writeElements(out, array);
  }
  static void writeTypeName(std::string& out, bool qualified) {
    internal::writeGenericTypeName<T>(out, "Array", qualified);
  }
};

}  // namespace valuetext

#pragma once

// Array<T>: the ordered list of the course's programs, a value type (a copy never shares changes
// with its original). Positions run from 0 to count() - 1; reading or changing outside them traps.
// When a list goes, it releases its elements first to last, so the destructor messages of the
// objects it was the last owner of come in list order.
//
// ArraySlice<T>: a run of a list's elements that keeps the list's positions.
//   Array<Text> days = {...};
//   ArraySlice<Text> sub = days[Range<Int>(2, 5)];   sub.startIndex() is 2; sub[2] is days[2]
//   Array<Text>(sub)                                  the same elements at positions from 0
//   days.replaceSubrange(ClosedRange<Int>(1, 3), {"x"_t})   positions 1 to 3 become one element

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
#include "valuetext/Range.h"

namespace valuetext {

template <class T>
class ArraySlice;

namespace internal {

[[noreturn]] inline void indexOutOfRange() { fatalError("Index out of range"); }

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
    if (count < 0) fatalError("Can't construct Array with count < 0");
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
  // The elements at the positions, keeping those positions.
  ArraySlice<T> operator[](const Range<Int>& positions) const;
  Optional<T> first() const { return isEmpty() ? Optional<T>() : Optional<T>(elements_.front()); }
  Optional<T> last() const { return isEmpty() ? Optional<T>() : Optional<T>(elements_.back()); }
  // Searches by the elements' ==: the position of the first equal element, or absent; whether
  // there is one.
  Optional<Int> firstIndex(const T& value) const {
    const auto found = std::ranges::find(elements_, value);
    if (found == elements_.end()) return nil;
    return static_cast<Int>(found - elements_.begin());
  }
  bool contains(const T& value) const {
    return std::ranges::find(elements_, value) != elements_.end();
  }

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
  // Replaces the elements at the positions by the given ones, which may be more, fewer or none;
  // the elements after them move up or down accordingly.
  void replaceSubrange(const Range<Int>& positions, Array with) {
    if (positions.lowerBound() < 0 || positions.upperBound() > count()) outOfRange();
    const auto next = elements_.erase(elements_.begin() + positions.lowerBound(),
                                      elements_.begin() + positions.upperBound());
    elements_.insert(next, std::make_move_iterator(with.elements_.begin()),
                     std::make_move_iterator(with.elements_.end()));
  }
  void replaceSubrange(const ClosedRange<Int>& positions, Array with) {
    if (positions.upperBound() >= count()) outOfRange();
    replaceSubrange(Range<Int>(positions.lowerBound(), positions.upperBound() + 1),
                    std::move(with));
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
  // A sorted copy, by a predicate that says whether its first argument orders before its second.
  template <class Less>
  Array sorted(Less less) const {
    Array copy = *this;
    copy.sort(less);
    return copy;
  }

  iterator begin() { return elements_.begin(); }
  iterator end() { return elements_.end(); }
  const_iterator begin() const { return elements_.begin(); }
  const_iterator end() const { return elements_.end(); }
  std::span<const T> elements() const { return elements_; }

  friend bool operator==(const Array&, const Array&) = default;

 private:
  [[noreturn]] static void outOfRange() { internal::indexOutOfRange(); }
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

// A run of a list's elements, read at the list's positions. It holds its own copy of them, so
// it is a value like the list.
template <class T>
class ArraySlice {
 public:
  using value_type = T;

  ArraySlice() = default;

  Int startIndex() const { return start_; }
  Int endIndex() const { return start_ + elements_.count(); }
  Int count() const { return elements_.count(); }
  bool isEmpty() const { return elements_.isEmpty(); }

  // Read at the base list's positions, from startIndex() up to endIndex().
  T& operator[](Int i) { return elements_[offset(i)]; }
  const T& operator[](Int i) const { return elements_[offset(i)]; }

  auto begin() { return elements_.begin(); }
  auto end() { return elements_.end(); }
  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

  // The same elements in order, wherever the slices start.
  friend bool operator==(const ArraySlice& a, const ArraySlice& b) {
    return a.elements_ == b.elements_;
  }

 private:
  friend class Array<T>;
  ArraySlice(Int start, Array<T> elements) : start_(start), elements_(std::move(elements)) {}
  Int offset(Int i) const {
    if (i < start_ || i - start_ >= count()) internal::indexOutOfRange();
    return i - start_;
  }

  Int start_ = 0;
  Array<T> elements_;
};

template <class T>
ArraySlice<T> Array<T>::operator[](const Range<Int>& positions) const {
  if (positions.lowerBound() < 0 || positions.upperBound() > count()) outOfRange();
  const std::span<const T> run = std::span<const T>(elements_).subspan(
      static_cast<std::size_t>(positions.lowerBound()),
      static_cast<std::size_t>(positions.upperBound() - positions.lowerBound()));
  return ArraySlice<T>(positions.lowerBound(), Array(run));
}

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

// Both forms alike, as a list.
template <class T>
struct Formatter<ArraySlice<T>> {
  static void write(std::string& out, const ArraySlice<T>& slice, Form) {
    internal::writeElements(out, slice);
  }
  static void writeTypeName(std::string& out, bool qualified) {
    internal::writeGenericTypeName<T>(out, "ArraySlice", qualified);
  }
};

}  // namespace valuetext

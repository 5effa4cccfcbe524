#pragma once

// The generic functions and records of Zelvor14: swaps for any type and for ordered types, the
// merging + of tables, rank among a list or any sequence, lists of absent values, the two-field
// Vector with the SimpleVector protocol, and PickForever, which hands out its elements in turn.
//
// Argument labels that tell overloads apart become a struct of labelled places:
//   mySwap(little: &a, great: &b)     mySwap(LittleGreat{.little = a, .great = b})

#include <concepts>
#include <ranges>
#include <utility>

#include "platform/Formatting.h"
#include "valuetext/ValueText.h"

namespace zelvor14 {

using namespace valuetext;

// Exchanges the two values, whatever their type: texts, numbers, tuples, places of a tuple.
template <class T>
void mySwap(T& a, T& b) {
  T temporary = std::move(a);
  a = std::move(b);
  b = std::move(temporary);
}

// A copy of lhs with rhs's entries stored into it in rhs's order: a key of both keeps its place
// and takes rhs's value; a new key goes last.
template <class K, class V>
Dictionary<K, V> operator+(const Dictionary<K, V>& lhs, const Dictionary<K, V>& rhs) {
  Dictionary<K, V> merged = lhs;
  for (const auto& [key, value] : rhs) merged.assign(key, Optional<V>(std::in_place, value));
  return merged;
}

// The in-out arguments of mySwap(little:great:) and mySwap2(little:great:).
template <class T>
struct LittleGreat {
  T& little;
  T& great;
};

// Afterwards little is not greater than great: the two are exchanged when little > great.
template <std::totally_ordered T>
void mySwap(LittleGreat<T> values) {
  if (values.little > values.great) mySwap(values.little, values.great);
}

// The same, its constraint written as a clause of its own.
template <class T>
requires std::totally_ordered<T>
void mySwap2(LittleGreat<T> values) {
  if (values.little > values.great) mySwap(values.little, values.great);
}

// A time of day, hours and minutes, with no range test; ordered by hour, then by minutes. Time
// and Time2 are this one record under two names, two types that never mix.
template <class Name>
struct HoursAndMinutes {
  Int hour;
  Int min;

  friend auto operator<=>(const HoursAndMinutes&, const HoursAndMinutes&) = default;

  // " 9:05": the hour at least two characters wide, the minutes at least two digits.
  Text description() const {
    return platform::formatted("%2d", hour) + ":"_t + platform::formatted("%02d", min);
  }
};
using Time = HoursAndMinutes<struct TimeName>;
using Time2 = HoursAndMinutes<struct Time2Name>;

// rank(key:in:): (1 + the number of elements that order below the key, 1 + the number of
// elements). Elements equal to the key don't count toward the first, and the order of the
// walk plays no part. This overload takes a list.
template <std::totally_ordered T>
Tuple<Int, Int> rank(const T& key, const Array<T>& list) {
  Int r = 1;
  Int n = 1;
  for (Int i = 0; i < list.count(); ++i) {
    if (key > list[i]) r = checkedAdd(r, 1);
    n = checkedAdd(n, 1);
  }
  return {r, n};
}

// rank(key:in:) among any other sequence: a set, the characters of a text.
template <std::ranges::input_range Elements>
requires std::totally_ordered<std::ranges::range_value_t<Elements>> Tuple<Int, Int> rank(
    const std::ranges::range_value_t<Elements>& key, const Elements& elements) {
  Int r = 1;
  Int n = 1;
  for (const auto& element : elements) {
    if (key > element) r = checkedAdd(r, 1);
    n = checkedAdd(n, 1);
  }
  return {r, n};
}

// A list of n absent values of the type the caller names; a negative n traps.
template <class T>
Array<Optional<T>> f(Int n) {
  return Array<Optional<T>>::repeating(nil, n);
}

// The protocol SimpleVector: components x and y of one associated type Element, readable and
// writable.
template <class V>
concept SimpleVector = requires(V vector) {
  typename V::Element;
  requires std::same_as<decltype(vector.x), typename V::Element>;
  requires std::same_as<decltype(vector.y), typename V::Element>;
};

template <class T>
struct Vector {
  using Element = T;
  T x;
  T y;
  VALUE_TEXT_RECORD(Vector, x, y)
};

// Equality for every SimpleVector whose element type has one: x first, and y only when the x
// components are equal.
template <SimpleVector V>
requires std::equality_comparable<typename V::Element>
bool operator==(const V& lhs, const V& rhs) { return lhs.x == rhs.x && lhs.y == rhs.y; }

// A second protocol and record, copies of the first, which the script declares and never uses.
template <class V>
concept SimpleVector2 = requires(V vector) {
  typename V::Element;
  requires std::same_as<decltype(vector.x), typename V::Element>;
  requires std::same_as<decltype(vector.y), typename V::Element>;
};

template <class T>
struct Vector2 {
  using Element = T;
  T x;
  T y;
  VALUE_TEXT_RECORD(Vector2, x, y)
};

// A list that hands out its elements in turn, starting again after the last one. It sorts itself
// when its elements have an ordering, and drops its duplicates when they can be hashed.
template <class T>
struct PickForever {
  explicit PickForever(Array<T> elements) : list(std::move(elements)) {}

  // The element at index, then index moves on; an index at or past the end starts again at the
  // first element. An empty list has nothing to hand out and traps.
  T pick() {
    if (list.isEmpty()) fatalError("PickForever.pick() on an empty list: there is no element");
    if (index >= list.count()) index = 0;
    T picked = list[index];
    index = checkedAdd(index, 1);
    return picked;
  }

  // Ascending order; index stays where it was.
  void sort() requires std::totally_ordered<T> { list.sort(); }

  // Each distinct element once, in a set's order; index stays where it was.
  void makeUnique() requires Hashable<T> { list = Array<T>(Set<T>(list)); }

  Array<T> list;
  Int index = 0;
  VALUE_TEXT_RECORD(PickForever, list, index)
};

}  // namespace zelvor14

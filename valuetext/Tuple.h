#pragma once

// Tuples whose places may carry labels, as part of their type:
//
//   Tuple<Text, Int, Int>                                  ("cat.jpg", 1024, 768)
//   Tuple<Labeled<"file", Text>, Labeled<"width", Int>>    (file: "cat.jpg", width: 1024)
//   Tuple<Labeled<"subject", Text>, Int, Int, Int>         (subject: "会合", 1999, 7, 20)
//
// The same values under other labels are another type; one converts to the other explicitly.
// Labels may repeat, and reading by a repeated label gives its first place. Places are read by
// position (t.get<0>()), by label (t.get<"file">()) or by structured binding.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "valuetext/Forms.h"

namespace valuetext {

// A string usable as a template argument, such as a tuple label or a case name.
template <std::size_t N>
struct FixedString {
  char chars[N] = {};
  constexpr FixedString(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
  }
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

template <FixedString Label, class Value>
struct Labeled {};

namespace internal {

template <class Place>
struct PlaceOf {
  using Value = Place;
  static constexpr std::string_view label{};
};
template <FixedString Label, class V>
struct PlaceOf<Labeled<Label, V>> {
  using Value = V;
  static constexpr std::string_view label = Label.view();
};

}  // namespace internal

template <class... Places>
class Tuple {
 public:
  using Values = std::tuple<typename internal::PlaceOf<Places>::Value...>;
  static constexpr std::size_t kSize = sizeof...(Places);
  static constexpr std::array<std::string_view, kSize> kLabels = {
      internal::PlaceOf<Places>::label...};

  Tuple() = default;
  Tuple(typename internal::PlaceOf<Places>::Value... values) requires(kSize > 0)
      : values_(std::move(values)...) {}
  // The same values under other labels.
  template <class... Others>
  requires std::is_same_v<Values, typename Tuple<Others...>::Values>
  explicit Tuple(const Tuple<Others...>& other) : values_(other.values()) {}

  template <std::size_t I>
  auto& get() {
    return std::get<I>(values_);
  }
  template <std::size_t I>
  const auto& get() const {
    return std::get<I>(values_);
  }
  template <FixedString Label>
  auto& get() {
    return std::get<indexOf(Label.view())>(values_);
  }
  template <FixedString Label>
  const auto& get() const {
    return std::get<indexOf(Label.view())>(values_);
  }

  const Values& values() const { return values_; }

  friend bool operator==(const Tuple&, const Tuple&) = default;
  friend auto operator<=>(const Tuple&, const Tuple&) = default;

 private:
  static constexpr std::size_t indexOf(std::string_view label) {
    for (std::size_t i = 0; i < kSize; ++i) {
      if (kLabels[i] == label) return i;
    }
    throw "no place has this label";  // reached only in constant evaluation: a compile error
  }

  Values values_;
};

// An unlabelled tuple of the given values.
template <class... Values>
Tuple<std::decay_t<Values>...> makeTuple(Values&&... values) {
  return {std::forward<Values>(values)...};
}

// Both forms alike: "(", each place's label and ": " when it has one, its debug form, ")".
template <class... Places>
struct Formatter<Tuple<Places...>> {
  static void write(std::string& out, const Tuple<Places...>& tuple, Form) {
    out += '(';
    writePlaces(out, tuple, std::index_sequence_for<Places...>{});
    out += ')';
  }
  static void writeTypeName(std::string& out, bool qualified) {
    out += '(';
    std::size_t i = 0;
    ((out += i == 0 ? "" : ", ", writeLabel(out, Tuple<Places...>::kLabels[i++]),
      valuetext::writeTypeName<typename internal::PlaceOf<Places>::Value>(out, qualified)),
     ...);
    out += ')';
  }

 private:
  static void writeLabel(std::string& out, std::string_view label) {
    if (!label.empty() && label.front() != '.') {
      out += label;
      out += ": ";
    }
  }
  template <std::size_t... I>
  static void writePlaces(std::string& out, const Tuple<Places...>& tuple,
                          std::index_sequence<I...>) {
    ((out += I == 0 ? "" : ", ", writeLabel(out, Tuple<Places...>::kLabels[I]),
      writeValue(out, tuple.template get<I>(), Form::debug)),
     ...);
  }
};

}  // namespace valuetext

template <class... Places>
struct std::tuple_size<valuetext::Tuple<Places...>>
    : std::integral_constant<std::size_t, sizeof...(Places)> {};
template <std::size_t I, class... Places>
struct std::tuple_element<I, valuetext::Tuple<Places...>>
    : std::tuple_element<I, typename valuetext::Tuple<Places...>::Values> {};

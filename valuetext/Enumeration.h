#pragma once

// Enumerations whose cases carry payloads. Each case is a Case<"name", places...>, its places
// written as for a Tuple (a place may carry a label); the enumeration derives from Enumeration,
// naming itself first, and declares its name:
//
//   struct Ticket : Enumeration<Ticket, Case<"ticket", Int, bool, Labeled<"coupon", bool>>,
//                                       Case<"card", Int, bool>, Case<"agedPass">> {
//     VALUE_TEXT_NAME(Ticket)
//   };
//   Ticket t = Ticket::make<"ticket">(120, true, false);    prints ticket(120, true, coupon: false)
//   if (const auto* card = t.ifCase<"card">()) { const auto& [balance, child] = *card; ... }
//
// A case that holds its own enumeration (an indirect case) keeps it in an Indirect<...>, which
// shares the held value instead of copying it.
//
// Enumerations without payloads are plain C++ enums inside a struct, with VALUE_TEXT_CASES.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "valuetext/Forms.h"
#include "valuetext/Tuple.h"

namespace valuetext {

namespace internal {

template <class T, class... Choices>
concept OneOf = (std::is_same_v<T, Choices> || ...);

}  // namespace internal

template <FixedString Name, class... Places>
struct Case {
  static constexpr std::string_view kName = Name.view();
  Tuple<Places...> payload;

  friend bool operator==(const Case&, const Case&) = default;
};

template <class Self, class... Cases>
class Enumeration {
 public:
  template <internal::OneOf<Cases...> C>
  explicit Enumeration(C value) : current_(std::move(value)) {}

  // The value of the named case, its payload made from the arguments.
  template <FixedString Name, class... Arguments>
  static Self make(Arguments&&... arguments) {
    using C = std::variant_alternative_t<indexOf(Name.view()), std::variant<Cases...>>;
    return Self{Enumeration(C{decltype(C::payload)(std::forward<Arguments>(arguments)...)})};
  }

  template <FixedString Name>
  bool is() const {
    return current_.index() == indexOf(Name.view());
  }
  // The payload of the named case, or null when the value is another case.
  template <FixedString Name>
  const auto* ifCase() const {
    const auto* value = std::get_if<indexOf(Name.view())>(&current_);
    return value ? &value->payload : nullptr;
  }

  void valueTextCase(CaseWriter& writer) const {
    std::visit(
        [&](const auto& value) {
          writer.name(value.kName);
          if constexpr (std::tuple_size_v < std::remove_cvref_t < decltype(value.payload) >>> 0) {
            writer.payload(value.payload);
          }
        },
        current_);
  }

  friend bool operator==(const Enumeration&, const Enumeration&) = default;

 private:
  static constexpr std::size_t indexOf(std::string_view name) {
    constexpr std::array<std::string_view, sizeof...(Cases)> names = {Cases::kName...};
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return i;
    }
    throw "no case has this name";  // reached only in constant evaluation: a compile error
  }

  std::variant<Cases...> current_;
};

// A value held by reference and shared, never copied deeply.
template <class T>
class Indirect {
 public:
  Indirect(T value) : value_(std::make_shared<const T>(std::move(value))) {}

  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_.get(); }

  friend bool operator==(const Indirect& a, const Indirect& b) { return *a == *b; }

 private:
  std::shared_ptr<const T> value_;
};

template <class T>
struct Formatter<Indirect<T>> {
  static void write(std::string& out, const Indirect<T>& value, Form form) {
    writeValue(out, *value, form);
  }
  static void writeTypeName(std::string& out, bool qualified) {
    valuetext::writeTypeName<T>(out, qualified);
  }
};

}  // namespace valuetext

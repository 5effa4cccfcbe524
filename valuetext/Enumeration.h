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
// An enumeration whose values are thrown as errors derives from Error after Enumeration (Errors.h).
//
// A case that holds its own enumeration (an indirect case) keeps it in an Indirect<...>, which
// shares the held value instead of copying it.
//
// Enumerations without payloads are plain C++ enums inside a struct, with VALUE_TEXT_CASES. Such
// an enumeration may back its cases with raw values, one per case in the cases' order:
//
//   struct Suit {
//     enum Case { spade, club, diamond, heart } value;
//     VALUE_TEXT_CASES(Suit, spade, club, diamond, heart)
//     VALUE_TEXT_RAW_VALUES(Suit, Text, "spade"_t, "club"_t, "diamond"_t, "heart"_t)
//   };
//   Suit(Suit::club).rawValue()          "club"
//   Suit::fromRawValue("club"_t)         Optional(club); any text that is no raw value gives nil
//
// Raw values are compared with their type's ==, so texts by canonical equivalence.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "valuetext/Errors.h"
#include "valuetext/Forms.h"
#include "valuetext/Optional.h"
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
    Enumeration value(C{decltype(C::payload)(std::forward<Arguments>(arguments)...)});
    if constexpr (std::is_base_of_v<Error, Self>) {
      return Self{std::move(value), Error{}};  // an error enumeration: Enumeration, then Error
    } else {
      return Self{std::move(value)};
    }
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

namespace internal {

// The first case whose raw value equals the given one.
template <class Type, class Raw>
Optional<Type> caseWithRawValue(const Raw& raw) {
  for (const auto caseValue : Type::valueTextCases()) {
    const Type candidate(caseValue);
    if (candidate.rawValue() == raw) return candidate;
  }
  return nil;
}

}  // namespace internal

}  // namespace valuetext

// Raw values for a VALUE_TEXT_CASES enumeration: rawValue(), and fromRawValue(raw), the case with
// that raw value or nil.
#define VALUE_TEXT_RAW_VALUES(Type, RawType, ...)                                             \
  const RawType& rawValue() const {                                                           \
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Type>,                 \
                  "the first argument of a VALUE_TEXT_ line must name its own type");         \
    static const RawType valueTextRawValues[] = {__VA_ARGS__};                                \
    static_assert(std::size(valueTextRawValues) == valueTextCases().size(),                   \
                  "VALUE_TEXT_RAW_VALUES gives one raw value per case, in the cases' order"); \
    return valueTextRawValues[valueTextPosition()];                                           \
  }                                                                                           \
  static ::valuetext::Optional<Type> fromRawValue(const RawType& raw) {                       \
    return ::valuetext::internal::caseWithRawValue<Type>(raw);                                \
  }

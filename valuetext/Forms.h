#pragma once

// The core of ValueText: how a value finds its text form. ValueText.h explains the forms; this
// header holds the machinery and the one-line declarations that program types use.
//
// A value's form, first rule that applies (the debug form in brackets):
//   [its type's debugDescription()], its type's description(), the library's Formatter for the
//   type (scalars, tuples, optionals, collections, ...), then the generic form of its shape:
//   record, enumeration case or class instance.
//
// A program type declares its shape in one line inside its own braces, so it works for types
// declared inside a block as well (local classes hold no templates and no static data):
//   VALUE_TEXT_RECORD(Gear, sound, noise)    a record: its name and stored fields in order; a
//                                            field kept as year_ behind its accessor year()
//                                            (a record that adopts a protocol) prints as year
//   VALUE_TEXT_CLASS(Person)                 a class: an instance prints as its dynamic class
//                                            does (its own texts, else its qualified name), so
//                                            every class of a hierarchy declares it
//   VALUE_TEXT_CASES(Direction, up, right)   an enumeration held in a member `value` of a
//                                            nested plain enum: case names by value; it also
//                                            makes the type from a case (Direction d =
//                                            Direction::up), compares by case, and hashes as
//                                            the case's position (hashValue(): 0, 1, ...)
//   VALUE_TEXT_NAME(Ticket)                  just the name (an Enumeration<...> base, or a type
//                                            printed only through its own description)
// The first argument is the type's own name (checked by the compiler), written as it is spelled
// inside its scope; a nested type spells its outer types too (Outer::Inner prints Outer.Inner).
// A class template lists no arguments: Vector<Int> prints as Vector<Int> by itself.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/Text.h"
#include "valuetext/Integers.h"
#include "valuetext/ModuleName.h"

namespace valuetext {

using namespace ::text;

enum class Form { plain, debug };

// The library's own forms: a specialization gives
//   static void write(std::string& out, const T& value, Form form);
//   static void writeTypeName(std::string& out, bool qualified);
template <class T>
struct Formatter;

template <class T>
void writeValue(std::string& out, const T& value, Form form);
template <class T>
void writeTypeName(std::string& out, bool qualified);

template <class... Places>
class Tuple;

namespace internal {  // not part of the API

template <class T>
inline constexpr bool kIsTuple = false;
template <class... Places>
inline constexpr bool kIsTuple<Tuple<Places...>> = true;

}  // namespace internal

// Writes the stored fields of a record: name, ": ", debug form, separated by ", ". A field
// stored as `year_` behind an accessor year() is named year.
class FieldWriter {
 public:
  explicit FieldWriter(std::string& out) : out_(out) {}

  template <class Value>
  void operator()(std::string_view name, const Value& value) {
    if (!first_) out_ += ", ";
    first_ = false;
    if (name.ends_with('_')) name.remove_suffix(1);
    out_ += name;
    out_ += ": ";
    writeValue(out_, value, Form::debug);
  }

 private:
  std::string& out_;
  bool first_ = true;
};

// Writes an enumeration case: its name (in the debug form after its type's qualified name and
// "."), then its payload, if it has one, right after it (a tuple as its tuple text, one value as
// "(", its debug form, ")"). A value that is no case of its type writes the type's name instead,
// qualified in the debug form.
class CaseWriter {
 public:
  using TypeNameWriter = void (*)(std::string& out, bool qualified);
  CaseWriter(std::string& out, Form form, TypeNameWriter writeTypeName)
      : out_(out), form_(form), writeTypeName_(writeTypeName) {}

  void name(std::string_view caseName) {
    if (form_ == Form::debug) {
      writeTypeName_(out_, true);
      out_ += '.';
    }
    out_ += caseName;
  }
  void noCase() { writeTypeName_(out_, form_ == Form::debug); }

  template <class Payload>
  void payload(const Payload& value) {
    if constexpr (internal::kIsTuple<Payload>) {
      writeValue(out_, value, Form::debug);
    } else {
      out_ += '(';
      writeValue(out_, value, Form::debug);
      out_ += ')';
    }
  }

 private:
  std::string& out_;
  Form form_;
  TypeNameWriter writeTypeName_;
};

namespace internal {

template <class T>
concept HasDescription = requires(const T& value) {
  { value.description() } -> std::convertible_to<Text>;
};
template <class T>
concept HasDebugDescription = requires(const T& value) {
  { value.debugDescription() } -> std::convertible_to<Text>;
};
template <class T>
concept HasFormatter = requires(std::string& out, const T& value) {
  Formatter<T>::write(out, value, Form::plain);
};
template <class T>
concept HasFormatterTypeName = requires(std::string& out) {
  Formatter<T>::writeTypeName(out, true);
};
template <class T>
concept IsNamed = requires {
  { T::valueTextName() } -> std::convertible_to<std::string_view>;
};
template <class T>
concept IsRecord = requires(const T& value, FieldWriter& fields) {
  value.valueTextFields(fields);
};
template <class T>
concept IsEnumeration = requires(const T& value, CaseWriter& writer) {
  value.valueTextCase(writer);
};
template <class T>
concept IsClass = requires(const T& value, std::string& out) {
  value.valueTextWriteObject(out, Form::plain);
};

template <class>
inline constexpr bool kNoForm = false;

// "Outer::Inner" as a program prints it: "Outer.Inner".
void appendDeclaredName(std::string& out, std::string_view declared);

// "<A, B>": the names of a generic type's arguments.
template <class... Arguments>
void writeTypeArguments(std::string& out, bool qualified) {
  out += '<';
  bool first = true;
  ((out += first ? "" : ", ", first = false, writeTypeName<Arguments>(out, qualified)), ...);
  out += '>';
}

// A generic type's name and its arguments: "Array<Int>".
template <class... Arguments>
void writeGenericTypeName(std::string& out, std::string_view name, bool qualified) {
  out += name;
  writeTypeArguments<Arguments...>(out, qualified);
}

template <class T>
struct TemplateArguments {
  static void write(std::string&, bool) {}
};
template <template <class...> class Template, class... Arguments>
struct TemplateArguments<Template<Arguments...>> {
  static void write(std::string& out, bool qualified) {
    writeTypeArguments<Arguments...>(out, qualified);
  }
};

template <class T>
void writeGeneric(std::string& out, const T& value, Form form) {
  if constexpr (HasFormatter<T>) {
    Formatter<T>::write(out, value, form);
  } else if constexpr (IsRecord<T>) {
    writeTypeName<T>(out, form == Form::debug);
    out += '(';
    FieldWriter fields(out);
    value.valueTextFields(fields);
    out += ')';
  } else if constexpr (IsEnumeration<T>) {
    CaseWriter writer(out, form, &writeTypeName<T>);
    value.valueTextCase(writer);
  } else if constexpr (IsClass<T>) {
    writeTypeName<T>(out, true);
  } else {
    static_assert(kNoForm<T>,
                  "this type has no text form: give it description(), or declare its shape "
                  "with VALUE_TEXT_RECORD, VALUE_TEXT_CLASS or VALUE_TEXT_CASES");
  }
}

// The precedence of the forms, on the type as the caller sees it.
template <class T>
void writeOwnOrGeneric(std::string& out, const T& value, Form form) {
  if constexpr (HasDebugDescription<T>) {
    if (form == Form::debug) {
      out += Text(value.debugDescription()).utf8();
      return;
    }
  }
  if constexpr (HasDescription<T>) {
    out += Text(value.description()).utf8();
  } else {
    writeGeneric(out, value, form);
  }
}

}  // namespace internal

// Appends the plain or debug form of a value. A class instance takes the form of its dynamic
// class, also when it is held as its base class.
template <class T>
void writeValue(std::string& out, const T& value, Form form) {
  if constexpr (internal::IsClass<T>) {
    value.valueTextWriteObject(out, form);
  } else {
    internal::writeOwnOrGeneric(out, value, form);
  }
}

// Appends a type's printed name, module-qualified for the program's own types when asked.
template <class T>
void writeTypeName(std::string& out, bool qualified) {
  if constexpr (internal::HasFormatterTypeName<T>) {
    Formatter<T>::writeTypeName(out, qualified);
  } else if constexpr (internal::IsNamed<T>) {
    if (qualified) {
      out += moduleName;
      out += '.';
    }
    internal::appendDeclaredName(out, T::valueTextName());
    internal::TemplateArguments<T>::write(out, qualified);
  } else {
    static_assert(internal::kNoForm<T>,
                  "this type has no printed name: declare it with a VALUE_TEXT_ line");
  }
}

namespace internal {

// The position of a case in its declaration, or -1 for a value that is no case.
template <class Case, std::size_t N>
constexpr Int positionOf(Case value, const std::array<Case, N>& cases) {
  for (std::size_t i = 0; i < N; ++i) {
    if (cases[i] == value) return static_cast<Int>(i);
  }
  return -1;
}

}  // namespace internal

}  // namespace valuetext

// --- The one-line shape declarations ------------------------------------------------------------

#define VALUE_TEXT_PARENS_ ()
#define VALUE_TEXT_EXPAND_(...) \
  VALUE_TEXT_EXPAND3_(VALUE_TEXT_EXPAND3_(VALUE_TEXT_EXPAND3_(VALUE_TEXT_EXPAND3_(__VA_ARGS__))))
#define VALUE_TEXT_EXPAND3_(...) \
  VALUE_TEXT_EXPAND2_(VALUE_TEXT_EXPAND2_(VALUE_TEXT_EXPAND2_(VALUE_TEXT_EXPAND2_(__VA_ARGS__))))
#define VALUE_TEXT_EXPAND2_(...) \
  VALUE_TEXT_EXPAND1_(VALUE_TEXT_EXPAND1_(VALUE_TEXT_EXPAND1_(VALUE_TEXT_EXPAND1_(__VA_ARGS__))))
#define VALUE_TEXT_EXPAND1_(...) __VA_ARGS__
#define VALUE_TEXT_FOR_EACH_(macro, ...) \
  __VA_OPT__(VALUE_TEXT_EXPAND_(VALUE_TEXT_FOR_EACH_STEP_(macro, __VA_ARGS__)))
#define VALUE_TEXT_FOR_EACH_STEP_(macro, first, ...) \
  macro(first) __VA_OPT__(VALUE_TEXT_FOR_EACH_AGAIN_ VALUE_TEXT_PARENS_(macro, __VA_ARGS__))
#define VALUE_TEXT_FOR_EACH_AGAIN_() VALUE_TEXT_FOR_EACH_STEP_

#define VALUE_TEXT_FIELD_(field) valueTextWriter(#field, field);
#define VALUE_TEXT_STRING_(name) #name,

#define VALUE_TEXT_NAME(Type)                                                         \
  static constexpr std::string_view valueTextName() { return #Type; }                 \
  void valueTextCheckName() const {                                                   \
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Type>,         \
                  "the first argument of a VALUE_TEXT_ line must name its own type"); \
  }

#define VALUE_TEXT_RECORD(Type, ...)                                                       \
  VALUE_TEXT_NAME(Type)                                                                    \
  void valueTextFields([[maybe_unused]] ::valuetext::FieldWriter& valueTextWriter) const { \
    valueTextCheckName();                                                                  \
    VALUE_TEXT_FOR_EACH_(VALUE_TEXT_FIELD_, __VA_ARGS__)                                   \
  }

#define VALUE_TEXT_CLASS(Type)                                                        \
  VALUE_TEXT_NAME(Type)                                                               \
  virtual void valueTextWriteObject(std::string& out, ::valuetext::Form form) const { \
    valueTextCheckName();                                                             \
    ::valuetext::internal::writeOwnOrGeneric<Type>(out, *this, form);                 \
  }

#define VALUE_TEXT_CASES(Type, ...)                                          \
  VALUE_TEXT_NAME(Type)                                                      \
  constexpr Type(decltype(value) caseValue) : value(caseValue) {}            \
  bool operator==(const Type&) const = default;                              \
  ::valuetext::Int hashValue() const { return valueTextPosition(); }         \
  static constexpr auto valueTextCases() { return std::array{__VA_ARGS__}; } \
  constexpr ::valuetext::Int valueTextPosition() const {                     \
    return ::valuetext::internal::positionOf(value, valueTextCases());       \
  }                                                                          \
  void valueTextCase(::valuetext::CaseWriter& valueTextWriter) const {       \
    static constexpr std::string_view valueTextCaseNames[] = {               \
        VALUE_TEXT_FOR_EACH_(VALUE_TEXT_STRING_, __VA_ARGS__)};              \
    const ::valuetext::Int position = valueTextPosition();                   \
    if (position < 0) {                                                      \
      valueTextWriter.noCase();                                              \
    } else {                                                                 \
      valueTextWriter.name(valueTextCaseNames[position]);                    \
    }                                                                        \
  }

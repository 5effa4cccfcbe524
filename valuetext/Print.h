#pragma once

// Printing and interpolation.
//
//   printItems(a, b)                          plain forms, separated by " ", then a line feed
//   printItems(x, terminator(" "))            the terminator in place of the line feed
//   printItems(x, terminator(""), appendingTo(buffer))   appends to a text instead of stdout
//   debugPrintItems(a, b)                     the same with debug forms
//   interpolated("x=", x, ", y=", y)          the literal pieces and the plain forms, in order
//
// Output goes to C stdio's stdout as bytes, so the printf-family output of a program interleaves
// with it in program order. A program whose output could not all be written (a full disk, a
// closed standard output) ends with "<program>: write error: <reason>" on standard error and
// exit status 1, however its main returned.

#include <cstdio>
#include <string>
#include <type_traits>

#include "text/Text.h"
#include "valuetext/Forms.h"
#include "valuetext/Optional.h"

namespace valuetext {

struct Separator {
  Text text;
};
struct Terminator {
  Text text;
};
struct Target {
  Text* text;
};

inline Separator separator(Text text) { return {std::move(text)}; }
inline Terminator terminator(Text text) { return {std::move(text)}; }
template <std::size_t N>
Terminator terminator(const char (&text)[N]) {
  return {Text(std::string_view(text, N - 1))};
}
template <std::size_t N>
Separator separator(const char (&text)[N]) {
  return {Text(std::string_view(text, N - 1))};
}
inline Target appendingTo(Text& target) { return {&target}; }

namespace internal {

struct PrintOptions {
  std::string_view separator = " ";
  std::string_view terminator = "\n";
  Text* target = nullptr;
};

template <class T>
inline constexpr bool kIsPrintOption =
    std::is_same_v<T, Separator> || std::is_same_v<T, Terminator> || std::is_same_v<T, Target>;

template <class T>
void takeOption(PrintOptions& options, const T& argument) {
  if constexpr (std::is_same_v<T, Separator>) options.separator = argument.text.utf8();
  if constexpr (std::is_same_v<T, Terminator>) options.terminator = argument.text.utf8();
  if constexpr (std::is_same_v<T, Target>) options.target = argument.text;
}

template <class T>
void writeItem(std::string& line, const T& item, Form form, const PrintOptions& options,
               bool& first) {
  if constexpr (!kIsPrintOption<T>) {
    static_assert(!std::is_pointer_v<T>, "print a Text (\"...\"_t), not a pointer");
    if (!first) line += options.separator;
    first = false;
    writeValue(line, item, form);
  }
}

void emit(const std::string& line, const PrintOptions& options);

template <class... Arguments>
void print([[maybe_unused]] Form form, const Arguments&... arguments) {
  PrintOptions options;
  (takeOption(options, arguments), ...);
  std::string line;
  [[maybe_unused]] bool first = true;
  (writeItem(line, arguments, form, options, first), ...);
  line += options.terminator;
  emit(line, options);
}

}  // namespace internal

template <class... Arguments>
void printItems(const Arguments&... arguments) {
  internal::print(Form::plain, arguments...);
}

template <class... Arguments>
void debugPrintItems(const Arguments&... arguments) {
  internal::print(Form::debug, arguments...);
}

template <class T>
Text plainText(const T& value) {
  std::string out;
  writeValue(out, value, Form::plain);
  return Text(std::move(out));
}

template <class T>
Text debugText(const T& value) {
  std::string out;
  writeValue(out, value, Form::debug);
  return Text(std::move(out));
}

template <class T>
Text typeNameText(bool qualified) {
  std::string out;
  writeTypeName<T>(out, qualified);
  return Text(std::move(out));
}

// An implicitly unwrapped value is forced here, as wherever a plain value is required.
template <class... Pieces>
Text interpolated(const Pieces&... pieces) {
  std::string out;
  const auto append = [&out](const auto& piece) {
    using Piece = std::remove_cvref_t<decltype(piece)>;
    static_assert(!std::is_pointer_v<Piece>, "interpolate a Text (\"...\"_t), not a pointer");
    if constexpr (internal::kIsImplicitlyUnwrapped<Piece>) {
      writeValue(out, *piece, Form::plain);
    } else {
      writeValue(out, piece, Form::plain);
    }
  };
  (append(pieces), ...);
  return Text(std::move(out));
}

}  // namespace valuetext

#pragma once

// Text forms of the scalar values: integers of every width, booleans, reals, texts, characters
// and Unicode scalars. The choices are listed in ValueText.h.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/Text.h"
#include "valuetext/Forms.h"
#include "valuetext/Integers.h"

namespace valuetext {

// The real-to-text step for finite values: writes the text into a zero-filled 32-byte buffer and
// returns the number of bytes written (negative on failure, which traps in the caller). Single
// precision is written from its own precision, never widened. The plain and the debug form share
// the same digits: the shortest that read back to the same value.
int realToText(double value, char (&buffer)[32], bool debug);
int realToText(float value, char (&buffer)[32], bool debug);

namespace internal {

void writeSigned(std::string& out, long long value);
void writeUnsigned(std::string& out, unsigned long long value);
void writeReal(std::string& out, double value, Form form);
void writeReal(std::string& out, float value, Form form);
// A text's debug form: in double quotes, with \\ \" \t \n \r \0 escaped and the other control
// characters as \u{1b}.
void writeQuoted(std::string& out, std::string_view utf8);
void writeText(std::string& out, std::string_view utf8, Form form);

}  // namespace internal

template <Integer T>
struct Formatter<T> {
  static void write(std::string& out, T value, Form) {
    if constexpr (std::is_signed_v<T>) {
      internal::writeSigned(out, value);
    } else {
      internal::writeUnsigned(out, value);
    }
  }
  static void writeTypeName(std::string& out, bool) { out += internal::integerTypeName<T>(); }
};

template <>
struct Formatter<bool> {
  static void write(std::string& out, bool value, Form) { out += value ? "true" : "false"; }
  static void writeTypeName(std::string& out, bool) { out += "Bool"; }
};

template <>
struct Formatter<double> {
  static void write(std::string& out, double value, Form form) {
    internal::writeReal(out, value, form);
  }
  static void writeTypeName(std::string& out, bool) { out += "Double"; }
};

template <>
struct Formatter<float> {
  static void write(std::string& out, float value, Form form) {
    internal::writeReal(out, value, form);
  }
  static void writeTypeName(std::string& out, bool) { out += "Float"; }
};

template <>
struct Formatter<Text> {
  static void write(std::string& out, const Text& value, Form form) {
    internal::writeText(out, value.utf8(), form);
  }
  static void writeTypeName(std::string& out, bool) { out += "Text"; }
};

template <>
struct Formatter<Character> {
  static void write(std::string& out, const Character& value, Form form) {
    internal::writeText(out, value.utf8(), form);
  }
  static void writeTypeName(std::string& out, bool) { out += "Character"; }
};

template <>
struct Formatter<UnicodeScalar> {
  static void write(std::string& out, UnicodeScalar value, Form form) {
    internal::writeText(out, Text(value).utf8(), form);
  }
  static void writeTypeName(std::string& out, bool) { out += "UnicodeScalar"; }
};

// A string literal handed straight to a print or an interpolation is a text literal.
template <std::size_t N>
struct Formatter<char[N]> {
  static void write(std::string& out, const char (&value)[N], Form form) {
    internal::writeText(out, Text(std::string_view(value, N - 1)).utf8(), form);
  }
  static void writeTypeName(std::string& out, bool) { out += "Text"; }
};

}  // namespace valuetext

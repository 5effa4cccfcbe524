#pragma once

// Type values and function values.
//   printItems(typeValue<Array<Time>>)   Array<Time>          (debug form: Array<Zelvor08.Time>)
//   printItems(typeOf(g.sound))          the static type of a value
//   printItems(std::function<...>)       (Function)

#include <functional>
#include <string>

#include "valuetext/Forms.h"

namespace valuetext {

template <class T>
struct TypeValue {};

template <class T>
inline constexpr TypeValue<T> typeValue{};

template <class T>
constexpr TypeValue<T> typeOf(const T&) {
  return {};
}

// The type's name, qualified in the debug form.
template <class T>
struct Formatter<TypeValue<T>> {
  static void write(std::string& out, TypeValue<T>, Form form) {
    writeTypeName<T>(out, form == Form::debug);
  }
};

template <class Signature>
struct Formatter<std::function<Signature>> {
  static void write(std::string& out, const std::function<Signature>&, Form) {
    out += "(Function)";
  }
};

}  // namespace valuetext

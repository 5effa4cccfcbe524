#pragma once

#include <string>

#include "valuetext/ValueText.h"

// A value's plain and debug forms as std::string, for comparing with expected bytes.
template <class T>
std::string plain(const T& value) {
  return std::string(valuetext::plainText(value).utf8());
}
template <class T>
std::string debug(const T& value) {
  return std::string(valuetext::debugText(value).utf8());
}

#pragma once

// The hex parser of Zelvor12 and its errors: pairs of hexadecimal digits to bytes, with blanks
// (U+0020 only) allowed before, between and after the pairs.

#include "valuetext/ValueText.h"

namespace zelvor12 {

using namespace valuetext;

// What the parser finds wrong: a character that is neither a digit nor a blank where a digit may
// stand, or a blank between the two digits of a pair.
struct FormatError : Enumeration<FormatError, Case<"notHex", Character>, Case<"space">>, Error {
  VALUE_TEXT_NAME(FormatError)
};

// 0-9, A-F and a-f; no other scalar is a digit.
inline Optional<UInt8> hexDigitValue(UnicodeScalar c) {
  const UInt32 value = c.value();
  if (value >= '0' && value <= '9') return static_cast<UInt8>(value - '0');
  if (value >= 'A' && value <= 'F') return static_cast<UInt8>(value - 'A' + 10);
  if (value >= 'a' && value <= 'f') return static_cast<UInt8>(value - 'a' + 10);
  return nil;
}

// The bytes the text spells, scanned scalar by scalar with one blank appended, in two states:
// before a pair's first digit (high) and before its second (low). A blank inside a pair (a lone
// digit at the end reaches the appended one) ends the scan here with a message and the bytes
// read so far; any other character that is no digit throws notHex to the caller, and the bytes
// read are dropped.
inline Array<UInt8> hexToBytes(const Text& s) {
  enum class State { high, low };
  Array<UInt8> result;
  try {
    State state = State::high;
    UInt8 highNibble = 0;
    const Text t = s + " "_t;
    for (const UnicodeScalar c : t.unicodeScalars()) {
      if (c.value() == ' ') {
        if (state == State::low) throw FormatError::make<"space">();
        continue;
      }
      const Optional<UInt8> digit = hexDigitValue(c);
      if (digit == nil) throw FormatError::make<"notHex">(Character(c));
      if (state == State::high) {
        highNibble = *digit;
        state = State::low;
      } else {
        result.append(static_cast<UInt8>(highNibble * 16 + *digit));
        highNibble = 0;
        state = State::high;
      }
    }
  } catch (const FormatError& error) {
    if (!error.is<"space">()) throw;
    printItems("16進数は偶数桁で読み込みます"_t);
  }
  return result;
}

}  // namespace zelvor12

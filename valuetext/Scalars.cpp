/*
 * Turns integers, reals, texts and declared type names into characters appended to the end of a
 * caller's string, leaving what it already holds. Reals pass through one template for both widths,
 * which settles nan and the infinities itself and hands finite values to the realToText overload
 * of their own type. Only texts differ between the plain and the debug form.
 */
#include "valuetext/Scalars.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace valuetext {

namespace {

// Fixed notation, with at least one digit after the point, from 1e-4 up to the largest integer
// the precision holds exactly (and for zero); scientific notation otherwise.
template <class Real>
int writeFinite(Real value, char (&buffer)[32], Real fixedLimit) {
  const Real magnitude = std::fabs(value);
  const bool fixed =
      magnitude == 0 || (magnitude >= static_cast<Real>(1e-4) && magnitude < fixedLimit);
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value,
                    fixed ? std::chars_format::fixed : std::chars_format::scientific);
  // A negative length passes the failure up to writeAnyReal, which traps.
  if (error != std::errc()) return -1;
  std::size_t length = static_cast<std::size_t>(end - buffer);
  // Fixed notation gives a whole number no point, so 3 arrives as "3" and leaves as "3.0", and
  // negative zero becomes "-0.0".
  if (fixed && std::string_view(buffer, length).find('.') == std::string_view::npos) {
    if (length + 2 > sizeof buffer) return -1;
    buffer[length++] = '.';
    buffer[length++] = '0';
  }
  return static_cast<int>(length);
}

template <class Real>
void writeAnyReal(std::string& out, Real value, Form form) {
  // Tested before any comparison or conversion, so a nan is written without its sign.
  if (std::isnan(value)) {
    out += "nan";
  } else if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
  } else {
    char buffer[32] = {};
    const int length = realToText(value, buffer, form == Form::debug);
    if (length < 0) fatalError("a real number could not be written as text");
    out.append(buffer, static_cast<std::size_t>(length));
  }
}

}  // namespace

int realToText(double value, char (&buffer)[32], bool) {
  return writeFinite(value, buffer, 0x1p53);
}

int realToText(float value, char (&buffer)[32], bool) {
  // 2 to the 24th: 16777215 is written "16777215.0", but 16777216 becomes "1.6777216e+07".
  return writeFinite(value, buffer, 0x1p24f);
}

namespace internal {

void writeSigned(std::string& out, long long value) {
  // The longest 64-bit value takes 20 characters, so the conversion can't run out of room and its
  // error code is not read.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void writeUnsigned(std::string& out, unsigned long long value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void writeReal(std::string& out, double value, Form form) { writeAnyReal(out, value, form); }
void writeReal(std::string& out, float value, Form form) { writeAnyReal(out, value, form); }

void writeQuoted(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char byte : utf8) {
    switch (byte) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default: {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20; the cast lets multi-byte UTF-8 through unchanged.
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u{";
          if (code >= 0x10) out += kHex[code >> 4];
          out += kHex[code & 0xF];
          out += '}';
        } else {
          out += byte;
        }
      }
    }
  }
  out += '"';
}

void writeText(std::string& out, std::string_view utf8, Form form) {
  if (form == Form::debug) {
    writeQuoted(out, utf8);
  } else {
    out += utf8;
  }
}

void appendDeclaredName(std::string& out, std::string_view declared) {
  for (std::size_t i = 0; i < declared.size(); ++i) {
    if (declared[i] == ' ') continue;
    // "a::B" becomes "a.B"; a single colon is copied, and the length test keeps a final colon from
    // reading past the end.
    if (declared[i] == ':' && i + 1 < declared.size() && declared[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += declared[i];
    }
  }
}

}  // namespace internal

}  // namespace valuetext

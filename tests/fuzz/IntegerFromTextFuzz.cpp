// integerFromText against a reference that reads the same units in 128-bit arithmetic. The first
// byte picks the radix (2 to 36); the rest is the text, repaired into UTF-8.

#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "text/IntegerFromText.h"

namespace {

__extension__ typedef __int128 Int128;  // wide enough for any 64-bit magnitude times 36

std::optional<std::int64_t> reference(const text::Text& text, int radix) {
  std::u16string units;
  const text::UTF16View view = text.utf16();
  units.assign(view.begin(), view.end());
  std::size_t i = 0;
  bool negative = false;
  if (!units.empty() && (units[0] == u'-' || units[0] == u'+')) negative = units[i++] == u'-';
  if (i == units.size()) return std::nullopt;
  Int128 magnitude = 0;
  for (; i < units.size(); ++i) {
    const char16_t u = units[i];
    int digit = 99;
    if (u >= u'0' && u <= u'9') digit = u - u'0';
    if (u >= u'a' && u <= u'z') digit = u - u'a' + 10;
    if (u >= u'A' && u <= u'Z') digit = u - u'A' + 10;
    if (digit >= radix) return std::nullopt;
    magnitude = magnitude * radix + digit;
    if (magnitude > (static_cast<Int128>(1) << 63)) return std::nullopt;
  }
  const Int128 value = negative ? -magnitude : magnitude;
  if (value > INT64_MAX) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int radix = 2 + data[0] % 35;
  const text::Text text = text::Text::repairingUTF8(
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  FUZZ_CHECK(text::integerFromText(text, radix) == reference(text, radix));
  return 0;
}

// Text from arbitrary UTF-16 units (the input's bytes in pairs, little-endian): well-formed units
// make a text whose UTF-16 view gives them back, walked either way; ill-formed ones make none.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "text/Text.h"

namespace {

bool wellFormed(const std::u16string& units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  const std::optional<text::Text> made = text::Text::fromUTF16(units);
  FUZZ_CHECK(made.has_value() == wellFormed(units));
  if (!made) return 0;
  const text::UTF16View view = made->utf16();
  std::u16string forwards(view.begin(), view.end());
  FUZZ_CHECK(forwards == units);
  std::u16string backwards;
  for (auto it = view.end(); it != view.begin();) backwards.insert(backwards.begin(), *--it);
  FUZZ_CHECK(backwards == units);
  FUZZ_CHECK(view.count() == static_cast<std::int64_t>(units.size()));
  FUZZ_CHECK(text::Text::validatingUTF8(made->utf8()).has_value());
  return 0;
}

// Text from arbitrary bytes: validation and repair against a reference decoder, and the
// properties of equality, hashing, ordering, prefixes and the three views on the texts that
// come out. The input is two texts: the bytes before the first 0xFF and the bytes after it.

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "text/Text.h"

namespace {

using text::Text;

// A strict UTF-8 decoder, written for clarity: no overlong forms, no surrogates, nothing above
// U+10FFFF. Absent when the bytes are not UTF-8.
std::optional<std::vector<char32_t>> decodeUTF8(std::string_view bytes) {
  std::vector<char32_t> scalars;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned lead = byte(i);
    std::size_t length;
    char32_t scalar;
    if (lead < 0x80) {
      length = 1, scalar = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, scalar = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, scalar = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, scalar = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + length > bytes.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
      scalar = (scalar << 6) | (byte(i + k) & 0x3F);
    }
    const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (scalar < minimum[length] || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
      return std::nullopt;
    }
    scalars.push_back(scalar);
    i += length;
  }
  return scalars;
}

std::vector<char32_t> scalarsOf(const Text& text) {
  std::vector<char32_t> scalars;
  for (const text::UnicodeScalar scalar : text.unicodeScalars()) scalars.push_back(scalar.value());
  return scalars;
}

// The canonical decomposition, from utf8proc directly.
std::vector<char32_t> decomposition(const Text& text) {
  std::vector<char32_t> result;
  utf8proc_uint8_t* mapped = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.utf8().data()),
                   static_cast<utf8proc_ssize_t>(text.utf8().size()), &mapped,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE));
  FUZZ_CHECK(length >= 0);
  result = *decodeUTF8(
      std::string_view(reinterpret_cast<char*>(mapped), static_cast<std::size_t>(length)));
  std::free(mapped);
  return result;
}

// Walks a view both ways: the same number of steps, the same positions in reverse, and the
// count the view reports.
template <class View>
void checkWalks(const View& view) {
  std::vector<text::TextIndex> forwards;
  for (auto it = view.begin(); it != view.end(); ++it) forwards.push_back(it.index());
  std::vector<text::TextIndex> backwards;
  for (auto it = view.end(); it != view.begin();) backwards.push_back((--it).index());
  std::reverse(backwards.begin(), backwards.end());
  FUZZ_CHECK(forwards == backwards);
  FUZZ_CHECK(view.count() == static_cast<std::int64_t>(forwards.size()));
}

void checkOneText(std::string_view bytes, const Text& text) {
  const std::optional<std::vector<char32_t>> reference = decodeUTF8(bytes);
  const std::optional<Text> validated = Text::validatingUTF8(bytes);
  FUZZ_CHECK(validated.has_value() == reference.has_value());
  if (reference) {
    FUZZ_CHECK(text.utf8() == bytes);
    FUZZ_CHECK(scalarsOf(text) == *reference);
  } else {
    FUZZ_CHECK(Text::validatingUTF8(text.utf8()).has_value());  // repaired into UTF-8
  }
  FUZZ_CHECK(text.isASCII() == std::all_of(text.utf8().begin(), text.utf8().end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x80;
             }));

  checkWalks(text.characters());
  checkWalks(text.unicodeScalars());
  checkWalks(text.utf16());
  Text rebuilt;
  for (const text::Character character : text.characters()) rebuilt.append(character);
  FUZZ_CHECK(rebuilt.utf8() == text.utf8());

  const Text lower = text.lowercased();
  FUZZ_CHECK(lower.isASCII() == std::all_of(lower.utf8().begin(), lower.utf8().end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x80;
             }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(input.find('\xff'), input.size());
  const std::string_view firstBytes = input.substr(0, split);
  const std::string_view secondBytes = input.substr(std::min(split + 1, input.size()));
  const Text a = Text::repairingUTF8(firstBytes);
  const Text b = Text::repairingUTF8(secondBytes);
  checkOneText(firstBytes, a);
  checkOneText(secondBytes, b);

  // Equality is canonical equivalence, the hash follows it, and the order is that of the
  // decompositions compared scalar by scalar.
  const std::vector<char32_t> da = decomposition(a);
  const std::vector<char32_t> db = decomposition(b);
  FUZZ_CHECK((a == b) == (da == db));
  if (a == b) FUZZ_CHECK(a.hashValue() == b.hashValue());
  FUZZ_CHECK((a <=> b) == (da <=> db));
  FUZZ_CHECK(a.hasPrefix(b) ==
             (db.size() <= da.size() && std::equal(db.begin(), db.end(), da.begin())));
  FUZZ_CHECK(a.hasSuffix(b) ==
             (db.size() <= da.size() && std::equal(db.rbegin(), db.rend(), da.rbegin())));
  return 0;
}

#pragma once

// The Unicode machinery under Text: UTF-8 decoding and validation, extended grapheme cluster
// boundaries, canonical decomposition (NFD) as a stream, and simple lower-casing. Not part of the
// API: programs use Text, Character and UnicodeScalar. The Unicode rules themselves come from
// utf8proc; nothing here holds a table of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text::unicode_internal {

inline bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the scalar that starts at `offset` of valid UTF-8 and stores its byte length.
inline char32_t decodeScalar(std::string_view utf8, std::size_t offset, std::size_t& length) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data()) + offset;
  const char32_t lead = p[0];
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  if (lead < 0xE0) {
    length = 2;
    return ((lead & 0x1F) << 6) | (p[1] & 0x3F);
  }
  if (lead < 0xF0) {
    length = 3;
    return ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F);
  }
  length = 4;
  return ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3F);
}

inline std::size_t previousScalarStart(std::string_view utf8, std::size_t offset) {
  do {
    --offset;
  } while (offset > 0 && isContinuationByte(static_cast<unsigned char>(utf8[offset])));
  return offset;
}

// Appends the UTF-8 form of a scalar.
void appendUTF8(std::string& out, char32_t scalar);

bool isValidScalar(std::int64_t value);

// One step of a UTF-8 decoder that accepts anything: a scalar and its length, or, for bytes that
// are not UTF-8, kInvalid and the length of the maximal ill-formed subpart (at least 1).
inline constexpr char32_t kInvalid = 0xFFFFFFFF;
char32_t decodeAnyScalar(std::string_view bytes, std::size_t offset, std::size_t& length);

// Checks that bytes are UTF-8; `ascii` tells whether every byte is below 0x80.
bool isValidUTF8(std::string_view bytes, bool& ascii);

// Each maximal ill-formed subpart becomes U+FFFD.
std::string repairedUTF8(std::string_view bytes);

// Character boundaries of valid UTF-8. `offset` must itself be a boundary: the next boundary
// after it (offset < size), the previous one before it (offset > 0).
std::size_t nextCharacterBoundary(std::string_view utf8, std::size_t offset);
std::size_t previousCharacterBoundary(std::string_view utf8, std::size_t offset);
std::int64_t characterCount(std::string_view utf8);

// The canonical decomposition of valid UTF-8, one scalar at a time, without building it whole:
// each starter and the marks that follow it are decomposed and put in canonical order in a
// small buffer, which spills to the heap only for unusually long runs of marks.
class CanonicalDecomposition {
 public:
  static constexpr char32_t kEnd = 0xFFFFFFFF;

  explicit CanonicalDecomposition(std::string_view utf8) : utf8_(utf8) {}

  char32_t next() {
    if (position_ == segmentSize_ && !readSegment()) return kEnd;
    return segmentAt(position_++);
  }

 private:
  static constexpr std::size_t kInline = 32;
  static constexpr std::size_t kLongestDecomposition = 8;

  bool readSegment();
  void push(char32_t scalar);
  char32_t& segmentAt(std::size_t i) { return i < kInline ? inline_[i] : spill_[i - kInline]; }

  std::string_view utf8_;
  std::size_t offset_ = 0;
  std::array<char32_t, kInline> inline_{};
  std::vector<char32_t> spill_;
  std::size_t segmentSize_ = 0;
  std::size_t position_ = 0;
  // The decomposition of a starter read ahead; it opens the next segment.
  std::array<char32_t, kLongestDecomposition> pending_{};
  std::size_t pendingSize_ = 0;
};

// -1, 0 or 1 as the canonical decompositions of a and b compare scalar by scalar.
int compareCanonically(std::string_view a, std::string_view b);
bool hasCanonicalPrefix(std::string_view utf8, std::string_view prefix);
bool hasCanonicalSuffix(std::string_view utf8, std::string_view suffix);

// FNV-1a over the UTF-8 bytes of the canonical decomposition; for ASCII, over the bytes.
std::uint64_t hashBytes(std::string_view bytes);
std::uint64_t hashCanonically(std::string_view utf8);

// Each scalar by its simple lower-case mapping.
std::string lowercasedScalars(std::string_view utf8);

}  // namespace text::unicode_internal

#pragma once

// The Unicode machinery under Text: UTF-8 decoding and validation, extended grapheme cluster
// boundaries, canonical decomposition (NFD) as a stream, and simple lower-casing. Not part of the
// API: programs use Text, Character and UnicodeScalar. The Unicode data comes from utf8proc:
// lower-casing asks it directly, and the hot paths (boundaries, decomposition) read compact
// tables made from its data at build time (UnicodeTables.h), one read a scalar.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/FlagRun.h"
#include "text/UnicodeTables.h"

namespace text::unicode_internal {

// The table entry of a scalar (tables::kStage2): its combining class, break class and
// decomposition.
inline std::uint32_t propertiesOf(char32_t scalar) {
  constexpr char32_t kBlockMask = (1u << tables::kBlockShift) - 1;
  return tables::kStage2[tables::kStage1[scalar >> tables::kBlockShift] + (scalar & kBlockMask)];
}
inline std::uint8_t combiningClassOf(std::uint32_t properties) {
  return static_cast<std::uint8_t>(properties & tables::kCombiningClassMask);
}
inline unsigned breakClassOf(std::uint32_t properties) {
  return (properties >> tables::kBreakClassShift) & tables::kBreakClassMask;
}
// Its own decomposition, combining class 0: the scalars that most texts are made of.
inline bool isPlainStarter(std::uint32_t properties) {
  return (properties & (tables::kDecomposes | tables::kCombiningClassMask)) == 0;
}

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

// Writes the UTF-8 form of a scalar (up to four bytes); returns its length.
std::size_t encodeUTF8(char32_t scalar, char* out);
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
// after it (offset < size), the previous one before it (offset > 0). The flag run, when given, is
// the text's own: it keeps walks through long runs of flags linear.
std::size_t nextCharacterBoundary(std::string_view utf8, std::size_t offset);
std::size_t previousCharacterBoundary(std::string_view utf8, std::size_t offset,
                                      KnownFlagRun* flags = nullptr);
// Whether an offset (<= size) is a character boundary: it costs a look back over the scalars
// whose break state depends on what precedes them (marks and joiners within the character, and
// a run of flags, once).
bool isCharacterBoundary(std::string_view utf8, std::size_t offset, KnownFlagRun* flags = nullptr);
std::int64_t characterCount(std::string_view utf8);

// The canonical decomposition of valid UTF-8, one scalar at a time, without building it whole:
// each starter and the marks that follow it are decomposed and put in canonical order in a
// small buffer, which spills to the heap only for a character of more than 32 scalars. Each
// scalar costs one table read, none for ASCII.
class CanonicalDecomposition {
 public:
  static constexpr char32_t kEnd = 0xFFFFFFFF;

  // Text that is known to be its own decomposition is streamed as it stands.
  explicit CanonicalDecomposition(std::string_view utf8, bool alreadyDecomposed = false)
      : utf8_(utf8),
        alreadyDecomposed_(alreadyDecomposed),
        segmentStart_(alreadyDecomposed || utf8.empty() ||
                              static_cast<unsigned char>(utf8[0]) < 0x80
                          ? 0
                          : kUnknown) {}

  char32_t next() {
    if (alreadyDecomposed_) {
      if (offset_ == utf8_.size()) return kEnd;
      std::size_t length;
      const char32_t scalar = decodeScalar(utf8_, offset_, length);
      offset_ += length;
      segmentStart_ = offset_;  // any scalar boundary splits a decomposed text cleanly
      return scalar;
    }
    if (position_ == segmentSize_ && !readSegment()) return kEnd;
    return segmentAt(position_++).scalar;
  }

  // For two streams that have yielded the same scalars so far: moves both past the longest run
  // of bytes that their texts share from here, up to a scalar that opens a segment in both. Such
  // a run decomposes alike in both, so it need not be decomposed at all. What it scans it skips,
  // or decomposes next (the segment it backed off into), so comparing stays linear.
  static void skipSharedBytes(CanonicalDecomposition& a, CanonicalDecomposition& b);

  // A scalar with its canonical combining class (0 for a starter).
  struct Part {
    char32_t scalar;
    std::uint8_t combiningClass;
  };
  static constexpr std::size_t kLongestDecomposition = 8;

 private:
  // A segment of a character of 32 scalars, each decomposed: a starter of up to four parts and
  // marks of up to two each.
  static constexpr std::size_t kInline = 72;

  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

  bool readSegment();
  void push(Part part) {
    if (segmentSize_ < kInline) {
      inline_[segmentSize_] = part;
    } else {
      spill_.push_back(part);
    }
    ++segmentSize_;
  }
  // Where the next segment starts, when the stream stands between two segments and knows it.
  std::size_t nextSegmentStart() const {
    return position_ == segmentSize_ ? segmentStart_ : kUnknown;
  }
  // Restarts at a scalar that opens a segment; `plain` when it is its own decomposition.
  void restartAt(std::size_t offset, bool plain);
  Part& segmentAt(std::size_t i) { return i < kInline ? inline_[i] : spill_[i - kInline]; }

  std::string_view utf8_;
  bool alreadyDecomposed_;
  std::size_t offset_ = 0;
  std::array<Part, kInline> inline_;  // written before it is read
  std::vector<Part> spill_;
  std::size_t segmentSize_ = 0;
  std::size_t position_ = 0;
  // The decomposition of a starter read ahead; it opens the next segment.
  std::array<Part, kLongestDecomposition> pending_;
  std::size_t pendingSize_ = 0;
  std::size_t segmentStart_;
  bool nextIsPlainStarter_ = false;
};

// Whether valid UTF-8 is its own canonical decomposition: nothing in it decomposes, and its marks
// stand in canonical order.
bool isCanonicallyDecomposed(std::string_view utf8);

// UTF-8 text, and whether it is known to be its own canonical decomposition.
struct CanonicalInput {
  std::string_view utf8;
  bool decomposed = false;
};

// -1, 0 or 1 as the canonical decompositions of a and b compare scalar by scalar.
int compareCanonically(CanonicalInput a, CanonicalInput b);
bool hasCanonicalPrefix(CanonicalInput text, CanonicalInput prefix);
// Segment by segment from the ends: no heap allocation for ordinary texts either.
bool hasCanonicalSuffix(std::string_view utf8, std::string_view suffix);

// FNV-1a over the UTF-8 bytes of the canonical decomposition; for ASCII, over the bytes.
std::uint64_t hashBytes(std::string_view bytes);
std::uint64_t hashCanonically(CanonicalInput text);

// Each scalar by its simple lower-case mapping.
std::string lowercasedScalars(std::string_view utf8);

}  // namespace text::unicode_internal

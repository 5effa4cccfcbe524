#include "text/Unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

namespace text::unicode_internal {

void appendUTF8(std::string& out, char32_t scalar) {
  if (scalar < 0x80) {
    out.push_back(static_cast<char>(scalar));
  } else if (scalar < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
    out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  } else if (scalar < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
    out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
    out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  }
}

bool isValidScalar(std::int64_t value) {
  return value >= 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

char32_t decodeAnyScalar(std::string_view bytes, std::size_t offset, std::size_t& length) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
  const std::size_t available = bytes.size() - offset;
  const unsigned lead = p[0];
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t needed;
  unsigned low = 0x80, high = 0xBF;  // the range allowed for the first continuation byte
  char32_t scalar;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    scalar = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    scalar = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    scalar = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return kInvalid;
  }
  for (std::size_t i = 1; i <= needed; ++i) {
    if (i >= available) return kInvalid;
    const unsigned byte = p[i];
    if (byte < low || byte > high) return kInvalid;
    low = 0x80;
    high = 0xBF;
    scalar = (scalar << 6) | (byte & 0x3F);
    length = i + 1;
  }
  return scalar;
}

bool isValidUTF8(std::string_view bytes, bool& ascii) {
  std::size_t i = 0;
  const std::size_t size = bytes.size();
  // Eight bytes at a time while they are all ASCII.
  while (i + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < size && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  ascii = i == size;
  while (i < size) {
    std::size_t length;
    if (decodeAnyScalar(bytes, i, length) == kInvalid) return false;
    i += length;
  }
  return true;
}

std::string repairedUTF8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length;
    const char32_t scalar = decodeAnyScalar(bytes, i, length);
    appendUTF8(out, scalar == kInvalid ? U'\uFFFD' : scalar);
    i += length;
  }
  return out;
}

namespace {

bool isBreak(char32_t before, char32_t after, utf8proc_int32_t& state) {
  return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(before),
                                          static_cast<utf8proc_int32_t>(after), &state);
}

int boundClass(char32_t scalar) {
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(scalar))->boundclass;
}

// Whether there is a boundary between two scalars whatever precedes them. The pairwise rules
// decide every pair but two: a joiner before a pictograph (part of an emoji sequence or not) and
// two regional indicators (a pair or not), which depend on what came before.
bool isBreakWithoutContext(char32_t before, char32_t after) {
  if (!utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(before),
                                        static_cast<utf8proc_int32_t>(after), nullptr)) {
    return false;
  }
  return !(boundClass(before) == UTF8PROC_BOUNDCLASS_ZWJ &&
           boundClass(after) == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC);
}

}  // namespace

std::size_t nextCharacterBoundary(std::string_view utf8, std::size_t offset) {
  const std::size_t size = utf8.size();
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  // An ASCII scalar followed by another ends its character, but for CR LF.
  if (byte(offset) < 0x80) {
    if (offset + 1 == size) return size;
    if (byte(offset + 1) < 0x80) {
      return byte(offset) == '\r' && byte(offset + 1) == '\n' ? offset + 2 : offset + 1;
    }
  }
  std::size_t length;
  char32_t before = decodeScalar(utf8, offset, length);
  utf8proc_int32_t state = 0;
  for (std::size_t i = offset + length; i < size; i += length) {
    const char32_t after = decodeScalar(utf8, i, length);
    if (isBreak(before, after, state)) return i;
    before = after;
  }
  return size;
}

std::size_t previousCharacterBoundary(std::string_view utf8, std::size_t offset) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  // An ASCII scalar after another is a character of its own, but for CR LF.
  if (byte(offset - 1) < 0x80) {
    if (offset == 1) return 0;
    if (byte(offset - 2) < 0x80) {
      return byte(offset - 2) == '\r' && byte(offset - 1) == '\n' ? offset - 2 : offset - 1;
    }
  }
  // Go back to a boundary that needs no context, then walk forward from there.
  std::size_t restart = previousScalarStart(utf8, offset);
  while (restart > 0) {
    const std::size_t before = previousScalarStart(utf8, restart);
    std::size_t length;
    if (isBreakWithoutContext(decodeScalar(utf8, before, length),
                              decodeScalar(utf8, restart, length))) {
      break;
    }
    restart = before;
  }
  std::size_t boundary = restart;
  for (std::size_t next = nextCharacterBoundary(utf8, restart); next < offset;
       next = nextCharacterBoundary(utf8, next)) {
    boundary = next;
  }
  return boundary;
}

std::int64_t characterCount(std::string_view utf8) {
  const std::size_t size = utf8.size();
  if (size == 0) return 0;
  std::size_t length;
  char32_t before = decodeScalar(utf8, 0, length);
  std::int64_t count = 1;
  utf8proc_int32_t state = 0;
  for (std::size_t i = length; i < size; i += length) {
    const char32_t after = decodeScalar(utf8, i, length);
    if (before < 0x80 && after < 0x80) {
      // The state may start afresh wherever the pair rules alone decide.
      state = 0;
      if (!(before == '\r' && after == '\n')) ++count;
    } else if (isBreak(before, after, state)) {
      ++count;
    }
    before = after;
  }
  return count;
}

namespace {

int combiningClass(char32_t scalar) {
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(scalar))->combining_class;
}

// Writes the full canonical decomposition of one scalar; returns its length.
std::size_t decompose(char32_t scalar, char32_t* out, std::size_t capacity) {
  if (scalar < 0xC0) {  // nothing below U+00C0 decomposes
    out[0] = scalar;
    return 1;
  }
  utf8proc_int32_t buffer[16];
  int boundClassUnused = 0;
  const utf8proc_ssize_t length = utf8proc_decompose_char(
      static_cast<utf8proc_int32_t>(scalar), buffer, 16, UTF8PROC_DECOMPOSE, &boundClassUnused);
  if (length <= 0 || static_cast<std::size_t>(length) > capacity) {
    out[0] = scalar;
    return 1;
  }
  for (utf8proc_ssize_t i = 0; i < length; ++i) out[i] = static_cast<char32_t>(buffer[i]);
  return static_cast<std::size_t>(length);
}

}  // namespace

void CanonicalDecomposition::push(char32_t scalar) {
  if (segmentSize_ < kInline) {
    inline_[segmentSize_] = scalar;
  } else {
    spill_.push_back(scalar);
  }
  ++segmentSize_;
}

bool CanonicalDecomposition::readSegment() {
  segmentSize_ = 0;
  position_ = 0;
  spill_.clear();
  std::size_t length;
  if (pendingSize_ > 0) {
    for (std::size_t i = 0; i < pendingSize_; ++i) push(pending_[i]);
    pendingSize_ = 0;
  } else {
    if (offset_ == utf8_.size()) return false;
    char32_t decomposition[kLongestDecomposition];
    const std::size_t n =
        decompose(decodeScalar(utf8_, offset_, length), decomposition, kLongestDecomposition);
    offset_ += length;
    for (std::size_t i = 0; i < n; ++i) push(decomposition[i]);
  }
  // Take in the marks that follow, up to the next starter.
  while (offset_ < utf8_.size()) {
    if (static_cast<unsigned char>(utf8_[offset_]) < 0x80) break;  // ASCII: a starter, kept
    const std::size_t n =
        decompose(decodeScalar(utf8_, offset_, length), pending_.data(), kLongestDecomposition);
    offset_ += length;
    if (combiningClass(pending_[0]) == 0) {
      pendingSize_ = n;
      break;
    }
    for (std::size_t i = 0; i < n; ++i) push(pending_[i]);
  }
  // Canonical order: a stable sort of each run of marks by combining class.
  for (std::size_t i = 1; i < segmentSize_; ++i) {
    const char32_t scalar = segmentAt(i);
    const int cls = combiningClass(scalar);
    if (cls == 0) continue;
    std::size_t j = i;
    while (j > 0) {
      const int previous = combiningClass(segmentAt(j - 1));
      if (previous <= cls) break;  // a starter (0) or a mark of a lower or equal class
      segmentAt(j) = segmentAt(j - 1);
      --j;
    }
    segmentAt(j) = scalar;
  }
  return true;
}

int compareCanonically(std::string_view a, std::string_view b) {
  CanonicalDecomposition left(a), right(b);
  for (;;) {
    const char32_t x = left.next();
    const char32_t y = right.next();
    if (x == y) {
      if (x == CanonicalDecomposition::kEnd) return 0;
      continue;
    }
    if (x == CanonicalDecomposition::kEnd) return -1;
    if (y == CanonicalDecomposition::kEnd) return 1;
    return x < y ? -1 : 1;
  }
}

bool hasCanonicalPrefix(std::string_view utf8, std::string_view prefix) {
  CanonicalDecomposition whole(utf8), start(prefix);
  for (;;) {
    const char32_t expected = start.next();
    if (expected == CanonicalDecomposition::kEnd) return true;
    if (whole.next() != expected) return false;
  }
}

namespace {

std::vector<char32_t> decomposed(std::string_view utf8) {
  std::vector<char32_t> scalars;
  CanonicalDecomposition stream(utf8);
  for (char32_t s = stream.next(); s != CanonicalDecomposition::kEnd; s = stream.next()) {
    scalars.push_back(s);
  }
  return scalars;
}

}  // namespace

bool hasCanonicalSuffix(std::string_view utf8, std::string_view suffix) {
  const std::vector<char32_t> whole = decomposed(utf8);
  const std::vector<char32_t> end = decomposed(suffix);
  return end.size() <= whole.size() && std::equal(end.rbegin(), end.rend(), whole.rbegin());
}

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

}  // namespace

std::uint64_t hashBytes(std::string_view bytes) {
  std::uint64_t hash = kFnvOffset;
  for (const char byte : bytes) {
    hash = (hash ^ static_cast<unsigned char>(byte)) * kFnvPrime;
  }
  return hash;
}

std::uint64_t hashCanonically(std::string_view utf8) {
  std::uint64_t hash = kFnvOffset;
  std::string encoded;
  CanonicalDecomposition stream(utf8);
  for (char32_t s = stream.next(); s != CanonicalDecomposition::kEnd; s = stream.next()) {
    encoded.clear();
    appendUTF8(encoded, s);
    for (const char byte : encoded) hash = (hash ^ static_cast<unsigned char>(byte)) * kFnvPrime;
  }
  return hash;
}

std::string lowercasedScalars(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t length;
  for (std::size_t i = 0; i < utf8.size(); i += length) {
    const char32_t scalar = decodeScalar(utf8, i, length);
    appendUTF8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(scalar))));
  }
  return out;
}

}  // namespace text::unicode_internal

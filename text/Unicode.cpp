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

using Part = CanonicalDecomposition::Part;

// What decomposing a scalar needs to know of it: one property lookup, none below U+00C0 (where
// nothing decomposes or combines).
struct ScalarTraits {
  const utf8proc_property_t* property = nullptr;
  bool decomposes = false;
  std::uint8_t combiningClass = 0;

  bool isPlainStarter() const { return !decomposes && combiningClass == 0; }
};

ScalarTraits traitsOf(char32_t scalar) {
  if (scalar < 0xC0) return {};
  const utf8proc_property_t* property =
      utf8proc_get_property(static_cast<utf8proc_int32_t>(scalar));
  const bool hangulSyllable = scalar >= 0xAC00 && scalar <= 0xD7A3;  // decomposed by rule
  const bool canonical = property->decomp_seqindex != UINT16_MAX && property->decomp_type == 0;
  return {property, canonical || hangulSyllable,
          static_cast<std::uint8_t>(property->combining_class)};
}

// Writes the full canonical decomposition of one scalar; returns its length.
std::size_t decompose(char32_t scalar, const ScalarTraits& traits, Part* out) {
  if (!traits.decomposes) {
    out[0] = {scalar, traits.combiningClass};
    return 1;
  }
  utf8proc_int32_t buffer[CanonicalDecomposition::kLongestDecomposition];
  int boundClassUnused = 0;
  const utf8proc_ssize_t length = utf8proc_decompose_char(
      static_cast<utf8proc_int32_t>(scalar), buffer, CanonicalDecomposition::kLongestDecomposition,
      UTF8PROC_DECOMPOSE, &boundClassUnused);
  if (length <= 0 || length > static_cast<utf8proc_ssize_t>(std::size(buffer))) {
    out[0] = {scalar, traits.combiningClass};
    return 1;
  }
  for (utf8proc_ssize_t i = 0; i < length; ++i) {
    const auto part = static_cast<char32_t>(buffer[i]);
    out[i] = {part, traitsOf(part).combiningClass};
  }
  return static_cast<std::size_t>(length);
}

}  // namespace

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
    const char32_t scalar = decodeScalar(utf8_, offset_, length);
    offset_ += length;
    if (nextIsPlainStarter_) {
      push({scalar, 0});
    } else {
      Part decomposition[kLongestDecomposition];
      const std::size_t n = decompose(scalar, traitsOf(scalar), decomposition);
      for (std::size_t i = 0; i < n; ++i) push(decomposition[i]);
    }
  }
  // Take in the marks that follow, up to the next starter. A plain starter is left where it is
  // (and known to be plain); one that decomposes is read ahead.
  nextIsPlainStarter_ = false;
  segmentStart_ = kUnknown;
  while (offset_ < utf8_.size()) {
    const std::size_t start = offset_;
    if (static_cast<unsigned char>(utf8_[start]) < 0x80) {
      segmentStart_ = start;
      nextIsPlainStarter_ = true;
      break;
    }
    const char32_t scalar = decodeScalar(utf8_, start, length);
    const ScalarTraits traits = traitsOf(scalar);
    if (traits.isPlainStarter()) {
      segmentStart_ = start;
      nextIsPlainStarter_ = true;
      break;
    }
    offset_ += length;
    const std::size_t n = decompose(scalar, traits, pending_.data());
    if (pending_[0].combiningClass == 0) {
      pendingSize_ = n;
      segmentStart_ = start;
      break;
    }
    for (std::size_t i = 0; i < n; ++i) push(pending_[i]);
  }
  // Canonical order: a stable sort of each run of marks by combining class.
  for (std::size_t i = 1; i < segmentSize_; ++i) {
    const Part part = segmentAt(i);
    if (part.combiningClass == 0 || part.combiningClass >= segmentAt(i - 1).combiningClass) {
      continue;
    }
    std::size_t j = i;
    while (j > 0 && segmentAt(j - 1).combiningClass > part.combiningClass) {
      segmentAt(j) = segmentAt(j - 1);
      --j;
    }
    segmentAt(j) = part;
  }
  return true;
}

void CanonicalDecomposition::restartAt(std::size_t offset) {
  offset_ = offset;
  segmentStart_ = offset;
  nextIsPlainStarter_ = true;
  pendingSize_ = 0;
  segmentSize_ = 0;
  position_ = 0;
}

namespace {

// Whether the scalar at the offset is a starter that stays as it is, so that a segment begins
// there. (A scalar that decomposes may begin a segment too; passing it over costs only a shorter
// skip.)
bool isPlainStarter(std::string_view utf8, std::size_t offset) {
  if (offset == utf8.size()) return true;
  std::size_t length;
  return traitsOf(decodeScalar(utf8, offset, length)).isPlainStarter();
}

// The length of the longest run of bytes that x and y begin with, eight at a time.
std::size_t sharedLength(std::string_view x, std::string_view y) {
  const std::size_t limit = std::min(x.size(), y.size());
  std::size_t shared = 0;
  for (; shared + 8 <= limit; shared += 8) {
    std::uint64_t wordX, wordY;
    std::memcpy(&wordX, x.data() + shared, 8);
    std::memcpy(&wordY, y.data() + shared, 8);
    if (wordX != wordY) break;
  }
  while (shared < limit && x[shared] == y[shared]) ++shared;
  return shared;
}

}  // namespace

void CanonicalDecomposition::skipSharedBytes(CanonicalDecomposition& a, CanonicalDecomposition& b) {
  const std::size_t startA = a.nextSegmentStart(), startB = b.nextSegmentStart();
  if (startA == kUnknown || startB == kUnknown) return;
  const std::string_view x = a.utf8_.substr(startA), y = b.utf8_.substr(startB);
  const std::size_t shared = sharedLength(x, y);
  // Back off to the last scalar boundary of the run where both texts open a segment; a few
  // scalars at most, then give up.
  std::size_t cut = shared;
  const auto startsScalar = [](std::string_view utf8, std::size_t i) {
    return i == utf8.size() || !isContinuationByte(static_cast<unsigned char>(utf8[i]));
  };
  for (int tries = 0; cut > 0 && tries < 4; ++tries) {
    while (cut > 0 && !(startsScalar(x, cut) && startsScalar(y, cut))) --cut;
    if (cut == 0) return;
    if (isPlainStarter(x, cut) && isPlainStarter(y, cut)) {
      a.restartAt(startA + cut);
      b.restartAt(startB + cut);
      return;
    }
    --cut;
  }
}

bool isCanonicallyDecomposed(std::string_view utf8) {
  std::uint8_t previousClass = 0;
  std::size_t length;
  for (std::size_t i = 0; i < utf8.size(); i += length) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      length = 1;
      previousClass = 0;
      continue;
    }
    const ScalarTraits traits = traitsOf(decodeScalar(utf8, i, length));
    if (traits.decomposes) return false;
    if (traits.combiningClass != 0 && traits.combiningClass < previousClass) return false;
    previousClass = traits.combiningClass;
  }
  return true;
}

int compareCanonically(CanonicalInput a, CanonicalInput b) {
  CanonicalDecomposition left(a.utf8, a.decomposed), right(b.utf8, b.decomposed);
  for (;;) {
    CanonicalDecomposition::skipSharedBytes(left, right);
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

bool hasCanonicalPrefix(CanonicalInput text, CanonicalInput prefix) {
  CanonicalDecomposition whole(text.utf8, text.decomposed), start(prefix.utf8, prefix.decomposed);
  for (;;) {
    CanonicalDecomposition::skipSharedBytes(whole, start);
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

std::uint64_t hashCanonically(CanonicalInput text) {
  if (text.decomposed) return hashBytes(text.utf8);
  std::uint64_t hash = kFnvOffset;
  std::string encoded;
  encoded.reserve(8);
  CanonicalDecomposition stream(text.utf8);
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

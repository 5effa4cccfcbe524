#include "text/Unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

namespace text::unicode_internal {

std::size_t encodeUTF8(char32_t scalar, char* out) {
  if (scalar < 0x80) {
    out[0] = static_cast<char>(scalar);
    return 1;
  }
  if (scalar < 0x800) {
    out[0] = static_cast<char>(0xC0 | (scalar >> 6));
    out[1] = static_cast<char>(0x80 | (scalar & 0x3F));
    return 2;
  }
  if (scalar < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (scalar >> 12));
    out[1] = static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (scalar & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (scalar >> 18));
  out[1] = static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (scalar & 0x3F));
  return 4;
}

void appendUTF8(std::string& out, char32_t scalar) {
  char bytes[4];
  out.append(bytes, encodeUTF8(scalar, bytes));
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

unsigned breakClassAt(std::string_view utf8, std::size_t offset) {
  std::size_t length;
  return breakClassOf(propertiesOf(decodeScalar(utf8, offset, length)));
}

// One step of the break state machine: the next state, and in kBoundaryBefore whether a boundary
// comes before the scalar.
std::uint8_t transition(unsigned state, unsigned breakClass) {
  return tables::kBreakTransitions[state][breakClass];
}

// The run of regional indicators around the one at `offset`: from the text's flag run when that
// covers it, else found by scanning (and then kept there).
FlagRun flagRunAround(std::string_view utf8, std::size_t offset, KnownFlagRun* known) {
  if (known != nullptr) {
    const FlagRun run = known->get();
    if (run.start <= offset && offset < run.end && run.end <= utf8.size()) return run;
  }
  const auto isFlagAt = [&](std::size_t i) {
    return breakClassAt(utf8, i) == tables::kRegionalIndicatorClass;
  };
  FlagRun run{offset, offset + 4};
  while (run.start >= 4 && !isContinuationByte(static_cast<unsigned char>(utf8[run.start - 4])) &&
         isFlagAt(run.start - 4)) {
    run.start -= 4;
  }
  while (run.end < utf8.size() && isFlagAt(run.end)) run.end += 4;
  if (known != nullptr) known->set(run);
  return run;
}

// Looks back from `offset` (0 < offset, a scalar boundary) to find out `answer` of the break
// state there, as a walk from the start of the text has it. Most scalars fix the state by their
// class alone; for the others (marks, joiners, regional indicators) the look back goes on,
// composing the steps it passes, until the answer no longer depends on what came before. A run
// of regional indicators is settled by counting from its start.
template <class Answer>
auto answerAt(std::string_view utf8, std::size_t offset, KnownFlagRun* flags, Answer answer) {
  // stateFrom[s]: the state at `offset` when the state before the scalars passed so far is s.
  std::array<std::uint8_t, tables::kBreakClasses> stateFrom;
  bool passedAny = false;
  for (std::size_t end = offset;;) {
    const std::size_t start = previousScalarStart(utf8, end);
    const unsigned breakClass = breakClassAt(utf8, start);
    unsigned after = tables::kStateAfterClass[breakClass];
    if (start == 0) after = breakClass;  // a walk starts in the class of its first scalar
    if (after == 0 && breakClass == tables::kRegionalIndicatorClass) {
      const FlagRun run = flagRunAround(utf8, start, flags);
      after = ((start - run.start) / 4) % 2 == 0 ? tables::kStateAfterOddRegionalIndicator
                                                 : tables::kStateAfterEvenRegionalIndicator;
    }
    if (after != 0) return answer(passedAny ? stateFrom[after] : after);
    for (unsigned s = 1; s < tables::kBreakClasses; ++s) {
      const unsigned next = transition(s, breakClass) & tables::kStateMask;
      stateFrom[s] = passedAny ? stateFrom[next] : static_cast<std::uint8_t>(next);
    }
    passedAny = true;
    const auto first = answer(stateFrom[1]);
    bool settled = true;
    for (unsigned s = 2; s < tables::kBreakClasses && settled; ++s) {
      settled = answer(stateFrom[s]) == first;
    }
    if (settled) return first;
    end = start;
  }
}

// Whether there is a boundary before the scalar at `offset` (0 < offset < size).
bool isBoundaryBefore(std::string_view utf8, std::size_t offset, KnownFlagRun* flags) {
  const unsigned breakClass = breakClassAt(utf8, offset);
  const std::uint8_t decided = tables::kBoundaryBeforeClass[breakClass];
  if (decided != 2) return decided == 1;
  return answerAt(utf8, offset, flags, [&](unsigned state) {
    return (transition(state, breakClass) & tables::kBoundaryBefore) != 0;
  });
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
  unsigned state = breakClassOf(propertiesOf(decodeScalar(utf8, offset, length)));
  for (std::size_t i = offset + length; i < size; i += length) {
    const std::uint8_t step =
        transition(state, breakClassOf(propertiesOf(decodeScalar(utf8, i, length))));
    if (step & tables::kBoundaryBefore) return i;
    state = step & tables::kStateMask;
  }
  return size;
}

std::size_t previousCharacterBoundary(std::string_view utf8, std::size_t offset,
                                      KnownFlagRun* flags) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  // An ASCII scalar after another is a character of its own, but for CR LF.
  if (byte(offset - 1) < 0x80) {
    if (offset == 1) return 0;
    if (byte(offset - 2) < 0x80) {
      return byte(offset - 2) == '\r' && byte(offset - 1) == '\n' ? offset - 2 : offset - 1;
    }
  }
  std::size_t start = previousScalarStart(utf8, offset);
  while (start > 0 && !isBoundaryBefore(utf8, start, flags)) {
    start = previousScalarStart(utf8, start);
  }
  return start;
}

bool isCharacterBoundary(std::string_view utf8, std::size_t offset, KnownFlagRun* flags) {
  if (offset == 0 || offset == utf8.size()) return true;
  if (isContinuationByte(static_cast<unsigned char>(utf8[offset]))) return false;
  return isBoundaryBefore(utf8, offset, flags);
}

std::int64_t characterCount(std::string_view utf8) {
  const std::size_t size = utf8.size();
  if (size == 0) return 0;
  std::size_t length;
  unsigned state = breakClassOf(propertiesOf(decodeScalar(utf8, 0, length)));
  std::int64_t count = 1;
  for (std::size_t i = length; i < size; i += length) {
    const std::uint8_t step =
        transition(state, breakClassOf(propertiesOf(decodeScalar(utf8, i, length))));
    count += step >> 7;
    state = step & tables::kStateMask;
  }
  return count;
}

namespace {

using Part = CanonicalDecomposition::Part;

// The properties of a scalar for decomposing it; ASCII needs no table read.
std::uint32_t decompositionPropertiesOf(char32_t scalar) {
  return scalar < 0x80 ? 0 : propertiesOf(scalar);
}

// Writes the full canonical decomposition of one scalar; returns its length.
std::size_t decompose(char32_t scalar, std::uint32_t properties, Part* out) {
  if (!(properties & tables::kDecomposes)) {
    out[0] = {scalar, combiningClassOf(properties)};
    return 1;
  }
  const std::size_t length =
      (properties >> tables::kDecompositionLengthShift) & tables::kDecompositionLengthMask;
  if (length == 0) {
    // A Hangul syllable: a leading consonant, a vowel and maybe a trailing consonant, by rule.
    constexpr char32_t kBase = 0xAC00, kLeading = 0x1100, kVowel = 0x1161, kTrailing = 0x11A7;
    constexpr char32_t kVowels = 21, kTrailings = 28;
    const char32_t index = scalar - kBase;
    out[0] = {kLeading + index / (kVowels * kTrailings), 0};
    out[1] = {kVowel + (index % (kVowels * kTrailings)) / kTrailings, 0};
    if (index % kTrailings == 0) return 2;
    out[2] = {kTrailing + index % kTrailings, 0};
    return 3;
  }
  const std::uint32_t* parts =
      tables::kDecompositions + (properties >> tables::kDecompositionOffsetShift);
  for (std::size_t i = 0; i < length; ++i) {
    out[i] = {parts[i] & 0x1FFFFF, static_cast<std::uint8_t>(parts[i] >> 24)};
  }
  return length;
}

// Whether a scalar with these properties opens a segment of the decomposition: its decomposition
// begins with a starter (as a Hangul syllable's always does).
bool opensSegment(std::uint32_t properties) {
  if (!(properties & tables::kDecomposes)) return combiningClassOf(properties) == 0;
  const std::size_t length =
      (properties >> tables::kDecompositionLengthShift) & tables::kDecompositionLengthMask;
  return length == 0 ||
         (tables::kDecompositions[properties >> tables::kDecompositionOffsetShift] >> 24) == 0;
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
      const std::size_t n = decompose(scalar, decompositionPropertiesOf(scalar), decomposition);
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
    const std::uint32_t properties = propertiesOf(scalar);
    if (isPlainStarter(properties)) {
      segmentStart_ = start;
      nextIsPlainStarter_ = true;
      break;
    }
    offset_ += length;
    const std::size_t n = decompose(scalar, properties, pending_.data());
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

void CanonicalDecomposition::restartAt(std::size_t offset, bool plain) {
  offset_ = offset;
  segmentStart_ = offset;
  nextIsPlainStarter_ = plain;
  pendingSize_ = 0;
  segmentSize_ = 0;
  position_ = 0;
}

namespace {

// The length of the longest run of bytes that x and y begin with, eight at a time.
std::size_t sharedLength(std::string_view x, std::string_view y) {
  const std::size_t limit = std::min(x.size(), y.size());
  std::size_t shared = 0;
  for (; shared + 8 <= limit; shared += 8) {
    std::uint64_t wordX, wordY;
    std::memcpy(&wordX, x.data() + shared, 8);
    std::memcpy(&wordY, y.data() + shared, 8);
    if (wordX != wordY) {
      shared += static_cast<std::size_t>(__builtin_ctzll(wordX ^ wordY)) / 8;
      return shared;
    }
  }
  while (shared < limit && x[shared] == y[shared]) ++shared;
  return shared;
}

}  // namespace

namespace {

bool startsScalar(std::string_view utf8, std::size_t i) {
  return i == utf8.size() || !isContinuationByte(static_cast<unsigned char>(utf8[i]));
}

// What the skip needs to know of the scalar at an offset (or of the end): whether it opens a
// segment, whether it is its own decomposition, and its properties.
struct ScalarAt {
  char32_t scalar = 0;
  std::size_t length = 0;  // 0 at the end
  std::uint32_t properties = 0;
  bool opens = true;
  bool plain = true;
};

inline ScalarAt scalarAt(std::string_view utf8, std::size_t offset) {
  ScalarAt at;
  if (offset == utf8.size()) return at;
  at.scalar = decodeScalar(utf8, offset, at.length);
  if (at.scalar < 0x80) return at;
  at.properties = propertiesOf(at.scalar);
  at.opens = opensSegment(at.properties);
  at.plain = isPlainStarter(at.properties);
  return at;
}

// The length of the UTF-8 spelling of the scalar's canonical decomposition when `other` goes on
// with exactly those bytes, else 0.
std::size_t spelledOutLength(const ScalarAt& one, std::string_view other, std::size_t offset) {
  if (!(one.properties & tables::kDecomposes)) return 0;
  const std::size_t parts =
      (one.properties >> tables::kDecompositionLengthShift) & tables::kDecompositionLengthMask;
  std::string_view spelledOut;
  char hangul[4 * CanonicalDecomposition::kLongestDecomposition];
  if (parts == 0) {
    Part letters[CanonicalDecomposition::kLongestDecomposition] = {};
    const std::size_t n = decompose(one.scalar, one.properties, letters);
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) length += encodeUTF8(letters[i].scalar, hangul + length);
    spelledOut = {hangul, length};
  } else {
    const std::size_t first = one.properties >> tables::kDecompositionOffsetShift;
    const std::size_t begin = tables::kDecompositionsInUTF8Offsets[first];
    const std::size_t end = tables::kDecompositionsInUTF8Offsets[first + parts];
    spelledOut = {reinterpret_cast<const char*>(tables::kDecompositionsInUTF8) + begin,
                  end - begin};
  }
  return other.substr(offset).starts_with(spelledOut) ? spelledOut.size() : 0;
}

// A place in each of two texts where both open a segment and what lies before decomposes alike;
// `plain` tells whether the scalar there is its own decomposition.
struct SkipPoint {
  std::size_t x = 0, y = 0;
  bool plainX = true, plainY = true;
};

// Moves the point as far as the two texts decompose alike without decomposing them: over runs of
// bytes that they share, and over a scalar in one that decomposes against its decomposition
// spelled out in the other (a composed and a decomposed copy of one text), each time up to where
// both open a segment. Every byte is scanned once, but for the few of the segment it stops in,
// which the streams decompose next. Whether it moved.
bool skipAlike(std::string_view x, std::string_view y, SkipPoint& at) {
  bool moved = false;
  std::size_t i = at.x, j = at.y;
  for (;;) {
    const std::size_t shared = sharedLength(x.substr(i), y.substr(j));
    // Back to the start of the scalar that holds the first difference; before it both texts have
    // the same bytes, so the same scalar boundaries.
    std::size_t back = 0;
    while (!startsScalar(x, i + shared - back) || !startsScalar(y, j + shared - back)) ++back;
    i += shared - back;
    j += shared - back;
    const ScalarAt inX = scalarAt(x, i), inY = scalarAt(y, j);
    if (!inX.opens || !inY.opens) {
      // Inside a segment: back off to where it opens, if that lies past the point.
      while (i > at.x) {
        const std::size_t previous = previousScalarStart(x, i);
        j -= i - previous;
        i = previous;
        const ScalarAt opening = scalarAt(x, i);
        if (opening.opens) {
          at = {i, j, opening.plain, opening.plain};
          return true;
        }
      }
      return moved;
    }
    moved = moved || i != at.x || j != at.y;
    at = {i, j, inX.plain, inY.plain};
    if (inX.length == 0 || inY.length == 0) return moved;
    std::size_t nextX = i + inX.length, nextY = j;
    if (const std::size_t spelled = spelledOutLength(inX, y, j)) {
      nextY += spelled;
    } else if (const std::size_t spelledInX = spelledOutLength(inY, x, i)) {
      nextX = i + spelledInX;
      nextY = j + inY.length;
    } else {
      return moved;
    }
    // A segment must open after both (the same scalar, mostly: one look serves).
    const ScalarAt afterX = scalarAt(x, nextX);
    if (!afterX.opens) return moved;
    if (afterX.length == 0 || y.substr(nextY, afterX.length) != x.substr(nextX, afterX.length)) {
      if (!scalarAt(y, nextY).opens) return moved;
    }
    i = nextX;
    j = nextY;
  }
}

}  // namespace

void CanonicalDecomposition::skipSharedBytes(CanonicalDecomposition& a, CanonicalDecomposition& b) {
  const std::size_t startA = a.nextSegmentStart(), startB = b.nextSegmentStart();
  if (startA == kUnknown || startB == kUnknown) return;
  SkipPoint at;
  if (!skipAlike(a.utf8_.substr(startA), b.utf8_.substr(startB), at)) return;
  a.restartAt(startA + at.x, at.plainX);
  b.restartAt(startB + at.y, at.plainY);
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
    const std::uint32_t properties = propertiesOf(decodeScalar(utf8, i, length));
    if (properties & tables::kDecomposes) return false;
    const std::uint8_t combiningClass = combiningClassOf(properties);
    if (combiningClass != 0 && combiningClass < previousClass) return false;
    previousClass = combiningClass;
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

// The canonical decomposition of one segment of a text, read from its end.
class SegmentFromTheEnd {
 public:
  // Reads the segment that ends at `end` (> 0) of valid UTF-8; returns where it begins.
  std::size_t read(std::string_view utf8, std::size_t end) {
    std::size_t start = end;
    do {
      start = previousScalarStart(utf8, start);
    } while (start > 0 && !scalarAt(utf8, start).opens);
    size_ = 0;
    spill_.clear();
    CanonicalDecomposition stream(utf8.substr(start, end - start));
    for (char32_t s = stream.next(); s != CanonicalDecomposition::kEnd; s = stream.next()) {
      if (size_ < inline_.size()) {
        inline_[size_] = s;
      } else {
        spill_.push_back(s);  // only for a character of more than 32 scalars
      }
      ++size_;
    }
    return start;
  }
  // The scalars left, last first.
  bool empty() const { return size_ == 0; }
  char32_t takeLast() {
    --size_;
    return size_ < inline_.size() ? inline_[size_] : spill_[size_ - inline_.size()];
  }

 private:
  std::array<char32_t, 72> inline_;
  std::vector<char32_t> spill_;
  std::size_t size_ = 0;
};

}  // namespace

bool hasCanonicalSuffix(std::string_view utf8, std::string_view suffix) {
  // The same bytes at the end, from a scalar that opens a segment: the decomposition of the
  // suffix then ends the whole one.
  if (utf8.ends_with(suffix) && scalarAt(suffix, 0).opens) return true;
  // Else segment by segment from the ends.
  SegmentFromTheEnd whole, end;
  std::size_t wholeStart = utf8.size(), endStart = suffix.size();
  for (;;) {
    if (end.empty()) {
      if (endStart == 0) return true;
      endStart = end.read(suffix, endStart);
      continue;
    }
    if (whole.empty()) {
      if (wholeStart == 0) return false;
      wholeStart = whole.read(utf8, wholeStart);
      continue;
    }
    if (whole.takeLast() != end.takeLast()) return false;
  }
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

/*
 * Carries out the operations of texts and their views over UTF-8 bytes, with decoding,
 * segmentation and canonical comparison done by the ui functions. Bytes are validated or repaired
 * where they enter; pieces cut later are wrapped through the Trusted constructors without another
 * validation, so the boundary checks before each cut are what keep a text valid. A view checks the
 * position it is given, then passes it to an iterator or a boundary search, which may still trap
 * at either end. The ASCII flag selects byte-wise shortcuts, so it may be true only when no byte
 * is 0x80 or above.
 */
#include "text/Text.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "text/Unicode.h"

namespace text {

namespace ui = unicode_internal;

namespace {

[[noreturn]] void outOfBounds() { fatalError("Text index is out of bounds"); }
[[noreturn]] void notABoundary() {
  fatalError("Text index is not a boundary of the view it is used with");
}

// Testing upper against the size is enough: lower is no greater by then, so it is in range too.
// Whether either position is a boundary is left to the caller.
void checkRange(TextIndex lower, TextIndex upper, std::size_t size) {
  if (upper < lower) fatalError("Can't form Range with upperBound < lowerBound");
  if (upper.offset > size) outOfBounds();
}

// The end counts as a start, and testing for it first keeps the read inside the bytes. Callers
// must already have refused offsets beyond the end.
bool startsScalar(std::string_view utf8, std::size_t offset) {
  return offset == utf8.size() || !ui::isContinuationByte(static_cast<unsigned char>(utf8[offset]));
}

// Traps unless i is a position of the scalar view: the start of a scalar, or the end.
void checkScalarBoundary(std::string_view utf8, TextIndex i) {
  // The bounds test has to come first, since startsScalar reads the byte at the offset.
  if (i.offset > utf8.size()) outOfBounds();
  if (i.secondUnit || !startsScalar(utf8, i.offset)) notABoundary();
}

// Traps unless i is a position of the UTF-16 view: a scalar's first unit, the second unit of one
// above U+FFFF, or the end.
void checkUnitBoundary(std::string_view utf8, TextIndex i) {
  if (i.offset > utf8.size()) outOfBounds();
  if (!startsScalar(utf8, i.offset)) notABoundary();
  // Only a lead byte of 0xF0 or more begins a four-byte scalar, the kind that has a second unit. A
  // second unit at "é" (C3 A9) therefore traps, and so does one at the end, where there is no byte
  // to read.
  if (i.secondUnit &&
      (i.offset == utf8.size() || static_cast<unsigned char>(utf8[i.offset]) < 0xF0)) {
    notABoundary();
  }
}

bool isAllASCII(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Valid UTF-8 has exactly one byte per scalar that is not a continuation byte: "aé" is 61 C3 A9
// and counts 2.
std::int64_t scalarCount(std::string_view utf8) {
  return std::count_if(utf8.begin(), utf8.end(), [](char byte) {
    return !ui::isContinuationByte(static_cast<unsigned char>(byte));
  });
}

}  // namespace

// --- UnicodeScalar ---------------------------------------------------------------------------

std::optional<UnicodeScalar> UnicodeScalar::fromValue(std::int64_t value) {
  // The test is made on the full 64-bit value, before narrowing: 0x100000041 would otherwise be
  // cut down to 0x41 and pass as "A".
  if (!ui::isValidScalar(value)) return std::nullopt;
  return UnicodeScalar(static_cast<char32_t>(value));
}

std::optional<UnicodeScalar> UnicodeScalar::fromText(const Text& text) {
  const std::string_view utf8 = text.utf8();
  if (utf8.empty()) return std::nullopt;
  std::size_t length;
  const char32_t scalar = ui::decodeScalar(utf8, 0, length);
  // The first scalar must take up all the bytes; anything left over means there are more scalars.
  if (length != utf8.size()) return std::nullopt;
  return UnicodeScalar(scalar);
}

// --- Text ------------------------------------------------------------------------------------

Text::Text(std::string_view utf8) : bytes_(utf8) {
  if (!ui::isValidUTF8(bytes_, ascii_)) fatalError("a text was given bytes that are not UTF-8");
}

// The argument's buffer is taken over rather than copied, so the check has to look at bytes_, not
// at the moved-from parameter.
Text::Text(std::string&& utf8) : bytes_(std::move(utf8)) {
  if (!ui::isValidUTF8(bytes_, ascii_)) fatalError("a text was given bytes that are not UTF-8");
}

Text::Text(UnicodeScalar scalar) : ascii_(scalar.value() < 0x80) {
  ui::appendUTF8(bytes_, scalar.value());
}

Text Text::repairingUTF8(std::string_view bytes) {
  bool ascii;
  if (ui::isValidUTF8(bytes, ascii)) return Text(Trusted{}, bytes, ascii);
  // The flag is false because repairing puts in U+FFFD, which is not ASCII.
  return Text(Trusted{}, ui::repairedUTF8(bytes), false);
}

std::optional<Text> Text::validatingUTF8(std::string_view bytes) {
  bool ascii;
  if (!ui::isValidUTF8(bytes, ascii)) return std::nullopt;
  return Text(Trusted{}, bytes, ascii);
}

std::optional<Text> Text::fromUTF16(std::u16string_view units) {
  std::string utf8;
  bool ascii = true;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t scalar = units[i];
    if (scalar >= 0xD800 && scalar <= 0xDBFF) {
      // A high surrogate needs a low one right after it. The test for the last unit comes first,
      // so that units[i + 1] is never read past the end.
      if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
        return std::nullopt;
      }
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      // The ++i consumes the low unit, so any low surrogate that the loop itself arrives at is
      // unpaired.
      scalar = 0x10000 + ((scalar - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (scalar >= 0xDC00 && scalar <= 0xDFFF) {
      return std::nullopt;
    }
    ascii = ascii && scalar < 0x80;
    ui::appendUTF8(utf8, scalar);
  }
  return Text(Trusted{}, utf8, ascii);
}

Text Text::between(std::string_view utf8, bool ascii, TextIndex lower, TextIndex upper) {
  checkRange(lower, upper, utf8.size());
  const std::string_view bytes = utf8.substr(lower.offset, upper.offset - lower.offset);
  // A piece of an ASCII text is ASCII without a look. A piece of any other text is scanned,
  // because it may be ASCII on its own: "a" cut from "aé" gets the flag back.
  return Text(Trusted{}, bytes, ascii || isAllASCII(bytes));
}

Text& Text::operator+=(const Text& other) {
  bytes_ += other.bytes_;
  ascii_ = ascii_ && other.ascii_;
  // Two decomposed texts need not join into a decomposed one. "a" U+0301 and U+0323 each are, but
  // the decomposition of the whole puts U+0323 before U+0301.
  decomposed_.set(Decomposed::unknown);
  // Regional indicators at the start of the added text can lengthen a run that ended the old one,
  // so the kept offsets may no longer hold.
  flags_.set({});
  return *this;
}

// An ASCII text answers without storing anything, so knownDecomposed stays false for it; that is
// why callers test ascii_ separately.
bool Text::isDecomposed() const {
  if (ascii_) return true;
  Decomposed decomposed = decomposed_.get();
  if (decomposed == Decomposed::unknown) {
    decomposed = ui::isCanonicallyDecomposed(bytes_) ? Decomposed::yes : Decomposed::no;
    decomposed_.set(decomposed);
  }
  return decomposed == Decomposed::yes;
}

Text& Text::append(const Character& character) { return *this += character.text_; }

bool Text::hasPrefix(const Text& prefix) const {
  if (prefix.isEmpty()) return true;
  const std::string_view bytes = bytes_;
  if (ascii_ && prefix.ascii_) return bytes.starts_with(prefix.bytes_);
  // The same bytes followed by an ASCII scalar (a starter that never decomposes) or by nothing:
  // the decomposition of the prefix is then a prefix of the whole decomposition.
  if (bytes.starts_with(prefix.bytes_) &&
      (bytes.size() == prefix.bytes_.size() ||
       static_cast<unsigned char>(bytes[prefix.bytes_.size()]) < 0x80)) {
    return true;
  }
  // This is reached when the bytes differ, or when a non-ASCII scalar follows them that may
  // reorder with the prefix's last marks: "a" U+0301 U+0323 decomposes to "a" U+0323 U+0301, which
  // does not begin with "a" U+0301.
  return ui::hasCanonicalPrefix({bytes_, knownDecomposed()},
                                {prefix.bytes_, prefix.knownDecomposed()});
}

bool Text::hasSuffix(const Text& suffix) const {
  if (suffix.isEmpty()) return true;
  // Both texts must be ASCII for bytes to decide. With one flag alone they could mislead: U+212A
  // decomposes to "K", so a text ending in it has the ASCII suffix "K".
  if (ascii_ && suffix.ascii_) return std::string_view(bytes_).ends_with(suffix.bytes_);
  return ui::hasCanonicalSuffix(bytes_, suffix.bytes_);
}

Text Text::lowercased() const {
  if (!ascii_) {
    // Some scalars lower-case to ASCII (U+212A KELVIN SIGN to "k"): the result decides.
    const std::string lower = ui::lowercasedScalars(bytes_);
    return Text(Trusted{}, lower, isAllASCII(lower));
  }
  std::string lower = bytes_;
  for (char& byte : lower) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte + ('a' - 'A'));
  }
  return Text(Trusted{}, lower, true);
}

// Equal texts can take different branches: "K" is hashed by its bytes and U+212A by its
// decomposition. The two functions must therefore agree on ASCII bytes, or a table would miss
// equal keys. For a non-ASCII text this also stores the decomposed state, which later comparisons
// can use.
std::uint64_t Text::hashValue() const {
  return ascii_ ? ui::hashBytes(bytes_) : ui::hashCanonically({bytes_, isDecomposed()});
}

// Comparing does not first find out whether the texts are their own decompositions (that takes a
// pass over each): the streams skip what the texts share and decompose only where they differ.
bool operator==(const Text& a, const Text& b) {
  // Identical bytes mean equal texts whatever the flags say, so this settles the commonest match
  // before any decomposing.
  if (a.bytes_ == b.bytes_) return true;
  // Two texts that are their own decompositions are equal only byte for byte.
  if ((a.ascii_ && b.ascii_) || Text::bothKnownDecomposed(a, b)) return false;
  return ui::compareCanonically({a.bytes_, a.knownDecomposed()}, {b.bytes_, b.knownDecomposed()}) ==
         0;
}

std::weak_ordering operator<=>(const Text& a, const Text& b) {
  // Bytes of UTF-8 order as their scalars do.
  const int order = (a.ascii_ && b.ascii_) || Text::bothKnownDecomposed(a, b)
                        ? a.bytes_.compare(b.bytes_)
                        : ui::compareCanonically({a.bytes_, a.knownDecomposed()},
                                                 {b.bytes_, b.knownDecomposed()});
  // The ordering is weak because texts that compare equivalent may still hold different bytes.
  return order < 0 ? std::weak_ordering::less
                   : (order > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.utf8(); }
std::ostream& operator<<(std::ostream& out, const Character& character) {
  return out << character.utf8();
}

// --- Character -------------------------------------------------------------------------------

Character::Character(const Text& text) : text_(text) {
  // The first boundary after the start must be the end: "e" U+0301 has it at 3 of 3 bytes and
  // passes, while "ab" has it at 1 of 2 and traps. The empty text is refused before the search.
  if (text.isEmpty() || ui::nextCharacterBoundary(text.utf8(), 0) != text.utf8().size()) {
    fatalError("can't form a Character from a text that is not exactly one character");
  }
}

// --- CharacterView ---------------------------------------------------------------------------

CharacterView::Iterator::Iterator(std::string_view utf8, std::size_t start,
                                  unicode_internal::KnownFlagRun* flags)
    : utf8_(utf8),
      start_(start),
      end_(start < utf8.size() ? ui::nextCharacterBoundary(utf8, start) : start),
      flags_(flags) {}

// The bytes from start_ to end_ are one whole character by construction, so neither the text nor
// the character is checked again.
Character CharacterView::Iterator::operator*() const {
  if (start_ >= utf8_.size()) outOfBounds();
  const std::string_view bytes = utf8_.substr(start_, end_ - start_);
  return Character(Character::Trusted{}, Text(Text::Trusted{}, bytes, isAllASCII(bytes)));
}

CharacterView::Iterator& CharacterView::Iterator::operator++() {
  if (start_ >= utf8_.size()) outOfBounds();
  // The old end is the next start, so each step needs just one boundary search. At the end of the
  // text both offsets are equal.
  start_ = end_;
  end_ = start_ < utf8_.size() ? ui::nextCharacterBoundary(utf8_, start_) : start_;
  return *this;
}

CharacterView::Iterator CharacterView::Iterator::operator++(int) {
  Iterator before = *this;
  ++*this;
  return before;
}

CharacterView::Iterator& CharacterView::Iterator::operator--() {
  if (start_ == 0) outOfBounds();
  // The character before ends where this one starts, so only its start has to be searched for.
  end_ = start_;
  start_ = ui::previousCharacterBoundary(utf8_, start_, flags_);
  return *this;
}

CharacterView::Iterator CharacterView::Iterator::operator--(int) {
  Iterator before = *this;
  --*this;
  return before;
}

void CharacterView::checkBoundary(TextIndex i) const {
  if (i.offset > utf8_.size()) outOfBounds();
  if (i.secondUnit) notABoundary();
  // In "a\r\nb" offset 2 traps, while 1 and 3 pass. Offsets 0 and the size are boundaries without
  // a look at the bytes.
  if (ascii_) {
    // Every byte starts a character but the LF of a CR LF.
    if (i.offset > 0 && i.offset < utf8_.size() && utf8_[i.offset - 1] == '\r' &&
        utf8_[i.offset] == '\n') {
      notABoundary();
    }
    return;
  }
  if (!ui::isCharacterBoundary(utf8_, i.offset, flags_)) notABoundary();
}

std::int64_t CharacterView::count() const {
  if (!ascii_) return ui::characterCount(utf8_);
  // Every byte is a character but the LF of a CR LF; memchr finds the CRs.
  std::int64_t crlf = 0;
  const char* const end = utf8_.data() + utf8_.size();
  // Stepping past each CR leaves a length of 0 after one in the last byte, and memchr then returns
  // null and ends the loop.
  for (const char* cr = utf8_.data();
       (cr = static_cast<const char*>(std::memchr(cr, '\r', static_cast<std::size_t>(end - cr)))) !=
       nullptr;
       ++cr) {
    // "a\r\nb\r" has 5 bytes and one CR LF, so it counts 4; the last CR has nothing after it and
    // stands alone.
    if (cr + 1 < end && cr[1] == '\n') ++crlf;
  }
  return static_cast<std::int64_t>(utf8_.size()) - crlf;
}

TextIndex CharacterView::indexAfter(TextIndex i) const {
  // checkBoundary accepts the end, so a move past it has to be refused here.
  if (i.offset >= utf8_.size()) outOfBounds();
  checkBoundary(i);
  return {ui::nextCharacterBoundary(utf8_, i.offset)};
}

TextIndex CharacterView::indexBefore(TextIndex i) const {
  if (i.offset == 0 || i.offset > utf8_.size()) outOfBounds();
  checkBoundary(i);
  return {ui::previousCharacterBoundary(utf8_, i.offset, flags_)};
}

TextIndex CharacterView::indexOffsetBy(TextIndex i, std::int64_t n) const {
  // One check is enough, since each later offset comes from a boundary search. It also means that
  // moving by 0 still traps on a bad position.
  checkBoundary(i);
  std::size_t offset = i.offset;
  for (; n > 0; --n) {
    if (offset >= utf8_.size()) outOfBounds();
    offset = ui::nextCharacterBoundary(utf8_, offset);
  }
  // Counting n up to zero avoids negating it, which would overflow for the lowest 64-bit value.
  for (; n < 0; ++n) {
    if (offset == 0) outOfBounds();
    offset = ui::previousCharacterBoundary(utf8_, offset, flags_);
  }
  return {offset};
}

Character CharacterView::operator[](TextIndex i) const {
  if (i.offset >= utf8_.size()) outOfBounds();
  checkBoundary(i);
  return *Iterator(utf8_, i.offset, flags_);
}

Text CharacterView::slice(TextIndex lower, TextIndex upper) const {
  // The range is checked before the two boundaries, so a reversed range is reported as such even
  // if its positions are also bad.
  checkRange(lower, upper, utf8_.size());
  checkBoundary(lower);
  checkBoundary(upper);
  return Text::between(utf8_, ascii_, lower, upper);
}

// --- UnicodeScalarView -----------------------------------------------------------------------

UnicodeScalar UnicodeScalarView::Iterator::operator*() const {
  if (offset_ >= utf8_.size()) outOfBounds();
  std::size_t length;
  return UnicodeScalar(ui::decodeScalar(utf8_, offset_, length));
}

UnicodeScalarView::Iterator& UnicodeScalarView::Iterator::operator++() {
  if (offset_ >= utf8_.size()) outOfBounds();
  std::size_t length;
  ui::decodeScalar(utf8_, offset_, length);
  offset_ += length;
  return *this;
}

UnicodeScalarView::Iterator UnicodeScalarView::Iterator::operator++(int) {
  Iterator before = *this;
  ++*this;
  return before;
}

UnicodeScalarView::Iterator& UnicodeScalarView::Iterator::operator--() {
  if (offset_ == 0) outOfBounds();
  offset_ = ui::previousScalarStart(utf8_, offset_);
  return *this;
}

UnicodeScalarView::Iterator UnicodeScalarView::Iterator::operator--(int) {
  Iterator before = *this;
  --*this;
  return before;
}

std::int64_t UnicodeScalarView::count() const {
  return ascii_ ? static_cast<std::int64_t>(utf8_.size()) : scalarCount(utf8_);
}

TextIndex UnicodeScalarView::indexAfter(TextIndex i) const {
  // The end passes this check; the iterator's increment is what traps there.
  checkScalarBoundary(utf8_, i);
  return (++Iterator(utf8_, i.offset)).index();
}

TextIndex UnicodeScalarView::indexBefore(TextIndex i) const {
  checkScalarBoundary(utf8_, i);
  return (--Iterator(utf8_, i.offset)).index();
}

// Each step goes through the iterator, which traps as soon as the count would carry it beyond
// either end.
TextIndex UnicodeScalarView::indexOffsetBy(TextIndex i, std::int64_t n) const {
  checkScalarBoundary(utf8_, i);
  Iterator at(utf8_, i.offset);
  for (; n > 0; --n) ++at;
  for (; n < 0; ++n) --at;
  return at.index();
}

UnicodeScalar UnicodeScalarView::operator[](TextIndex i) const {
  checkScalarBoundary(utf8_, i);
  return *Iterator(utf8_, i.offset);
}

Text UnicodeScalarView::slice(TextIndex lower, TextIndex upper) const {
  checkRange(lower, upper, utf8_.size());
  checkScalarBoundary(utf8_, lower);
  checkScalarBoundary(utf8_, upper);
  return Text::between(utf8_, ascii_, lower, upper);
}

// --- UTF16View -------------------------------------------------------------------------------

char16_t UTF16View::Iterator::operator*() const {
  if (at_.offset >= utf8_.size()) outOfBounds();
  std::size_t length;
  const char32_t scalar = ui::decodeScalar(utf8_, at_.offset, length);
  if (scalar < 0x10000) return static_cast<char16_t>(scalar);
  const char32_t bits = scalar - 0x10000;
  // For U+1F600 bits is 0xF600: the upper ten bits give D83D and the lower ten give DE00.
  return static_cast<char16_t>(at_.secondUnit ? 0xDC00 + (bits & 0x3FF) : 0xD800 + (bits >> 10));
}

UTF16View::Iterator& UTF16View::Iterator::operator++() {
  if (at_.offset >= utf8_.size()) outOfBounds();
  std::size_t length;
  const char32_t scalar = ui::decodeScalar(utf8_, at_.offset, length);
  // A scalar of two units is visited twice at the same offset; the offset moves on only after the
  // second unit, and the assignment there clears secondUnit.
  if (scalar >= 0x10000 && !at_.secondUnit) {
    at_.secondUnit = true;
  } else {
    at_ = {at_.offset + length};
  }
  return *this;
}

UTF16View::Iterator UTF16View::Iterator::operator++(int) {
  Iterator before = *this;
  ++*this;
  return before;
}

UTF16View::Iterator& UTF16View::Iterator::operator--() {
  // This comes before the test for offset 0, because a pair at the very start can still step back
  // from its second unit to its first.
  if (at_.secondUnit) {
    at_.secondUnit = false;
    return *this;
  }
  if (at_.offset == 0) outOfBounds();
  const std::size_t start = ui::previousScalarStart(utf8_, at_.offset);
  std::size_t length;
  // Going backward enters a pair at its second unit. From the end of "a😀", offset 5, the steps are
  // offset 1 second unit, offset 1 first unit, then offset 0.
  at_ = {start, ui::decodeScalar(utf8_, start, length) >= 0x10000};
  return *this;
}

UTF16View::Iterator UTF16View::Iterator::operator--(int) {
  Iterator before = *this;
  --*this;
  return before;
}

std::int64_t UTF16View::count() const {
  if (ascii_) return static_cast<std::int64_t>(utf8_.size());
  // One unit per scalar, two for those that take four bytes of UTF-8.
  std::int64_t units = 0;
  for (const char byte : utf8_) {
    const auto b = static_cast<unsigned char>(byte);
    // "é😀" has the lead bytes C3 and F0, which add 1 and 2 and give 3 units.
    if (!ui::isContinuationByte(b)) units += b >= 0xF0 ? 2 : 1;
  }
  return units;
}

TextIndex UTF16View::indexAfter(TextIndex i) const {
  checkUnitBoundary(utf8_, i);
  return (++Iterator(utf8_, i)).index();
}

TextIndex UTF16View::indexBefore(TextIndex i) const {
  checkUnitBoundary(utf8_, i);
  return (--Iterator(utf8_, i)).index();
}

char16_t UTF16View::operator[](TextIndex i) const {
  // The end is a valid position, so it passes here and the dereference traps.
  checkUnitBoundary(utf8_, i);
  return *Iterator(utf8_, i);
}

// Splitting "a,,b," at commas gives "a" and "b": a separator closes a run only if the run has
// units.
std::vector<std::u16string> UTF16View::split(
    const std::function<bool(char16_t)>& isSeparator) const {
  std::vector<std::u16string> runs;
  std::u16string run;
  for (const char16_t unit : *this) {
    if (!isSeparator(unit)) {
      run.push_back(unit);
    } else if (!run.empty()) {
      runs.push_back(std::move(run));
      // A moved-from string has an unspecified value, so it is emptied before it collects the next
      // run.
      run.clear();
    }
  }
  // The last run has no separator after it to close it, so it is added here.
  if (!run.empty()) runs.push_back(std::move(run));
  return runs;
}

}  // namespace text

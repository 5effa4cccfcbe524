#pragma once

// Text: the one text type of the course's programs.
//
// Storage. A text keeps the Unicode scalars it was built from, exactly as given, as UTF-8 with a
// flag that says whether every byte is ASCII. Nothing normalises a text: a decomposed literal
// stays decomposed, byte for byte, through concatenation, cutting and output. Spell decomposed
// literals with \u escapes ("\u30AF\u3099"_t) so that no editor can compose them.
//
// Views. characters() (extended grapheme clusters, as utf8proc segments them), unicodeScalars()
// and utf16() walk the same bytes; none copies the text. A position (Text::Index) is a byte
// offset, plus, in the UTF-16 view, which unit of a surrogate pair. Positions are meaningful only
// for the text they came from. Views borrow their text, so asking a temporary for one does not
// compile: name the text first.
//
// Equality and hashing: canonical equivalence. Two texts are equal when their canonical
// decompositions (NFD) are the same scalars, so "グ" stored as U+30B0 equals U+30AF U+3099; the
// hash is taken over the decomposition, so either one finds the other in a table.
//
// Ordering. Two ASCII texts order by their bytes. Any other pair orders by the canonical
// decompositions compared scalar by scalar: the first differing scalar decides by its value, and
// a text orders before every longer text that begins with it.
//
// Cost. A text that is all ASCII never reaches the Unicode tables for equality, ordering, prefix,
// suffix, lower-casing or counting. The general paths read compact tables made from utf8proc's
// data, one read a scalar. Equality, ordering and hasPrefix pass over what two texts share byte
// for byte (or as a scalar against its decomposition spelled out) and decompose only where they
// differ, stream by stream in small buffers: linear, and no heap allocation for characters of up
// to 32 scalars. hasSuffix decomposes segment by segment from the ends, unless the bytes already
// end alike.
// Walking characters costs the same order in both directions.
//
// Threads. A text may be read by several threads at once through its const operations and its
// views: what they find out and keep (whether the text is its own decomposition, where a run of
// flags lies) is held in atomics. A change (+=, append, assignment) needs the text to itself, as
// with any value; copies may be used freely on different threads.
//
// Traps (fatalError): invalid UTF-8 given as a literal, a position moved outside its text or read
// at the end, a position that is not a boundary of the view it is used with (inside a scalar, a
// character or a surrogate pair, as from another text), a character made from a text that is not
// exactly one character, and a range of positions whose upper bound lies below its lower bound.
// So a text is always valid UTF-8.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "text/Fatal.h"
#include "text/FlagRun.h"

namespace text {

class Text;
class Character;

// A code point in U+0000...U+10FFFF other than a surrogate.
class UnicodeScalar {
 public:
  // From a value known to be a scalar (a char32_t literal); traps otherwise.
  constexpr explicit UnicodeScalar(char32_t value) : value_(value) {
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      fatalError("not a Unicode scalar value");
    }
  }
  // Present when the integer is a scalar value.
  static std::optional<UnicodeScalar> fromValue(std::int64_t value);
  // Present when the text is exactly one scalar.
  static std::optional<UnicodeScalar> fromText(const Text& text);

  constexpr std::uint32_t value() const { return value_; }

  friend constexpr auto operator<=>(UnicodeScalar, UnicodeScalar) = default;

 private:
  char32_t value_;
};

// A position in one of a text's views.
struct TextIndex {
  std::size_t offset = 0;   // byte offset of the scalar the position is at
  bool secondUnit = false;  // UTF-16 view only: the low surrogate of a scalar above U+FFFF

  friend constexpr auto operator<=>(const TextIndex&, const TextIndex&) = default;
};

// The characters of a text, walked and cut by positions.
class CharacterView : public std::ranges::view_interface<CharacterView> {
 public:
  class Iterator {
   public:
    using value_type = Character;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::bidirectional_iterator_tag;

    Iterator() = default;
    Character operator*() const;
    Iterator& operator++();
    Iterator operator++(int);
    Iterator& operator--();
    Iterator operator--(int);
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.start_ == b.start_; }
    TextIndex index() const { return {start_}; }

   private:
    friend class CharacterView;
    Iterator(std::string_view utf8, std::size_t start, unicode_internal::KnownFlagRun* flags);
    std::string_view utf8_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;  // where the current character ends
    unicode_internal::KnownFlagRun* flags_ = nullptr;
  };

  CharacterView() = default;
  Iterator begin() const { return {utf8_, 0, flags_}; }
  Iterator end() const { return {utf8_, utf8_.size(), flags_}; }
  // Counting walks the text, but for ASCII.
  std::int64_t count() const;
  // The characters last to first.
  auto reversed() const;

  TextIndex startIndex() const { return {0}; }
  TextIndex endIndex() const { return {utf8_.size()}; }
  // Moving and reading check that the position is a character boundary: a look back over the
  // scalars of the character before it.
  TextIndex indexAfter(TextIndex i) const;
  TextIndex indexBefore(TextIndex i) const;
  // Moves forward by n characters (backward when n is negative).
  TextIndex indexOffsetBy(TextIndex i, std::int64_t n) const;
  // The whole character that starts at i.
  Character operator[](TextIndex i) const;
  // The characters from lower up to, not including, upper.
  Text slice(TextIndex lower, TextIndex upper) const;

 private:
  friend class Text;
  friend class Character;
  CharacterView(std::string_view utf8, bool ascii, unicode_internal::KnownFlagRun* flags)
      : utf8_(utf8), ascii_(ascii), flags_(flags) {}
  // Traps unless i is a character boundary (the end included).
  void checkBoundary(TextIndex i) const;
  std::string_view utf8_;
  bool ascii_ = true;
  unicode_internal::KnownFlagRun* flags_ = nullptr;  // the text's own
};

// The Unicode scalars of a text; a run of them may end inside a character.
class UnicodeScalarView : public std::ranges::view_interface<UnicodeScalarView> {
 public:
  class Iterator {
   public:
    using value_type = UnicodeScalar;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::bidirectional_iterator_tag;

    Iterator() = default;
    UnicodeScalar operator*() const;
    Iterator& operator++();
    Iterator operator++(int);
    Iterator& operator--();
    Iterator operator--(int);
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.offset_ == b.offset_; }
    TextIndex index() const { return {offset_}; }

   private:
    friend class UnicodeScalarView;
    Iterator(std::string_view utf8, std::size_t offset) : utf8_(utf8), offset_(offset) {}
    std::string_view utf8_;
    std::size_t offset_ = 0;
  };

  UnicodeScalarView() = default;
  Iterator begin() const { return {utf8_, 0}; }
  Iterator end() const { return {utf8_, utf8_.size()}; }
  std::int64_t count() const;

  TextIndex startIndex() const { return {0}; }
  TextIndex endIndex() const { return {utf8_.size()}; }
  TextIndex indexAfter(TextIndex i) const;
  TextIndex indexBefore(TextIndex i) const;
  TextIndex indexOffsetBy(TextIndex i, std::int64_t n) const;
  UnicodeScalar operator[](TextIndex i) const;
  // The text made of the scalars from lower up to, not including, upper.
  Text slice(TextIndex lower, TextIndex upper) const;

 private:
  friend class Text;
  friend class Character;
  UnicodeScalarView(std::string_view utf8, bool ascii) : utf8_(utf8), ascii_(ascii) {}
  std::string_view utf8_;
  bool ascii_ = true;
};

// The UTF-16 code units of a text: a scalar above U+FFFF is two units, high surrogate first.
class UTF16View : public std::ranges::view_interface<UTF16View> {
 public:
  class Iterator {
   public:
    using value_type = char16_t;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::bidirectional_iterator_tag;

    Iterator() = default;
    char16_t operator*() const;
    Iterator& operator++();
    Iterator operator++(int);
    Iterator& operator--();
    Iterator operator--(int);
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }
    TextIndex index() const { return at_; }

   private:
    friend class UTF16View;
    Iterator(std::string_view utf8, TextIndex at) : utf8_(utf8), at_(at) {}
    std::string_view utf8_;
    TextIndex at_;
  };

  UTF16View() = default;
  Iterator begin() const { return {utf8_, {0}}; }
  Iterator end() const { return {utf8_, {utf8_.size()}}; }
  std::int64_t count() const;

  TextIndex startIndex() const { return {0}; }
  TextIndex endIndex() const { return {utf8_.size()}; }
  TextIndex indexAfter(TextIndex i) const;
  TextIndex indexBefore(TextIndex i) const;
  char16_t operator[](TextIndex i) const;

  // The runs of units between the units that isSeparator accepts, in order; the separators are
  // dropped, and so are empty runs. There is no limit on the number of splits.
  std::vector<std::u16string> split(const std::function<bool(char16_t)>& isSeparator) const;

 private:
  friend class Text;
  UTF16View(std::string_view utf8, bool ascii) : utf8_(utf8), ascii_(ascii) {}
  std::string_view utf8_;
  bool ascii_ = true;
};

class Text {
 public:
  using Index = TextIndex;

  Text() = default;
  // From UTF-8 bytes: a literal or bytes known to be UTF-8; traps when they are not.
  explicit Text(std::string_view utf8);
  explicit Text(std::string&& utf8);
  explicit Text(const char* utf8) : Text(std::string_view(utf8)) {}
  explicit Text(const Character& character);
  explicit Text(UnicodeScalar scalar);

  // Bytes from outside (a C string, a file name): one form that repairs what is not UTF-8 with
  // U+FFFD, and one that gives nothing for it.
  static Text repairingUTF8(std::string_view bytes);
  static std::optional<Text> validatingUTF8(std::string_view bytes);
  static Text fromCString(const char* bytes) { return repairingUTF8(bytes); }
  static std::optional<Text> validatingCString(const char* bytes) { return validatingUTF8(bytes); }
  // Present when the units are well-formed UTF-16 (every surrogate paired).
  static std::optional<Text> fromUTF16(std::u16string_view units);
  // The scalars of the characters in order.
  template <std::ranges::input_range Characters>
  static Text fromCharacters(const Characters& characters);

  std::string_view utf8() const { return bytes_; }
  const char* cString() const { return bytes_.c_str(); }
  bool isEmpty() const { return bytes_.empty(); }
  bool isASCII() const { return ascii_; }

  CharacterView characters() const& { return {bytes_, ascii_, &flags_}; }
  UnicodeScalarView unicodeScalars() const& { return {bytes_, ascii_}; }
  UTF16View utf16() const& { return {bytes_, ascii_}; }
  // A view of a temporary would outlive it.
  void characters() const&& = delete;
  void unicodeScalars() const&& = delete;
  void utf16() const&& = delete;

  Text& operator+=(const Text& other);
  Text& append(const Character& character);
  friend Text operator+(Text left, const Text& right) { return left += right; }

  // Whether the canonical decomposition begins (ends) with that of the other text.
  bool hasPrefix(const Text& prefix) const;
  bool hasSuffix(const Text& suffix) const;
  // A to Z become a to z; any other scalar takes its simple lower-case mapping.
  Text lowercased() const;

  std::uint64_t hashValue() const;
  friend bool operator==(const Text& a, const Text& b);
  friend std::weak_ordering operator<=>(const Text& a, const Text& b);

 private:
  friend class CharacterView;
  friend class UnicodeScalarView;
  friend class Character;
  struct Trusted {};
  Text(Trusted, std::string_view utf8, bool ascii) : bytes_(utf8), ascii_(ascii) {}
  // The bytes between two positions of a view, as a text of their own.
  static Text between(std::string_view utf8, bool ascii, TextIndex lower, TextIndex upper);
  // Whether the text is its own canonical decomposition; found out when first needed, and kept.
  bool isDecomposed() const;

  // Whether it is known to be its own canonical decomposition (not found out here).
  bool knownDecomposed() const { return decomposed_.get() == Decomposed::yes; }
  static bool bothKnownDecomposed(const Text& a, const Text& b) {
    return a.knownDecomposed() && b.knownDecomposed();
  }

  std::string bytes_;
  bool ascii_ = true;
  enum class Decomposed : unsigned char { unknown, yes, no };
  // What const operations have learnt of the bytes, kept where readers on several threads may
  // each find it out at once; appending forgets it.
  mutable unicode_internal::Learnt<Decomposed> decomposed_{Decomposed::unknown};
  mutable unicode_internal::KnownFlagRun flags_;  // of character walks
};

// One extended grapheme cluster, its scalars exactly as stored.
class Character {
 public:
  explicit Character(UnicodeScalar scalar) : text_(scalar) {}
  // Traps unless the text is exactly one character.
  explicit Character(const Text& text);

  std::string_view utf8() const { return text_.utf8(); }
  bool isASCII() const { return text_.isASCII(); }
  UnicodeScalarView unicodeScalars() const& { return text_.unicodeScalars(); }
  void unicodeScalars() const&& = delete;

  std::uint64_t hashValue() const { return text_.hashValue(); }
  friend bool operator==(const Character& a, const Character& b) { return a.text_ == b.text_; }
  friend std::weak_ordering operator<=>(const Character& a, const Character& b) {
    return a.text_ <=> b.text_;
  }

 private:
  friend class Text;
  friend class CharacterView;
  struct Trusted {};
  Character(Trusted, Text text) : text_(std::move(text)) {}
  Text text_;
};

inline Text::Text(const Character& character) : Text(character.text_) {}

inline auto CharacterView::reversed() const { return std::views::reverse(*this); }

template <std::ranges::input_range Characters>
Text Text::fromCharacters(const Characters& characters) {
  Text result;
  for (const Character& character : characters) result.append(character);
  return result;
}

// The texts in order with the separator between each two neighbours.
template <std::ranges::input_range Texts>
Text joined(const Texts& texts, const Text& separator) {
  Text result;
  bool first = true;
  for (const Text& text : texts) {
    if (!first) result += separator;
    result += text;
    first = false;
  }
  return result;
}

inline Text operator""_t(const char* utf8, std::size_t length) {
  return Text(std::string_view(utf8, length));
}
inline Character operator""_ch(const char* utf8, std::size_t length) {
  return Character(Text(std::string_view(utf8, length)));
}

// For test failure messages.
std::ostream& operator<<(std::ostream& out, const Text& text);
std::ostream& operator<<(std::ostream& out, const Character& character);

}  // namespace text

template <>
struct std::hash<text::Text> {
  std::size_t operator()(const text::Text& text) const { return text.hashValue(); }
};
template <>
struct std::hash<text::Character> {
  std::size_t operator()(const text::Character& character) const { return character.hashValue(); }
};
template <>
struct std::hash<text::UnicodeScalar> {
  std::size_t operator()(text::UnicodeScalar scalar) const { return scalar.value(); }
};

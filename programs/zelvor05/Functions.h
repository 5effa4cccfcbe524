#pragma once

// The functions of Zelvor05: variadic maxima, a row of cards, and the text functions that show
// characters, Unicode scalars and UTF-16 units apart. Two pairs of functions share their names
// with another pair, as the course declares them in different blocks; each pair has a namespace
// of its own, named after how it walks its text (and likewise for the two maxOfInts).

#include <concepts>

#include "valuetext/ValueText.h"

namespace zelvor05 {

using namespace valuetext;

namespace firstAndFurther {

// The largest of at least one integer; on a tie the earlier one stays.
template <std::convertible_to<Int>... Further>
Int maxOfInts(Int first, Further... further) {
  Int max = first;
  for (const Int value : Array<Int>{further...}) {
    if (max < value) max = value;
  }
  return max;
}

}  // namespace firstAndFurther

namespace anyCount {

// The largest of the integers; absent when there are none.
template <std::convertible_to<Int>... Ints>
Optional<Int> maxOfInts(Ints... ints) {
  const Array<Int> values{ints...};
  if (values.isEmpty()) return nil;
  Int max = values[0];
  for (const Int value : values) {
    if (max < value) max = value;
  }
  return max;
}

}  // namespace anyCount

// One line: each card is the label and the number, followed by a blank.
inline void cards(const Array<Int>& numbers, const Text& label) {
  for (const Int number : numbers) printItems(label + plainText(number), terminator(" "));
  printItems(""_t);
}

namespace throughCharacters {

// The characters, each followed by a blank, on one line.
inline void printLong(const Text& text) {
  for (const Character& character : text.characters()) printItems(character, terminator(" "));
  printItems(""_t);
}

inline void printLongReversed(const Text& text) {
  for (const Character& character : text.characters().reversed()) {
    printItems(character, terminator(" "));
  }
  printItems(""_t);
}

}  // namespace throughCharacters

namespace throughPositions {

// The same lines as throughCharacters, walking character positions.
inline void printLong(const Text& text) {
  const CharacterView characters = text.characters();
  for (auto i = characters.startIndex(); i < characters.endIndex(); i = characters.indexAfter(i)) {
    printItems(characters[i], terminator(" "));
  }
  printItems(""_t);
}

// The text must not be empty.
inline void printLongReversed(const Text& text) {
  const CharacterView characters = text.characters();
  for (auto i = characters.indexBefore(characters.endIndex());; i = characters.indexBefore(i)) {
    printItems(characters[i], terminator(" "));
    if (i == characters.startIndex()) break;
  }
  printItems(""_t);
}

}  // namespace throughPositions

// Three lines: the three counts, the characters between solidi, the scalars between solidi.
inline void show(const Text& text) {
  printItems(interpolated("Ch: ", text.characters().count(), ", US: ",
                          text.unicodeScalars().count(), ", U16: ", text.utf16().count()));
  Text byCharacters = "／"_t;
  for (const Character& character : text.characters()) {
    byCharacters.append(character);
    byCharacters += "／"_t;
  }
  printItems(byCharacters);
  Text byScalars = "／"_t;
  for (const UnicodeScalar scalar : text.unicodeScalars()) {
    byScalars += Text(scalar);
    byScalars += "／"_t;
  }
  printItems(byScalars);
}

// substring(text, {.from = 7, .length = 6}) counts characters; substring(text, {.usFrom = 7,
// .usLength = 6}) counts Unicode scalars, and may cut a mark from its base letter. A negative
// length traps (the range can't form).
struct CharacterCut {
  Int from;
  Int length;
};
struct ScalarCut {
  Int usFrom;
  Int usLength;
};

inline Text substring(const Text& text, CharacterCut cut) {
  const CharacterView characters = text.characters();
  const auto start = characters.indexOffsetBy(characters.startIndex(), cut.from);
  return characters.slice(start, characters.indexOffsetBy(start, cut.length));
}

inline Text substring(const Text& text, ScalarCut cut) {
  const UnicodeScalarView scalars = text.unicodeScalars();
  const auto start = scalars.indexOffsetBy(scalars.startIndex(), cut.usFrom);
  return scalars.slice(start, scalars.indexOffsetBy(start, cut.usLength));
}

// The characters of the two texts in turn, the first text's first; the rest of the longer one
// follows.
inline Text mixString(const Text& first, const Text& second) {
  const CharacterView a = first.characters();
  const CharacterView b = second.characters();
  Text mixed;
  auto i = a.startIndex();
  auto j = b.startIndex();
  while (i < a.endIndex() || j < b.endIndex()) {
    if (i < a.endIndex()) {
      mixed.append(a[i]);
      i = a.indexAfter(i);
    }
    if (j < b.endIndex()) {
      mixed.append(b[j]);
      j = b.indexAfter(j);
    }
  }
  return mixed;
}

}  // namespace zelvor05

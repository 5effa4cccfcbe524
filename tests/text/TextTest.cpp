/*
 * Exercises Text and its character, scalar and UTF-16 views: counting, walking, slicing,
 * comparing, hashing, converting, and trapping on bad positions. Many tests run a table of cases
 * through one loop, drawing on shared constants that hold composed and decomposed spellings. Since
 * == on Text is canonical equivalence, it cannot tell such spellings apart; tests that care about
 * the stored form compare utf8() or scalar values instead. Positions are byte offsets obtained
 * from one view and handed back to it, or deliberately to another view or text. The death tests
 * match the message printed by a child process, so the test itself carries on after each trap.
 */
#include "text/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace text;

// The course's own examples, spelled scalar by scalar where a mark is stored decomposed.
const Text kGimauvePrecomposed = "\u30AE\u30E2\u30FC\u30F4"_t;
// The same word as above with the first and last letters split into base and U+3099: still 4
// characters, but 6 scalars.
const Text kGimauveDecomposed = "\u30AD\u3099\u30E2\u30FC\u30A6\u3099"_t;
// Two of its four characters carry a mark, an enclosing circle on the first and U+309A on the
// last, which makes 6 scalars.
const Text kSecretRecipe = "\u79D8\u20DD\u30EC\u30B7\u30D2\u309A"_t;
// The last scalar lies above U+FFFF, so it takes two UTF-16 units and four UTF-8 bytes; it is what
// makes the unit count differ from the scalar count.
const Text kAlien = "実は私は\U0001F47D"_t;
// Mixes three-byte scalars, one-byte ASCII and one decomposed letter, so character, scalar and
// byte offsets all drift apart: the mark is scalar 10 but starts at byte 20.
const Text kSample = "俺、Zelvaプロ\u30AF\u3099ラマになります。"_t;

// Gives the stored scalars as numbers, so that a reordered or composed spelling shows up as a
// difference where comparing Texts would hide it.
std::vector<std::uint32_t> scalarsOf(const Text& text) {
  std::vector<std::uint32_t> values;
  for (UnicodeScalar scalar : text.unicodeScalars()) values.push_back(scalar.value());
  return values;
}

// The expected sizes of one text in its three views; units are UTF-16 code units, not bytes.
struct Counts {
  Text text;
  std::int64_t characters, scalars, units;
};

TEST(TextTest, CountsEachView) {
  // In "\r\r\n\n" only the middle CR and LF pair up, giving CR, CR LF, LF: 3 characters from 4
  // scalars. Two marks on one base, as in the last case, still make a single character.
  const std::vector<Counts> cases = {
      {""_t, 0, 0, 0},
      {"abc"_t, 3, 3, 3},
      {"a\r\nb"_t, 3, 4, 4},  // CR LF is one character
      {"\r\r\n\n"_t, 3, 4, 4},
      {kGimauvePrecomposed, 4, 4, 4},
      {kGimauveDecomposed, 4, 6, 6},
      {kSecretRecipe, 4, 6, 6},
      {kAlien, 5, 5, 6},
      {kSample, 18, 19, 19},
      {"e\u0301\u0302x"_t, 2, 4, 4},
  };
  for (const Counts& c : cases) {
    EXPECT_EQ(c.text.characters().count(), c.characters) << c.text;
    EXPECT_EQ(c.text.unicodeScalars().count(), c.scalars) << c.text;
    EXPECT_EQ(c.text.utf16().count(), c.units) << c.text;
    // Stepping the iterators to the end must give the same totals as count(), so the two ways of
    // measuring a view cannot drift apart.
    EXPECT_EQ(std::ranges::distance(c.text.characters()), c.characters) << c.text;
    EXPECT_EQ(std::ranges::distance(c.text.utf16()), c.units) << c.text;
  }
}

TEST(TextTest, DecomposedClustersKeepTheirScalarsInStoredOrder) {
  EXPECT_EQ(scalarsOf(kGimauveDecomposed),
            (std::vector<std::uint32_t>{0x30AD, 0x3099, 0x30E2, 0x30FC, 0x30A6, 0x3099}));
  std::vector<std::vector<std::uint32_t>> clusters;
  for (const Character& character : kGimauveDecomposed.characters()) {
    // Turning each character back into a Text gives access to its scalars, which shows both where
    // the clusters are cut and that their marks stay attached.
    clusters.push_back(scalarsOf(Text(character)));
  }
  EXPECT_EQ(clusters, (std::vector<std::vector<std::uint32_t>>{
                          {0x30AD, 0x3099}, {0x30E2}, {0x30FC}, {0x30A6, 0x3099}}));
}

TEST(TextTest, WalkingForwardBackwardAndReversedAgree) {
  // Four walks over the same text: by iterator, by indexAfter, by indexBefore and by the reversed
  // view. The texts include a mark, a surrogate pair, CR LF and a single character, where the
  // first step is also the last.
  for (const Text& text : {kSample, kSecretRecipe, kAlien, "a\r\nb"_t, "x"_t}) {
    const CharacterView characters = text.characters();
    std::vector<Text> forward, byPosition, backward, reversed;
    for (const Character& c : characters) forward.emplace_back(c);
    for (auto i = characters.startIndex(); i < characters.endIndex();
         i = characters.indexAfter(i)) {
      byPosition.emplace_back(characters[i]);
    }
    // Starts at the end, which is not a readable position, so the index steps back before it is
    // used. The condition stops at the start, because indexBefore traps there.
    for (auto i = characters.endIndex(); i > characters.startIndex();) {
      i = characters.indexBefore(i);
      backward.emplace_back(characters[i]);
    }
    for (const Character& c : characters.reversed()) reversed.emplace_back(c);
    EXPECT_EQ(forward, byPosition) << text;
    // Both lists run from last to first here; this has to come before the reversal below, which
    // turns backward into forward order in place.
    EXPECT_EQ(backward, reversed) << text;
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward) << text;
    // Byte for byte too, not only canonically.
    EXPECT_EQ(joined(forward, ""_t).utf8(), text.utf8());
  }
}

TEST(TextTest, CutsByCharactersAndByScalars) {
  const CharacterView characters = kSample.characters();
  // Skips two Japanese characters and the five letters of "Zelva". Up to there one character is
  // one scalar, so the same offset of 7 serves both views.
  const auto from = characters.indexOffsetBy(characters.startIndex(), 7);
  // Six characters span seven scalars here, since the fourth scalar is a mark that belongs to the
  // third; the six-scalar slice below therefore ends one letter earlier.
  const Text bySix = characters.slice(from, characters.indexOffsetBy(from, 6));
  EXPECT_EQ(bySix.utf8(), "プロ\u30AF\u3099ラマに");

  const UnicodeScalarView scalars = kSample.unicodeScalars();
  const auto scalarFrom = scalars.indexOffsetBy(scalars.startIndex(), 7);
  EXPECT_EQ(scalars.slice(scalarFrom, scalars.indexOffsetBy(scalarFrom, 6)).utf8(),
            "\u30D7\u30ED\u30AF\u3099\u30E9\u30DE");
  // Three scalars end on the base letter and drop its mark.
  EXPECT_EQ(scalars.slice(scalarFrom, scalars.indexOffsetBy(scalarFrom, 3)).utf8(),
            "\u30D7\u30ED\u30AF");
  EXPECT_TRUE(characters.slice(from, from).isEmpty());
  // Going back by characters from a cut position.
  EXPECT_EQ(characters.indexOffsetBy(characters.endIndex(), -18), characters.startIndex());
}

TEST(TextTest, EqualityIsCanonicalEquivalence) {
  struct Pair {
    Text a, b;
    bool equal;
  };
  // The unequal cases include a text with one extra trailing mark and one that is a prefix of the
  // other, where a comparison that stopped at the shorter decomposition would wrongly say equal.
  const std::vector<Pair> cases = {
      {"\u30B0"_t, "\u30AF\u3099"_t, true},
      {kGimauvePrecomposed, kGimauveDecomposed, true},
      {"K"_t, "\u212A"_t, true},                     // KELVIN SIGN decomposes to an ASCII letter
      {"q\u0307\u0323"_t, "q\u0323\u0307"_t, true},  // marks in canonical order
      {"\u00E9"_t, "e"_t, false},
      {"\u00E9"_t, "e\u0301"_t, true},
      {"\u00E9\u0323"_t, "e\u0301\u0323"_t, true},  // composed, then a mark that goes before
      {"\u00E9\u0323"_t, "e\u0323\u0301"_t, true},
      {"\u30B0\u30B0"_t, "\u30AF\u3099\u30AF\u3099\u0301"_t, false},
      {"\u30AF"_t, "\u30B0"_t, false},
      {""_t, ""_t, true},
      {"bee"_t, "bee"_t, true},
      {"bee"_t, "be"_t, false},
  };
  for (const Pair& c : cases) {
    // Each pair is compared in both directions, as the two sides may be spelled differently and
    // the answer must not depend on which one comes first.
    EXPECT_EQ(c.a == c.b, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(c.b == c.a, c.equal) << c.a << " / " << c.b;
    if (c.equal) {
      // Hashed containers need this: equal texts with different hashes could land in different
      // buckets and never be compared.
      EXPECT_EQ(c.a.hashValue(), c.b.hashValue()) << c.a << " / " << c.b;
      EXPECT_TRUE((c.a <=> c.b) == 0) << c.a << " / " << c.b;
    }
  }
}

TEST(TextTest, AppendingCanUndoCanonicalOrder) {
  Text text = "e\u0307"_t;  // its own decomposition
  const Text reordered = "e\u0323\u0307"_t;
  // Comparing before the append as well as after it means that anything Text might remember about
  // its first form must no longer hold once the mark is added.
  EXPECT_FALSE(text == reordered);
  text += "\u0323"_t;  // dot below after dot above: no longer in canonical order
  EXPECT_EQ(text, reordered);
  EXPECT_EQ(text.hashValue(), reordered.hashValue());
  EXPECT_TRUE((text <=> reordered) == 0);
  // The copy is taken after the append, so it has to compare by the same reordered decomposition
  // as its source.
  const Text copy = text;
  EXPECT_EQ(copy, reordered);
}

TEST(TextTest, OrdersAsciiByBytesAndOthersByDecomposition) {
  // This letter is the first scalar of the decomposition of U+30B0, so it sorts before both
  // spellings of it as a proper prefix.
  const Text ku = "\u30AF"_t;
  EXPECT_LT(ku, "\u30B0"_t);
  EXPECT_LT(ku, "\u30AF\u3099"_t);
  EXPECT_LT("いろは"_t, "かおり"_t);
  EXPECT_LT("かおり"_t, "こまち"_t);
  EXPECT_GT("さくら"_t, "こまち"_t);
  EXPECT_LT("こだま"_t, "のぞみ"_t);
  EXPECT_LT("のぞみ"_t, "ひかり"_t);
  EXPECT_LT("B"_t, "a"_t);
  EXPECT_LT("ab"_t, "abc"_t);  // a proper prefix first
  EXPECT_LT("\u00E9"_t, "\u00E9x"_t);
  EXPECT_LT("a"_t, "\u00E9"_t);
  EXPECT_FALSE("\u30B0"_t < "\u30AF\u3099"_t);
  EXPECT_FALSE("\u30AF\u3099"_t < "\u30B0"_t);
  EXPECT_LT("\u30B0a"_t, "\u30AF\u3099b"_t);  // alike up to the last scalar
  EXPECT_GT("\u30AF\u3099b"_t, "\u30B0a"_t);
  // The left side decomposes to 30AD 3099 30E2, which is the right side without its last scalar.
  // Comparing the stored scalars would give the opposite answer, as 30AE is above 30AD.
  EXPECT_LT("\u30AE\u30E2"_t, "\u30AD\u3099\u30E2\u30FC"_t);
  EXPECT_LT("\u7B92"_ch, "\u83EF"_ch);
  EXPECT_LT(UnicodeScalar(U'\u685C'), UnicodeScalar(U'\u7B92'));
}

TEST(TextTest, ATableKeyedByOneFormFindsTheOther) {
  // Lookup succeeds only if both the hash and the equality ignore how a letter is spelled; "e"
  // stays absent although it begins the decomposition of a stored key.
  const std::unordered_set<Text> keys = {kGimauvePrecomposed, "\u00E9"_t};
  EXPECT_TRUE(keys.contains(kGimauveDecomposed));
  EXPECT_TRUE(keys.contains("e\u0301"_t));
  EXPECT_FALSE(keys.contains("e"_t));
}

TEST(TextTest, PrefixAndSuffixCompareDecompositions) {
  struct Case {
    Text text, part;
    bool prefix, suffix;
  };
  // Matching goes by scalars of the decomposition, not by whole characters: a base letter is a
  // prefix of the same letter with its mark, even though the text holds just one character. It is
  // not a suffix, because the mark comes last.
  const std::vector<Case> cases = {
      {"abc"_t, ""_t, true, true},
      {""_t, ""_t, true, true},
      {"ab"_t, "abc"_t, false, false},
      {"abc"_t, "ab"_t, true, false},
      {"abc"_t, "bc"_t, false, true},
      {"\u00E9t\u00E9"_t, "e\u0301"_t, true, true},
      {"e\u0301x"_t, "\u00E9"_t, true, false},
      {kGimauveDecomposed, "\u30F4"_t, false, true},
      {kGimauveDecomposed, "\u30AE"_t, true, false},
      {"\u30AF\u3099"_t, "\u30AF"_t, true, false},
      {"q\u0307\u0323"_t, "q\u0307"_t, false, false},  // reordered marks: q, dot below, dot above
      {"heart"_t, "h"_t, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.hasPrefix(c.part), c.prefix) << c.text << " / " << c.part;
    EXPECT_EQ(c.text.hasSuffix(c.part), c.suffix) << c.text << " / " << c.part;
  }
}

TEST(TextTest, LowercasesAsciiByRuleAndOthersBySimpleMapping) {
  EXPECT_EQ("HeLLo, World 42!"_t.lowercased().utf8(), "hello, world 42!");
  // U+0130 becomes a plain "i" with no combining dot after it, which is the simple one-to-one
  // mapping rather than the full one.
  EXPECT_EQ("\u00C0B\u0130"_t.lowercased().utf8(), "\u00E0bi");
  EXPECT_EQ("ギモーヴ"_t.lowercased().utf8(), "ギモーヴ");
}

TEST(TextTest, LowercasedTextIsASCIIWhenItsScalarsAre) {
  struct Case {
    Text text;
    bool ascii;
  };
  // The first two texts are not ASCII themselves but their lowercase forms are, so isASCII has to
  // describe the result and cannot be carried over from the source.
  const std::vector<Case> cases = {
      {"\u212A"_t, true},         // KELVIN SIGN to "k"
      {"\u0130STANBUL"_t, true},  // CAPITAL I WITH DOT ABOVE to "i"
      {"\u212A\u00C9"_t, false},  // "k", then "é"
      {"ABC"_t, true},
  };
  for (const Case& c : cases) {
    const Text lower = c.text.lowercased();
    bool allASCII = true;
    // Recomputes the property scalar by scalar, which checks the expected value in the table
    // independently of isASCII.
    for (const UnicodeScalar scalar : lower.unicodeScalars()) allASCII &= scalar.value() < 0x80;
    EXPECT_EQ(allASCII, c.ascii) << c.text;
    EXPECT_EQ(lower.isASCII(), c.ascii) << c.text;
  }
}

TEST(TextTest, JoinsAndAppends) {
  EXPECT_TRUE(joined(std::vector<Text>{}, ", "_t).isEmpty());
  EXPECT_EQ(joined(std::vector<Text>{"a"_t, "b"_t, "c"_t}, ", "_t).utf8(), "a, b, c");

  // A lone mark appended to a base letter grows its last character.
  Text word = "cafe"_t;
  // A combining mark with no base is accepted as a Character of its own; once appended it joins
  // the "e" before it, so the scalar count rises to 5 while the character count stays at 4.
  word.append(Character(UnicodeScalar(U'\u0301')));
  EXPECT_EQ(word.characters().count(), 4);
  EXPECT_EQ(word.unicodeScalars().count(), 5);
  EXPECT_EQ(word, "caf\u00E9"_t);

  // The fourth letter of the result keeps its two scalars: building a text from characters does
  // not compose them, which the byte comparison below shows.
  const std::vector<Character> letters = {"d"_ch, "'"_ch, "e\u0302"_ch, "t"_ch, "r"_ch, "e"_ch};
  EXPECT_EQ(Text::fromCharacters(letters).utf8(), "d'e\u0302tre");
}

TEST(TextTest, ConvertsToAndFromScalarsUnitsAndBytes) {
  EXPECT_EQ(UnicodeScalar::fromValue(0x83EF)->value(), 0x83EFu);
  // The values sit just outside the valid ranges: below zero, the two ends of the surrogate block,
  // and one past the last scalar, 0x10FFFF.
  for (const std::int64_t invalid : {-1L, 0xD800L, 0xDFFFL, 0x110000L}) {
    EXPECT_FALSE(UnicodeScalar::fromValue(invalid)) << invalid;
  }
  // The text must be exactly one scalar. A decomposed letter is one character but two scalars, so
  // it is refused just as "ab" and the empty text are.
  EXPECT_EQ(UnicodeScalar::fromText("澪"_t)->value(), 0x6FAAu);
  EXPECT_FALSE(UnicodeScalar::fromText("ab"_t));
  EXPECT_FALSE(UnicodeScalar::fromText(""_t));
  EXPECT_FALSE(UnicodeScalar::fromText("\u30AF\u3099"_t));

  EXPECT_EQ(Text::fromUTF16(u"\u5B9F\U0001F47D")->utf8(), "\u5B9F\U0001F47D");
  // Surrogates must come as a high unit followed by a low one: a high unit at the end and a low
  // unit at the start both give no text.
  EXPECT_FALSE(Text::fromUTF16(std::u16string(1, u'\xD83D')));
  EXPECT_FALSE(Text::fromUTF16(std::u16string{u'\xDC7D', u'a'}));

  EXPECT_EQ(Text::fromCString("ok \xC3\xA9").utf8(), "ok \u00E9");
  // Bad bytes are replaced here, not refused: the lone lead byte gives one U+FFFD, and so does the
  // whole cut-off three-byte sequence at the end. The literal is split because "b" is a hex digit
  // and would otherwise become part of the escape.
  EXPECT_EQ(Text::fromCString("a\xC3"
                              "b\xF0\x9F\x91")
                .utf8(),
            "a\uFFFDb\uFFFD");
  EXPECT_FALSE(Text::validatingCString("\xED\xA0\x80"));  // an encoded surrogate
  EXPECT_FALSE(Text::validatingCString("\xC0\xAF"));      // an overlong form
  EXPECT_EQ(Text::validatingCString("夏")->utf8(), "夏");
}

TEST(TextTest, UTF16ViewSplitsPairsAndRuns) {
  std::vector<char16_t> units(kAlien.utf16().begin(), kAlien.utf16().end());
  // U+1F47D less 0x10000 is 0xF47D; its upper bits, 0x3D, give 0xD83D and its lower ten bits,
  // 0x7D, give 0xDC7D.
  EXPECT_EQ(units, (std::vector<char16_t>{0x5B9F, 0x306F, 0x79C1, 0x306F, 0xD83D, 0xDC7D}));
  const UTF16View view = kAlien.utf16();
  EXPECT_EQ(view[view.indexBefore(view.endIndex())], 0xDC7D);
  // Two steps back stay inside the last scalar, which shows that a position in this view can point
  // at the second half of a pair.
  EXPECT_EQ(view[view.indexBefore(view.indexBefore(view.endIndex()))], 0xD83D);

  const Text text = "You & Me"_t;
  // The blanks and the ampersand are below 0x40 and the letters are not. Three separators in a row
  // yield no empty runs between them.
  const auto runs = text.utf16().split([](char16_t unit) { return unit < 0x40; });
  EXPECT_EQ(runs, (std::vector<std::u16string>{u"You", u"Me"}));
  const Text empty;
  EXPECT_TRUE(empty.utf16().split([](char16_t) { return true; }).empty());
  EXPECT_EQ(empty.characters().startIndex(), empty.characters().endIndex());
}

TEST(TextDeathTest, RefusesImpossibleRangesAndPositions) {
  const CharacterView characters = kSample.characters();
  // Used as a lower bound with the start as upper bound, this makes a range that runs backwards
  // although both ends are valid positions.
  const auto later = characters.indexAfter(characters.startIndex());
  EXPECT_DEATH(characters.slice(later, characters.startIndex()),
               "Fatal error: Can't form Range with upperBound < lowerBound");
  EXPECT_DEATH(characters.indexAfter(characters.endIndex()), "Fatal error: Text index");
  EXPECT_DEATH(characters[characters.endIndex()], "Fatal error: Text index");
  EXPECT_DEATH(characters.indexBefore(characters.startIndex()), "Fatal error: Text index");
  // A Character is exactly one cluster, so two letters and the empty text are both refused.
  EXPECT_DEATH(Character("ab"_t), "Fatal error: can't form a Character");
  EXPECT_DEATH(Character(""_t), "Fatal error: can't form a Character");
  EXPECT_DEATH(Text(std::string_view("\xFF")), "Fatal error: .*not UTF-8");
}

// A position that lies inside a scalar, a character or a surrogate pair of the view it is used
// with (often one of another text) would make a text that is not UTF-8, or read past the end.
TEST(TextDeathTest, PositionsThatAreNotBoundariesOfTheirViewTrap) {
  constexpr const char* kNotABoundary = "Fatal error: Text index is not a boundary";
  const Text smiling{std::string(19, 'a') + "\U0001F600"};
  const UnicodeScalarView scalars = smiling.unicodeScalars();
  // The smile takes bytes 19 to 22 after the nineteen letters, so 20 is its second byte.
  const TextIndex insideTheSmile{20};
  EXPECT_DEATH(scalars.slice(scalars.startIndex(), insideTheSmile), kNotABoundary);
  EXPECT_DEATH(scalars[insideTheSmile], kNotABoundary);
  EXPECT_DEATH(scalars.indexAfter(insideTheSmile), kNotABoundary);
  EXPECT_DEATH(scalars.indexBefore(insideTheSmile), kNotABoundary);
  EXPECT_DEATH(scalars.indexOffsetBy(insideTheSmile, 1), kNotABoundary);
  EXPECT_DEATH(smiling.characters().slice(insideTheSmile, smiling.characters().endIndex()),
               kNotABoundary);

  // The end of a shorter text, used on a longer one: inside its "ク" (three bytes).
  const Text shorter = "Zelva"_t;
  // "Zelva" ends at offset 5. In this text the first two scalars take bytes 0 to 5, so that offset
  // falls on the last byte of the second one.
  const CharacterView sample = kSample.characters();
  EXPECT_DEATH(sample.slice(sample.startIndex(), shorter.characters().endIndex()), kNotABoundary);

  // Between "ク" and its mark: a position of the scalar view, but not of the character view.
  const UnicodeScalarView sampleScalars = kSample.unicodeScalars();
  const TextIndex beforeTheMark = sampleScalars.indexOffsetBy(sampleScalars.startIndex(), 10);
  EXPECT_EQ(sampleScalars[beforeTheMark].value(), 0x3099u);
  EXPECT_DEATH(sample[beforeTheMark], kNotABoundary);
  EXPECT_DEATH(sample.indexAfter(beforeTheMark), kNotABoundary);
  EXPECT_DEATH(sample.indexBefore(beforeTheMark), kNotABoundary);
  // Moving by zero steps still checks the position, so a bad index is not passed through
  // unchanged.
  EXPECT_DEATH(sample.indexOffsetBy(beforeTheMark, 0), kNotABoundary);
  EXPECT_DEATH(sample.slice(beforeTheMark, sample.endIndex()), kNotABoundary);

  // Between the two regional indicators of a flag, and between CR and LF.
  const Text flags = "\U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8"_t;
  // Indicators take four bytes each and pair up from the start, so the flags begin at 0 and 8, and
  // 12 splits the second one.
  EXPECT_DEATH(flags.characters()[TextIndex{12}], kNotABoundary);
  const Text crlf = "a\r\nb"_t;
  EXPECT_DEATH(crlf.characters().indexAfter(TextIndex{2}), kNotABoundary);

  // The second unit of a scalar that has only one.
  const UTF16View units = kAlien.utf16();
  const TextIndex secondUnitOfTheFirst{0, true};
  // The flag marks the second unit of a pair, which a three-byte scalar does not have. The scalar
  // view refuses such a position too, even though byte 0 alone would be valid there.
  EXPECT_DEATH(units[secondUnitOfTheFirst], kNotABoundary);
  EXPECT_DEATH(units.indexAfter(TextIndex{1}), kNotABoundary);
  EXPECT_DEATH(scalars[secondUnitOfTheFirst], kNotABoundary);
}

// Shapes whose boundaries depend on what comes before: pairs of regional indicators, and emoji
// joined by ZWJ (or not, after a spacing mark). Walking back finds the characters that walking
// forward does, whatever the length of the run.
TEST(TextTest, LongRunsOfFlagsAndJoinedEmojiWalkBothWays) {
  struct Case {
    const char* what;
    std::string piece;
    int times;
    std::string tail;
    std::int64_t charactersPerPiece;
  };
  // A joiner directly after an emoji binds the next emoji to it, so 2000 pieces and the tail form
  // one character. With a spacing mark in between, the joiner no longer does that, and each piece
  // stays a character.
  const std::vector<Case> cases = {
      {"flags", "\U0001F1EF\U0001F1F5", 2000, "", 1},
      {"flags and a lone indicator", "\U0001F1EF\U0001F1F5", 2000, "\U0001F1FA", 1},
      {"emoji joined", "\U0001F469\u200D", 2000, "\U0001F469", 0},
      {"emoji, spacing mark, joiner", "\U0001F469\u0903\u200D", 2000, "", 1},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (int i = 0; i < c.times; ++i) bytes += c.piece;
    const Text text(bytes + c.tail);
    const CharacterView characters = text.characters();
    std::vector<Text> forward, backward, reversed;
    for (const Character& character : characters) forward.emplace_back(character);
    for (auto i = characters.endIndex(); i > characters.startIndex();) {
      i = characters.indexBefore(i);
      backward.emplace_back(characters[i]);
    }
    for (const Character& character : characters.reversed()) reversed.emplace_back(character);
    // A tail adds one character to the total: the lone indicator makes 2001, and the joined emoji,
    // whose pieces count 0, make 1.
    const std::int64_t expected = c.charactersPerPiece * c.times + (c.tail.empty() ? 0 : 1);
    EXPECT_EQ(characters.count(), expected) << c.what;
    EXPECT_EQ(static_cast<std::int64_t>(forward.size()), expected) << c.what;
    EXPECT_EQ(backward, reversed) << c.what;
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward) << c.what;
  }
}

TEST(TextTest, AppendingToARunOfFlagsWalksAnew) {
  Text flags = "\U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8"_t;
  // Counts through the reversed view, so the pairing of indicators has to be worked out from the
  // end of the run.
  const auto charactersBackward = [](const Text& text) {
    std::int64_t count = 0;
    for ([[maybe_unused]] const Character& c : text.characters().reversed()) ++count;
    return count;
  };
  EXPECT_EQ(charactersBackward(flags), 2);
  flags += "\U0001F1FA"_t;  // a lone indicator after the pairs
  EXPECT_EQ(charactersBackward(flags), 3);
  // The new indicator completes the third flag, so the count does not grow.
  flags += "\U0001F1F8"_t;
  EXPECT_EQ(charactersBackward(flags), 3);
  const CharacterView characters = flags.characters();
  // Six indicators of four bytes make 24 bytes, and the last flag takes the final eight, from 16.
  EXPECT_EQ(characters.indexBefore(characters.endIndex()).offset, 16u);
}

// Two texts that share a long run of scalars that decompose (or of Hangul syllables) compare by
// their decompositions all the same.
TEST(TextTest, TextsSharingALongDecomposingRunCompare) {
  struct Case {
    std::string run, a, b;
  };
  // Each pair differs just in the last scalar of its decomposition: an acute against a circumflex
  // on the same "e", or the final letter of a Hangul syllable.
  const std::vector<Case> cases = {
      {"\u00E9", "\u00E9", "\u00EA"},
      {"\uD55C\uAE00", "\uD55C", "\uD55D"},
      {"e\u0301", "\u00E9", "\u00EA"},
  };
  for (const Case& c : cases) {
    std::string run;
    for (int i = 0; i < 20'000; ++i) run += c.run;
    // The bare run is a prefix of both texts, while neither ending may change that answer.
    const Text a(run + c.a), b(run + c.b), aAgain(run + c.a), shared(run);
    EXPECT_FALSE(a == b);
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_FALSE(a.hasPrefix(b));
    EXPECT_TRUE(a == aAgain);
    EXPECT_TRUE(a.hasPrefix(shared));
    EXPECT_TRUE(b.hasPrefix(shared));
  }
}

TEST(TextTest, EveryCharacterBoundaryIsAPositionOfTheCharacterView) {
  // The mark after the third indicator breaks the run, so pairing restarts behind it. The
  // characters start at bytes 0, 1, 9, 15 and 23, and the last one is a lone indicator.
  const Text flags = "x\U0001F1EF\U0001F1F5\U0001F1FA\u0301\U0001F1F8\U0001F1EF\U0001F1F5"_t;
  for (const Text& text : {kSample, kSecretRecipe, kAlien, flags, "a\r\nb"_t}) {
    const CharacterView characters = text.characters();
    std::vector<std::size_t> boundaries;
    for (auto i = characters.begin(); i != characters.end(); ++i) {
      boundaries.push_back(i.index().offset);
    }
    // The end is added by hand because the loop stops before it; it is a valid slicing position
    // and yields the empty text.
    boundaries.push_back(text.utf8().size());
    // Slicing from every boundary to the end gives the characters from there.
    for (std::size_t b = 0; b < boundaries.size(); ++b) {
      const Text rest = characters.slice(TextIndex{boundaries[b]}, characters.endIndex());
      // With n boundaries there are n - 1 characters, and b of them lie before the cut. In the
      // flag text, cutting at byte 15 (b = 3 of 6) leaves 2.
      EXPECT_EQ(rest.characters().count(), static_cast<std::int64_t>(boundaries.size() - 1 - b));
    }
    // Walking back by positions finds the same boundaries.
    std::vector<std::size_t> backward = {text.utf8().size()};
    for (auto i = characters.endIndex(); i > characters.startIndex();) {
      i = characters.indexBefore(i);
      backward.insert(backward.begin(), i.offset);
    }
    EXPECT_EQ(backward, boundaries) << text;
  }
}

}  // namespace

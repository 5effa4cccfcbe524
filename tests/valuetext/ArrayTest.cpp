// Lists: building, subrange replacement, and slices that keep their base positions.

#include "valuetext/ValueText.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/TextForms.h"

namespace {

using namespace valuetext;

// Checks Array and ArraySlice mostly by comparing printed forms or whole lists. Positions in an
// Array count from 0, while a slice goes on using the positions of the list it was cut from, so
// the same number can be valid in one and trap in the other. Ranges may be closed or half-open,
// and an empty half-open range marks a place between elements. The death tests at the end fix the
// limits of both.
TEST(ArrayTest, ReplacesASubrangeByMoreFewerOrNoElements) {
  struct Case {
    Array<Int> list;
    Int lower, upper;  // closed
    Array<Int> with;
    Array<Int> expected;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3, 4}, 0, 0, {7, 8, 9}, {7, 8, 9, 2, 3, 4}},  // grows
      {{1, 2, 3, 4}, 1, 2, {7, 8}, {1, 7, 8, 4}},           // keeps its count
      {{1, 2, 3, 4}, 1, 2, {}, {1, 4}},                     // shrinks
      {{1, 2, 3, 4}, 3, 3, {5}, {1, 2, 3, 5}},
      {{1, 2, 3, 4}, 0, 3, {}, {}},
  };
  // Each case is taken by value because replaceSubrange changes the list in place and the table is
  // const.
  for (Case c : cases) {
    c.list.replaceSubrange(ClosedRange<Int>(c.lower, c.upper), c.with);
    EXPECT_EQ(c.list, c.expected) << c.lower << "..." << c.upper;
  }
  // Half-open positions, and a list replaced by (a copy of) itself.
  Array<Int> list = {1, 2, 3};
  // The range 1..<1 is empty, so nothing is removed and the 0 goes in before position 1.
  list.replaceSubrange(Range<Int>(1, 1), {0});
  EXPECT_EQ(plain(list), "[1, 0, 2, 3]");
  // Positions 0 and 1 of [1, 0, 2, 3] give way to all four old elements, and the old 2 and 3
  // follow. The replacement must be the list as it was before the change.
  list.replaceSubrange(Range<Int>(0, 2), list);
  EXPECT_EQ(plain(list), "[1, 0, 2, 3, 2, 3]");
}

TEST(ArrayTest, SlicesKeepTheirBasePositions) {
  const Array<Text> days = {"日"_t, "月"_t, "火"_t, "水"_t, "木"_t, "金"_t, "土"_t};
  const ArraySlice<Text> sub = days[Range<Int>(2, 5)];
  EXPECT_EQ(plain(sub), "[\"火\", \"水\", \"木\"]");
  EXPECT_EQ(sub.count(), 3);
  EXPECT_EQ(sub.startIndex(), 2);
  EXPECT_EQ(sub.endIndex(), 5);
  EXPECT_EQ(sub[2], "火"_t);
  EXPECT_EQ(sub[4], "木"_t);
  // A list made from a slice counts from 0 again, so the element at slice position 2 is now at 0.
  const Array<Text> subarray(sub);
  EXPECT_EQ(subarray[0], "火"_t);
  EXPECT_EQ(subarray.count(), 3);
  EXPECT_EQ(plain(typeValue<ArraySlice<Text>>), "ArraySlice<Text>");

  // A range may start at the count, 7 here, as long as it is empty.
  const ArraySlice<Text> none = days[Range<Int>(7, 7)];
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(none.startIndex(), 7);
  EXPECT_EQ(plain(none), "[]");
}

TEST(ArrayTest, BuildsFromRangesRepetitionAndCharacters) {
  EXPECT_EQ(plain(Array<Int>(Range<Int>(0, 10))), "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9]");
  EXPECT_EQ(Array<Text>::repeating("無駄"_t, 100)[99], "無駄"_t);
  EXPECT_TRUE(Array<Int>::repeating(1, 0).isEmpty());
  const Text sentence = "これはZelva\u3066\u3099すか？"_t;
  const Array<Character> characters(sentence.characters());
  // Three kana, five letters, then U+3066 with U+3099 as one character, then three more: 13
  // scalars but 12 characters. The combined one is at position 8 and equals the precomposed
  // U+3067.
  EXPECT_EQ(characters.count(), 12);
  EXPECT_EQ(characters[8], "\u3067"_ch);
}

TEST(ArrayTest, SearchesByTheElementsEquality) {
  const Array<Text> kana = {"\u30B0"_t, "a"_t, "b"_t, "a"_t};
  EXPECT_EQ(kana.firstIndex("a"_t), Optional<Int>(1));
  EXPECT_EQ(kana.firstIndex("\u30AF\u3099"_t), Optional<Int>(0));  // canonically equal
  EXPECT_EQ(kana.firstIndex("c"_t), nil);
  EXPECT_TRUE(kana.contains("b"_t));
  EXPECT_FALSE(kana.contains("B"_t));
  EXPECT_EQ(Array<Int>().firstIndex(0), nil);
  EXPECT_FALSE(Array<Int>().contains(0));
}

TEST(ArrayTest, SortedByAPredicateIsAStableSortOfACopy) {
  const Array<Text> names = {"b2"_t, "A"_t, "b1"_t, "a"_t};
  // Compares just the first byte of the lowercased text, so "b2" and "b1" tie, as do "A" and "a",
  // and ties must keep their original order.
  const auto byFirstLetterIgnoringCase = [](const Text& x, const Text& y) {
    return x.lowercased().utf8().substr(0, 1) < y.lowercased().utf8().substr(0, 1);
  };
  EXPECT_EQ(plain(names.sorted(byFirstLetterIgnoringCase)), "[\"A\", \"a\", \"b2\", \"b1\"]");
  EXPECT_EQ(plain(names.sorted(std::greater<Text>())), "[\"b2\", \"b1\", \"a\", \"A\"]");
  EXPECT_EQ(plain(names), "[\"b2\", \"A\", \"b1\", \"a\"]");
}

// EXPECT_DEATH runs its statement in a child process, so the list named changed is still intact
// for the second replacement.
TEST(ArrayDeathTest, PositionsOutsideTheListTrap) {
  const Array<Int> list = {1, 2, 3};
  EXPECT_DEATH(list[Range<Int>(1, 4)], "Fatal error: Index out of range");
  EXPECT_DEATH(list[Range<Int>(-1, 1)], "Index out of range");
  // The slice covers positions 1 and 2. Position 0 exists in the base list but not in the slice,
  // and 3 is the slice's end index.
  const ArraySlice<Int> slice = list[Range<Int>(1, 3)];
  EXPECT_DEATH(slice[0], "Index out of range");
  EXPECT_DEATH(slice[3], "Index out of range");
  Array<Int> changed = list;
  EXPECT_DEATH(changed.replaceSubrange(ClosedRange<Int>(2, 3), {}), "Index out of range");
  EXPECT_DEATH(changed.replaceSubrange(Range<Int>(-1, 0), {}), "Index out of range");
  EXPECT_DEATH(Array<Int>::repeating(0, -1), "Fatal error: Can't construct Array with count < 0");
}

}  // namespace

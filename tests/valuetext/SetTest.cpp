// Sets: built from literals and sequences, and the order that copies, unions and subtraction
// leave, which every program's transcript depends on.

#include <gtest/gtest.h>

#include "support/TextForms.h"
#include "valuetext/ValueText.h"

namespace {

using namespace valuetext;

// Sets are built, changed and combined, and their printed text is compared, since equality would
// not notice a wrong order. A member keeps the place of its first insertion; removing it and
// inserting it again moves it to the end. Union gives a new set, while subtraction changes the set
// it is called on.
TEST(SetTest, BuildsFromALiteralOrASequenceKeepingFirstOccurrences) {
  EXPECT_EQ(plain(Set<Int>{3, 1, 3, 2, 1}), "[3, 1, 2]");
  EXPECT_EQ(plain(Set<Int>(Range<Int>(0, 5))), "[0, 1, 2, 3, 4]");
  EXPECT_EQ(plain(Set<Text>(Array<Text>{"b"_t, "a"_t, "b"_t})), "[\"b\", \"a\"]");
  const Set<Int> empty = {};
  EXPECT_EQ(plain(empty), "[]");
  EXPECT_TRUE(Set<Int>(Range<Int>(4, 4)).isEmpty());
}

TEST(SetTest, CopyKeepsItsOrderAndItsOwnChanges) {
  Set<Text> original{"雪女"_t, "幽霊"_t, "河童"_t};
  Set<Text> copy = original;
  EXPECT_EQ(plain(copy), plain(original));
  copy.remove("雪女"_t);
  copy.insert("雪女"_t);
  EXPECT_EQ(plain(copy), "[\"幽霊\", \"河童\", \"雪女\"]");
  EXPECT_EQ(plain(original), "[\"雪女\", \"幽霊\", \"河童\"]");
  EXPECT_TRUE(copy == original);  // equality ignores the order
}

TEST(SetTest, UnionAppendsTheOthersNewMembersInTheOthersOrder) {
  const Set<Text> p{"雪女"_t, "幽霊"_t, "河童"_t};
  // The repeated 狼男 is added once, and 幽霊, already a member, keeps its place in p.
  const Array<Text> q{"狼男"_t, "吸血鬼"_t, "幽霊"_t, "狼男"_t};
  EXPECT_EQ(plain(p.unionWith(q)), "[\"雪女\", \"幽霊\", \"河童\", \"狼男\", \"吸血鬼\"]");
  EXPECT_EQ(plain(p), "[\"雪女\", \"幽霊\", \"河童\"]");  // unchanged
  EXPECT_EQ(plain(Set<Int>{5, 1}.unionWith(Set<Int>{1, 9, 0})), "[5, 1, 9, 0]");
  EXPECT_EQ(plain(Set<Int>().unionWith(Array<Int>{2, 2, 1})), "[2, 1]");
  EXPECT_EQ(plain(Set<Int>{4}.unionWith(Array<Int>{})), "[4]");
}

TEST(SetTest, SubtractRemovesInPlaceAndKeepsTheOrderOfTheRest) {
  Set<Text> p{"雪女"_t, "幽霊"_t, "河童"_t};
  p.subtract(Array<Text>{"狼男"_t, "吸血鬼"_t, "幽霊"_t});
  EXPECT_EQ(plain(p), "[\"雪女\", \"河童\"]");
  Set<Int> numbers(Range<Int>(0, 8));
  // 42 is not a member and is ignored; the order of the arguments has no effect on the rest.
  numbers.subtract(Set<Int>{6, 0, 3, 42});
  EXPECT_EQ(plain(numbers), "[1, 2, 4, 5, 7]");
  EXPECT_TRUE(numbers.contains(7));
  EXPECT_FALSE(numbers.contains(3));
  numbers.insert(3);  // comes back last
  EXPECT_EQ(plain(numbers), "[1, 2, 4, 5, 7, 3]");
  numbers.subtract(Array<Int>(Range<Int>(0, 10)));
  EXPECT_TRUE(numbers.isEmpty());
}

TEST(SetTest, SetCombinedWithItself) {
  Set<Text> p{"雪女"_t, "幽霊"_t};
  EXPECT_EQ(plain(p.unionWith(p)), "[\"雪女\", \"幽霊\"]");
  // The set is read and emptied by the same call, so removal must not disturb the walk over the
  // argument. The insert afterwards checks that the emptied set still works.
  p.subtract(p);
  EXPECT_TRUE(p.isEmpty());
  p.insert("河童"_t);
  EXPECT_EQ(plain(p), "[\"河童\"]");
}

}  // namespace

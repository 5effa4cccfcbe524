/*
 * Checks the text, geometry, unit, name, date, vector, set and option types of zelvor11 against
 * literal values. Tables of small cases run through one or more functions, and plain or debug
 * turns a result into a string where the printed form matters. Concepts and static assertions
 * settle at compile time which types a function accepts. Traps are checked with death tests, which
 * run the expression in a child process and match its error stream. The corner tests share the
 * program's switch reverse, so their fixture puts it back after each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

#include "programs/zelvor11/Extensions.h"
#include "support/CapturedOutput.h"
#include "support/TextForms.h"

namespace {

using namespace zelvor11;

// --- Text length and rectangle corners ------------------------------------------------------

TEST(Zelvor11TextTest, LengthCountsCharactersNotScalars) {
  // Both voiced kana are written as a base and a combining mark, two scalars that count as one
  // character: nine scalars with two marks give 7, the same as the precomposed spelling below.
  const Text overload = "オー\u30CF\u3099ーロー\u30C8\u3099"_t;
  EXPECT_EQ(length(overload), 7);
  EXPECT_EQ(overload.unicodeScalars().count(), 9);
  EXPECT_EQ(length("オーバーロード"_t), 7);  // precomposed
  EXPECT_EQ(length("Zelva"_t), 5);
  EXPECT_EQ(length(""_t), 0);
}

TEST(Zelvor11RectTest, RectangleFromTwoPointsInEitherOrder) {
  struct Case {
    CGPoint p, q;
    CGRect expected;
  };
  for (const Case& c : {
           // The smaller x and y become the origin and the distances the size: 130 - 10 = 120 wide
           // and 105 - 15 = 90 high, in whichever order the corners come.
           Case{{10, 105}, {130, 15}, {{10, 15}, {120, 90}}},
           Case{{130, 15}, {10, 105}, {{10, 15}, {120, 90}}},
           Case{{10, 15}, {130, 105}, {{10, 15}, {120, 90}}},
           Case{{5, 20}, {5, -4}, {{5, -4}, {0, 24}}},  // the same x: no width
           Case{{-1.5, 2}, {-1.5, 2}, {{-1.5, 2}, {0, 0}}},
       }) {
    EXPECT_EQ(plain(rectWithPoints(c.p, c.q)), plain(c.expected))
        << plain(c.p) << " " << plain(c.q);
  }
}

class Zelvor11CornerTest : public testing::Test {
 protected:
  // Without the reset, a test that ends with the switch on would spoil a later one in the same
  // process: the narrow rectangle below has equal corners 0 and 1 only while the width comes
  // first.
  void TearDown() override { reverse = false; }  // the switch is the program's, shared
};

TEST_F(Zelvor11CornerTest, CornersRunAlongTheWidthFirstOrTheHeightFirst) {
  const CGRect rect = rectWithPoints({10, 105}, {130, 15});
  const auto corners = [&] {
    Text line;
    for (Int i = 0; i < 4; ++i) line += plainText(corner(rect, i)) + " "_t;
    return plain(line);
  };
  EXPECT_FALSE(reverse);
  EXPECT_EQ(corners(), "(10.0, 15.0) (130.0, 15.0) (130.0, 105.0) (10.0, 105.0) ");
  reverse = true;
  EXPECT_EQ(corners(), "(10.0, 15.0) (10.0, 105.0) (130.0, 105.0) (130.0, 15.0) ");
  // An index outside 0 to 3 gives the origin in either direction instead of a trap, even a
  // negative one.
  for (const bool way : {false, true}) {
    reverse = way;
    for (const Int outside : {Int{4}, Int{-1}, std::numeric_limits<Int>::max()}) {
      EXPECT_EQ(corner(rect, outside), rect.origin) << outside;
    }
  }
}

TEST_F(Zelvor11CornerTest, ANarrowRectangleHasCoincidingCorners) {
  const CGRect line = rectWithPoints({5, 20}, {5, 0});
  EXPECT_EQ(corner(line, 0), corner(line, 1));
  EXPECT_EQ(plain(corner(line, 2)), "(5.0, 20.0)");
}

// --- Ounce and Name -------------------------------------------------------------------------

TEST(Zelvor11OunceTest, ABareRealIsThatManyOunces) {
  const Ounce bottle = 10.0;
  EXPECT_EQ(bottle.mL, 10.0 * 29.5735);
  EXPECT_NEAR(bottle.ounce(), 10.0, 1e-12);
  const Ounce glass = 3.38140565032884;
  EXPECT_EQ(glass.mL, 3.38140565032884 * 29.5735);
  // The product misses 100 by a rounding error. Checking both the inequality and the closeness
  // shows that it is kept as computed, not tidied to 100.
  EXPECT_NE(glass.mL, 100.0);
  EXPECT_NEAR(glass.mL, 100.0, 1e-12);
  Ounce cup = 0.0;
  EXPECT_EQ(cup.mL, 0.0);
  cup.setOunce(2.0);
  EXPECT_EQ(cup.mL, 2.0 * 29.5735);
}

Name word(const char* written) { return Name::make<"word">(Text(written)); }
Name withRuby(const char* written, const char* reading) {
  return Name::make<"withRuby">(Text(written), Text(reading));
}

TEST(Zelvor11NameTest, EqualityIgnoresAMissingReading) {
  struct Case {
    Name l, r;
    bool equal;
  };
  // Equality needs the same written form, and readings decide only when both names have one. So 茅場
  // with かやば equals the bare 茅場, while 朝田 differs from 茅場 whatever the reading.
  for (const Case& c : {
           Case{withRuby("結城", "ゆうき"), withRuby("結城", "ゆうき"), true},
           Case{withRuby("結城", "ゆうき"), withRuby("勇気", "ゆうき"), false},
           Case{withRuby("茅場", "かやば"), withRuby("茅場", "かや"), false},
           Case{withRuby("茅場", "かやば"), word("茅場"), true},
           Case{word("茅場"), withRuby("茅場", "かやば"), true},
           Case{word("茅場"), word("茅場"), true}, Case{word("茅場"), word("朝田"), false},
           Case{word("朝田"), withRuby("茅場", "あさだ"), false},
           Case{word("\u30B0"), withRuby("\u30AF\u3099", "ぐ"), true},  // canonically equal
       }) {
    EXPECT_EQ(c.l == c.r, c.equal) << plain(c.l.written()) << " " << plain(c.r.written());
    EXPECT_EQ(c.l != c.r, !c.equal);
  }
  // Not transitive: one word matches two names that do not match each other.
  EXPECT_TRUE(word("茅場") == withRuby("茅場", "かやば"));
  EXPECT_TRUE(word("茅場") == withRuby("茅場", "かや"));
  EXPECT_FALSE(withRuby("茅場", "かやば") == withRuby("茅場", "かや"));
  // Equal keys must have equal hashes, and the relation above is no equivalence, so the type is
  // kept out of hashed containers at compile time.
  static_assert(!std::is_default_constructible_v<std::hash<Name>>, "Name is no hash key");
}

TEST(Zelvor11NameTest, ListSearchesStopAtTheFirstEqualName) {
  const Array<Name> names{withRuby("結城", "ゆうき"), withRuby("茅場", "かやば"), word("朝田"),
                          word("茅場")};
  // The bare word meets 茅場 with かやば at index 1 before its exact twin at index 3. A search with the
  // reading かや passes index 1, because two readings differ there, and stops at 3.
  EXPECT_EQ(names.firstIndex(word("茅場")), Optional<Int>(1));
  EXPECT_EQ(names.firstIndex(withRuby("茅場", "かや")), Optional<Int>(3));
  EXPECT_EQ(names.firstIndex(withRuby("朝田", "あさだ")), Optional<Int>(2));
  EXPECT_TRUE(names.contains(word("結城")));
  EXPECT_FALSE(names.contains(word("篠崎")));
}

// --- Dates and weekdays ---------------------------------------------------------------------

TEST(Zelvor11DateTest, ZellerAroundTurnsOfCenturiesAndLeapDays) {
  struct Case {
    Int year, month, day, weekday;
  };
  // Weekdays count from 0 for Sunday. February shows the century rule: 2000 has a 29th (2) before
  // 1 March (3), while 1900 goes from the 28th (3) straight to 1 March (4).
  for (const Case& c :
       {Case{1992, 7, 19, 0}, Case{2010, 2, 1, 1}, Case{1991, 12, 14, 6}, Case{1992, 7, 25, 6},
        Case{2000, 1, 1, 6}, Case{2000, 3, 1, 3}, Case{2016, 2, 29, 1}, Case{1899, 12, 31, 0},
        Case{1900, 1, 1, 1}, Case{1900, 2, 28, 3}, Case{1900, 3, 1, 4}, Case{1999, 12, 31, 5},
        Case{2000, 2, 29, 2}, Case{2100, 2, 28, 0}, Case{2100, 3, 1, 1}, Case{2001, 1, 1, 1}}) {
    EXPECT_EQ(Zeller(c.year, c.month, c.day), c.weekday)
        << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(SimpleDate(c.year, c.month, c.day).dayOfWeek(), c.weekday);
    EXPECT_EQ(SimpleDate2(c.year, c.month, c.day).dayOfWeek(), c.weekday);
  }
}

TEST(Zelvor11DateDeathTest, ZellerTrapsOnOverflow) {
  const Int max = std::numeric_limits<Int>::max();
  const Int min = std::numeric_limits<Int>::min();
  EXPECT_DEATH(Zeller(max, 7, 1), "Fatal error: Arithmetic overflow");
  EXPECT_DEATH(Zeller(min, 1, 1), "Fatal error: Arithmetic overflow");
  EXPECT_DEATH(Zeller(2000, max, 1), "Fatal error: Arithmetic overflow");
  EXPECT_DEATH(Zeller(2000, 7, max), "Fatal error: Arithmetic overflow");
}

TEST(Zelvor11DateTest, LeapYearsByTheDefaultRuleUnlessTheDateHasItsOwn) {
  struct Case {
    Int year;
    bool leap;
  };
  for (const Case& c : {Case{1992, true}, Case{2010, false}, Case{1900, false}, Case{2000, true},
                        Case{2012, true}, Case{2100, false}}) {
    const Existential<Dateable2> date = SimpleDate2(c.year, 1, 1);
    EXPECT_EQ(date->isLeap(), c.leap) << c.year;
    // Date2 answers for itself and says no even for 2000, where the default rule says yes. Calling
    // through the Existential shows that the type's own answer is found there too.
    const Existential<Dateable2> own = make<Date2>(c.year, 2, c.leap ? 29 : 28);
    EXPECT_FALSE(own->isLeap()) << c.year;
  }
}

TEST(Zelvor11DateTest, TextsAndTheRecordForm) {
  EXPECT_EQ(plain(SimpleDate2(1992, 7, 25)), "1992. 7. 25");
  EXPECT_EQ(debug(SimpleDate2(1992, 7, 25)), "1992. 7. 25");
  EXPECT_EQ(plain(make<Date2>(2010, 2, 1)), "2010. 2. 1");
  EXPECT_EQ(plain(SimpleDate(1992, 7, 19)), "SimpleDate(year: 1992, month: 7, day: 19)");
  const Existential<Dateable> date = SimpleDate(2010, 2, 1);
  EXPECT_EQ(plain(date), "SimpleDate(year: 2010, month: 2, day: 1)");
  EXPECT_EQ(debug(date), "Zelvor11.SimpleDate(year: 2010, month: 2, day: 1)");
}

TEST(Zelvor11DateTest, ChangingTheTupleChangesEverythingReadFromIt) {
  const Ref<Date2> date = make<Date2>(2010, 2, 1);
  // The Existential refers to the same object as date, so a tuple assigned through one is seen
  // through the other. The weekday follows the current tuple: Sunday the 19th gives 0, Saturday
  // the 25th gives 6.
  const Existential<Dateable2> held = date;
  date->tm = Tuple<Int, Int, Int>(1992, 7, 19);
  EXPECT_EQ(held->year(), 1992);
  EXPECT_EQ(held->month(), 7);
  EXPECT_EQ(held->day(), 19);
  EXPECT_EQ(held->dayOfWeek(), 0);
  EXPECT_EQ(plain(held), "1992. 7. 19");
  date->tm.get<2>() = 25;
  EXPECT_EQ(date->dayOfWeek(), 6);
}

// --- Vectors --------------------------------------------------------------------------------

struct VectorFloat {
  using Element = float;
  VALUE_TEXT_RECORD(VectorFloat, x, y)
  float x;
  float y;
};
struct VectorDouble {
  using Element = double;
  VALUE_TEXT_RECORD(VectorDouble, x, y)
  double x;
  double y;
};
struct 棋譜 {
  using Element = Text;
  VALUE_TEXT_RECORD(棋譜, x, y)
  Text x;
  Text y;
};
struct VectorInt {
  using Element = Int;
  Int x;
  Int y;
};

// The concept asks whether the call compiles, so a type without a suitable overload gives false
// instead of an error, and the absence of a function can be asserted.
template <class V>
concept HasLength = requires(const V& vector) {
  abs(vector);
};
template <class V>
concept HasText = requires(const V& vector) {
  toString(vector);
};
static_assert(HasLength<VectorFloat> && HasText<VectorFloat>);
static_assert(!HasLength<棋譜> && HasText<棋譜>);
static_assert(!HasLength<VectorInt> && !HasText<VectorInt>);
static_assert(std::is_same_v<decltype(abs(VectorFloat{})), float>);

TEST(Zelvor11VectorTest, LengthInTheElementsOwnPrecision) {
  EXPECT_EQ(abs(VectorFloat{3, 4}), 5.0f);
  EXPECT_EQ(abs(VectorFloat{0, 0}), 0.0f);
  // 16 + 49 = 65, whose root has no exact form, so the float and the double print different
  // numbers of digits below.
  EXPECT_EQ(abs(VectorFloat{4, 7}), std::sqrt(65.0f));
  EXPECT_EQ(plain(abs(VectorFloat{4, 7})), "8.062258");
  EXPECT_EQ(plain(abs(VectorDouble{4, 7})), "8.06225774829855");
}

TEST(Zelvor11VectorTest, TextsOfRealAndOfTextVectors) {
  EXPECT_EQ(plain(toString(VectorFloat{4, 7})), "(4.0, 7.0)");
  EXPECT_EQ(plain(toString(VectorFloat{-0.5f, 1e-5f})), "(-0.5, 1e-05)");
  EXPECT_EQ(plain(toString(棋譜{"４"_t, "六"_t})), "４六");
  EXPECT_EQ(plain(toString(棋譜{""_t, "六"_t})), "六");
}

// --- Days in sets and room options ----------------------------------------------------------

TEST(Zelvor11MonthAndDayTest, HashTextAndEqualityInASet) {
  // The hash is 32 times the month plus the day: 6 * 32 + 18 = 210.
  EXPECT_EQ(MonthAndDay(6, 18).hashValue(), 210);
  EXPECT_EQ(MonthAndDay(1, 3).hashValue(), 35);
  EXPECT_EQ(MonthAndDay(4, 16).hashValue(), 144);
  EXPECT_EQ(plain(MonthAndDay(6, 18)), "(6, 18)");

  // These are no real dates; they are paired because 1 * 32 + 32 and 2 * 32 + 0 both give 64. The
  // set must fall back on equality to keep both, and drop the second late.
  const MonthAndDay late(1, 32);
  const MonthAndDay early(2, 0);
  EXPECT_EQ(late.hashValue(), early.hashValue());
  EXPECT_NE(late, early);
  const Set<MonthAndDay> colliding{late, early, late};
  EXPECT_EQ(plain(colliding), "[(1, 32), (2, 0)]");

  const Set<MonthAndDay> days{MonthAndDay(6, 18), MonthAndDay(1, 3), MonthAndDay(4, 16),
                              MonthAndDay(1, 3), MonthAndDay(6, 18)};
  EXPECT_EQ(days.count(), 3);
  EXPECT_TRUE(days.contains(MonthAndDay(4, 16)));
  EXPECT_FALSE(days.contains(MonthAndDay(16, 4)));
}

TEST(Zelvor11MonthAndDayDeathTest, HashTrapsOnOverflow) {
  const Int max = std::numeric_limits<Int>::max();
  // The multiplication overflows in the first and third cases (max / 16 * 32 is about twice max),
  // the addition in the second. The third also shows that building a set works out the hash.
  EXPECT_DEATH(MonthAndDay(max, 0).hashValue(), "Fatal error: Arithmetic overflow");
  EXPECT_DEATH(MonthAndDay(1, max).hashValue(), "Fatal error: Arithmetic overflow");
  EXPECT_DEATH(Set<MonthAndDay>{MonthAndDay(max / 16, 1)}, "Fatal error: Arithmetic overflow");
}

TEST(Zelvor11RoomOptionTest, ContainsAndInsert) {
  // internet is 1, breakfast 2 and fullbath 4, so the list makes 1 + 4 = 5.
  RoomOption room = {RoomOption::internet, RoomOption::fullbath};
  EXPECT_EQ(room.rawValue(), 5);
  EXPECT_FALSE(room.contains(RoomOption::breakfast));
  const auto [inserted, member] = room.insert(RoomOption::breakfast);
  EXPECT_TRUE(inserted);
  EXPECT_EQ(member, RoomOption::breakfast);
  EXPECT_EQ(room.rawValue(), 7);
  EXPECT_TRUE(room.contains(RoomOption::breakfast));
  EXPECT_TRUE(room.contains(RoomOption{RoomOption::internet, RoomOption::breakfast}));

  // Already there: nothing changes, and nothing was inserted.
  const auto again = room.insert(RoomOption::internet);
  EXPECT_FALSE(again.get<"inserted">());
  EXPECT_EQ(again.get<"memberAfterInsert">(), RoomOption::internet);
  EXPECT_EQ(room.rawValue(), 7);
  EXPECT_EQ(plain(again), "(inserted: false, memberAfterInsert: Zelvor11.RoomOption(rawValue: 1))");

  // Partly there: inserted, and the missing bits are set.
  RoomOption partial = {RoomOption::internet};
  EXPECT_TRUE(partial.insert(RoomOption(3)).get<"inserted">());
  EXPECT_EQ(partial.rawValue(), 3);
}

TEST(Zelvor11RoomOptionTest, AllIsABitOfItsOwnAndTheAlgebraWorksOnBits) {
  const RoomOption three = {RoomOption::internet, RoomOption::breakfast, RoomOption::fullbath};
  EXPECT_EQ(three.rawValue(), 7);
  EXPECT_NE(three, RoomOption::all);
  for (const RoomOption option :
       {RoomOption::internet, RoomOption::breakfast, RoomOption::fullbath}) {
    EXPECT_FALSE(RoomOption::all.contains(option));
  }
  EXPECT_TRUE(RoomOption::none.isEmpty());
  EXPECT_TRUE(RoomOption{}.isEmpty());
  // In bits, 5 is 0101, 6 is 0110 and 10 is 1010: the union with 10 fills all four, while 6 shares
  // the bit 4 with 5 and differs from it in the bits 1 and 2.
  EXPECT_EQ(RoomOption(5).unionWith(RoomOption(10)).rawValue(), 15);
  EXPECT_EQ(RoomOption(5).intersection(RoomOption(6)).rawValue(), 4);
  EXPECT_EQ(RoomOption(5).symmetricDifference(RoomOption(6)).rawValue(), 3);
  EXPECT_EQ(RoomOption(7).subtracting(RoomOption(2)).rawValue(), 5);
  EXPECT_TRUE(RoomOption(5).isSubset(three));
  EXPECT_FALSE(RoomOption::all.isSubset(three));
  EXPECT_TRUE(three.isSuperset(RoomOption(6)));
  EXPECT_TRUE(RoomOption::none.isSubset(RoomOption::none));
}

}  // namespace

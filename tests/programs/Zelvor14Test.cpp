/*
 * Exercises the generic helpers and the point classes of zelvor14, mostly by comparing printed
 * forms: plain() and debug() turn a value into text, so one string pins its contents, their order
 * and its type name together. The value tests come first (tables, swaps, ranks, vectors, the
 * picker), then the classes held through Ref, where it also matters which object and which class a
 * reference leads to. The tests share no state, so they can run in any order. Calls that must trap
 * stand in the DeathTest suite and are matched by their message.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "programs/zelvor14/Generics.h"
#include "programs/zelvor14/GeoPoints.h"
#include "support/TextForms.h"

namespace {

using namespace zelvor14;

TEST(Zelvor14Test, TablePlusStoresTheRightEntriesIntoACopyOfTheLeft) {
  // The shared keys 特技 and 番号 stand in opposite orders in the two tables, so the printed result
  // shows whose order was kept as well as whose values won.
  const Dictionary<Text, Int> left = {{"レベル"_t, 60}, {"特技"_t, 10}, {"番号"_t, 5}};
  const Dictionary<Text, Int> right = {{"番号"_t, 1}, {"HP"_t, 99}, {"特技"_t, 2}};
  // A key of both keeps its place and takes the right value; new keys follow in right's order.
  EXPECT_EQ(plain(left + right), "[\"レベル\": 60, \"特技\": 2, \"番号\": 1, \"HP\": 99]");
  // With the operands exchanged, right's order leads, left's 5 and 10 win, and only レベル is new, so
  // it goes last.
  EXPECT_EQ(plain(right + left), "[\"番号\": 5, \"HP\": 99, \"特技\": 10, \"レベル\": 60]");
  EXPECT_EQ(plain(left), "[\"レベル\": 60, \"特技\": 10, \"番号\": 5]");  // unchanged
  EXPECT_EQ(plain(right), "[\"番号\": 1, \"HP\": 99, \"特技\": 2]");

  // Both operands are temporaries here, so the operator has to accept those as well as the named
  // const tables above.
  EXPECT_EQ(plain(Dictionary<Text, Int>{{"特技"_t, 10}} +
                  Dictionary<Text, Int>{{"特技"_t, 2}, {"番号"_t, 1}}),
            "[\"特技\": 2, \"番号\": 1]");
  // An empty table on either side changes nothing. Two empty ones print as "[:]", which sets an
  // empty table apart from an empty array's "[]".
  EXPECT_EQ(plain(left + Dictionary<Text, Int>{}), plain(left));
  EXPECT_EQ(plain(Dictionary<Text, Int>{} + right), plain(right));
  EXPECT_EQ(plain(Dictionary<Text, Int>{} + Dictionary<Text, Int>{}), "[:]");

  // An absent value on the right is stored as a value; it removes nothing.
  const Dictionary<Text, Optional<Int>> maybe = {{"a"_t, 1}, {"b"_t, 2}};
  EXPECT_EQ(plain(maybe + Dictionary<Text, Optional<Int>>{{"a"_t, nil}}),
            "[\"a\": nil, \"b\": Optional(2)]");
}

TEST(Zelvor14Test, MySwapExchangesWholeValuesAndPlacesOfATuple) {
  Text a = "Aria"_t, b = "Jeanne"_t;
  mySwap(a, b);
  EXPECT_EQ(a, "Jeanne"_t);
  EXPECT_EQ(b, "Aria"_t);
  Tuple<Int, Int> s(1, 2), t(100, 50);
  mySwap(s, t);
  EXPECT_EQ(plain(s), "(100, 50)");
  EXPECT_EQ(plain(t), "(1, 2)");
  Tuple<Text, Int, Text> places("x"_t, 9, "y"_t);
  // The exchange shows in places only because get() gives references into the tuple. The 9 between
  // them stays where it is.
  mySwap(places.get<0>(), places.get<2>());
  EXPECT_EQ(plain(places), "(\"y\", 9, \"x\")");
}

TEST(Zelvor14Test, OrderingSwapsMoveOnlyWhenLittleIsGreater) {
  struct Case {
    Time little, great, expectedLittle, expectedGreat;
  };
  // The four cases are: out of order, already in order, equal, and out of order by the minute
  // alone (12:01 against 12:00).
  for (const Case& c :
       {Case{{13, 30}, {12, 0}, {12, 0}, {13, 30}}, Case{{12, 0}, {13, 30}, {12, 0}, {13, 30}},
        Case{{12, 0}, {12, 0}, {12, 0}, {12, 0}}, Case{{12, 1}, {12, 0}, {12, 0}, {12, 1}}}) {
    Time little = c.little, great = c.great;
    // The LittleGreat is a temporary, yet the result is read back from the two locals, so its
    // members have to refer to them and not hold copies.
    mySwap(LittleGreat{.little = little, .great = great});
    // The message prints the case's own times, because little and great may have been exchanged by
    // now.
    EXPECT_EQ(little, c.expectedLittle) << plain(c.little) << " / " << plain(c.great);
    EXPECT_EQ(great, c.expectedGreat) << plain(c.little) << " / " << plain(c.great);

    Time2 little2{c.little.hour, c.little.min}, great2{c.great.hour, c.great.min};
    mySwap2(LittleGreat{.little = little2, .great = great2});
    // The expected values are of type Time, which cannot be compared with Time2, so the printed
    // forms are compared instead.
    EXPECT_EQ(plain(little2), plain(c.expectedLittle));
    EXPECT_EQ(plain(great2), plain(c.expectedGreat));
  }
  Int x = 5, y = -5;
  mySwap(LittleGreat{.little = x, .great = y});
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, 5);
}

TEST(Zelvor14Test, TimesOrderByHourThenMinutesAndPrintWithMinimumWidths) {
  EXPECT_TRUE((Time{12, 0} < Time{12, 1}));
  // The hour outranks the minutes: comparing minutes first would put 11:59 after 12:00, since 59 >
  // 0.
  EXPECT_TRUE((Time{11, 59} < Time{12, 0}));
  EXPECT_FALSE((Time{12, 0} > Time{12, 0}));
  EXPECT_TRUE((Time{12, 0} <= Time{12, 0}));
  EXPECT_TRUE((Time{12, 0} >= Time{11, 59}));
  EXPECT_TRUE((Time2{9, 5} == Time2{9, 5}));
  EXPECT_FALSE((Time2{9, 5} == Time2{9, 6}));
  // Checked while compiling: the two types have fields of the same names, but stay distinct and do
  // not count as comparable with each other.
  static_assert(!std::is_same_v<Time, Time2>);
  static_assert(!std::equality_comparable_with<Time, Time2>);

  EXPECT_EQ(plain(Time{12, 0}), "12:00");
  // The hour is padded to two places with a space and the minutes with a zero. Wider numbers are
  // not cut, as 123:456 shows, and -1 and -5 already fill their two places.
  EXPECT_EQ(plain(Time2{9, 5}), " 9:05");
  EXPECT_EQ(plain(Time{123, 456}), "123:456");
  EXPECT_EQ(plain(Time{-1, -5}), "-1:-5");  // no range test
}

TEST(Zelvor14Test, RankCountsTheElementsBelowTheKeyAndAllElements) {
  const Array<Text> words = {"red"_t, "hot"_t, "eye"_t, "flame"_t, "haze"_t};
  struct Case {
    const char* key;
    Int r;
  };
  // Each result is one more than the number of smaller elements, paired with one more than the
  // element count. For "hair", "eye" and "flame" are smaller, so r is 3, out of 5 + 1 = 6. "hot"
  // doesn't count itself, which leaves three smaller words and r = 4.
  for (const Case& c :
       {Case{"eye", 1}, Case{"hair", 3}, Case{"xanadu", 6}, Case{"", 1}, Case{"hot", 4}}) {
    const Tuple<Int, Int> expected(c.r, 6);
    EXPECT_EQ(rank(Text(c.key), words), expected) << c.key;
    EXPECT_EQ(rank(Text(c.key), Set<Text>(words)), expected) << c.key << " in a set";
  }
  // With no elements both counts are 0, so each place of the result is 1.
  EXPECT_EQ(rank("anything"_t, Array<Text>{}), (Tuple<Int, Int>(1, 1)));
  EXPECT_EQ(rank(5.0, Set<double>{}), (Tuple<Int, Int>(1, 1)));
}

TEST(Zelvor14Test, RankAmongASetDoesNotDependOnItsOrder) {
  const Set<double> values = {0.571024, 1.130212, -0.275349, 3.406288};
  const Set<double> reversed = {3.406288, -0.275349, 1.130212, 0.571024};
  // This guards the test itself: if both sets walked in the same order, the equal ranks below
  // would say nothing about order.
  EXPECT_NE(plain(values), plain(reversed));  // the two walk in different orders
  // Below 1.048596 lie 0.571024 and -0.275349, so the rank is 3, and four elements make the total
  // 5.
  EXPECT_EQ(rank(1.048596, values), (Tuple<Int, Int>(3, 5)));
  EXPECT_EQ(rank(1.048596, reversed), (Tuple<Int, Int>(3, 5)));
  EXPECT_EQ(rank(1.130212, values), (Tuple<Int, Int>(3, 5)));  // an equal element doesn't count
  EXPECT_EQ(rank(1.048596, Array<double>(values)), rank(1.048596, values));
}

TEST(Zelvor14Test, RankAmongTheCharactersOfAText) {
  const Text sentence = "今回が、一万五千四百九十八回目に該当する。"_t;
  EXPECT_EQ(sentence.characters().count(), 21);
  // Seven characters order before 万: が, に, す, る, the two punctuation marks and 一. The set further
  // down holds 回 once instead of twice, which lowers the total to 21; the rank stays 8 because 回
  // orders after 万.
  EXPECT_EQ(rank("万"_ch, sentence.characters()), (Tuple<Int, Int>(8, 22)));
  EXPECT_EQ(rank("万"_ch, Array<Character>(sentence.characters())), (Tuple<Int, Int>(8, 22)));
  EXPECT_EQ(rank("万"_ch, Set<Character>(sentence.characters())), (Tuple<Int, Int>(8, 21)));
  // A decomposed character is one element, and orders with its precomposed twin.
  const Text kana = "\u30AF\u3099\u30AB"_t;  // グ stored decomposed, then カ
  // Only カ is smaller. Comparing raw code points would also count the decomposed グ, since its
  // first one, U+30AF, is below U+30B0, and the rank would be 3.
  EXPECT_EQ(rank("\u30B0"_ch, kana.characters()), (Tuple<Int, Int>(2, 3)));
  EXPECT_EQ(rank("\u30B1"_ch, kana.characters()), (Tuple<Int, Int>(3, 3)));
}

TEST(Zelvor14Test, FMakesAbsentValuesOfTheTypeAskedFor) {
  EXPECT_EQ(plain(f<Int>(0)), "[]");
  EXPECT_EQ(plain(f<Int>(3)), "[nil, nil, nil]");
  EXPECT_EQ(plain(f<Text>(2) + Array<Optional<Text>>{"ζ"_t}), "[nil, nil, Optional(\"ζ\")]");
  // A count says nothing about the element type, so the caller names it, and the array's type
  // carries it on.
  static_assert(std::is_same_v<decltype(f<Text>(1)), Array<Optional<Text>>>);
}

TEST(Zelvor14DeathTest, FTrapsOnANegativeCount) {
  // EXPECT_DEATH runs the call in a child process, so the trap ends only that child. Its second
  // argument is a regular expression, searched for in what the child wrote to standard error.
  EXPECT_DEATH(f<Int>(-1), "Fatal error: Can't construct Array with count < 0");
}

// Counts its comparisons, to show which components == reads.
struct Counted {
  Int value;
  // Points to a counter that the test owns, so copies stored in vectors count into one place, even
  // through const operands. It must not be null, and the counter must outlive them.
  Int* comparisons;
  friend bool operator==(const Counted& a, const Counted& b) {
    // Only the left operand's counter is raised, so one comparison counts once even when both
    // sides share a counter.
    ++*a.comparisons;
    return a.value == b.value;
  }
};

TEST(Zelvor14Test, VectorEqualityComparesYOnlyWhenTheXComponentsAreEqual) {
  EXPECT_FALSE((Vector<double>{16.0, 5.0} == Vector<double>{10.0, 5.0}));
  Vector<double> q{10.0, 5.0};
  // 10.0 + 6.0 is exactly 16.0 in binary floating point, so an exact == is sound here.
  q.x += 6.0;
  EXPECT_TRUE((Vector<double>{16.0, 5.0} == q));
  EXPECT_FALSE((Vector<Int>{1, 2} == Vector<Int>{1, 3}));
  EXPECT_TRUE((Vector<Int>{1, 2} == Vector<Int>{1, 2}));
  EXPECT_TRUE((Vector<Int>{1, 2} != Vector<Int>{2, 2}));
  using Measure = Tuple<Text, Int>;
  EXPECT_TRUE((Vector<Measure>{{"年齢"_t, 18}, {"身長"_t, 165}} ==
               Vector<Measure>{{"年齢"_t, 18}, {"身長"_t, 165}}));

  Int comparisons = 0;
  // The x values differ and the y values agree, so an == that began with y would have to go on to
  // x and count 2.
  const Vector<Counted> a{{1, &comparisons}, {2, &comparisons}};
  const Vector<Counted> b{{9, &comparisons}, {2, &comparisons}};
  EXPECT_FALSE(a == b);
  EXPECT_EQ(comparisons, 1);  // the x components differ: y is not compared
  // The counter still holds the 1 from above. Comparing a with itself must then count 2: being the
  // same object is no shortcut.
  comparisons = 0;
  EXPECT_TRUE(a == a);
  EXPECT_EQ(comparisons, 2);

  static_assert(SimpleVector<Vector<Int>> && SimpleVector2<Vector2<Text>>);
}

TEST(Zelvor14Test, AGenericRecordPrintsWithItsTypeArguments) {
  const Vector<Array<Text>> colors{{}, {"黒"_t, "noir"_t, "schwarz"_t}};
  EXPECT_EQ(plain(colors), "Vector<Array<Text>>(x: [], y: [\"黒\", \"noir\", \"schwarz\"])");
  EXPECT_EQ(debug(colors),
            "Zelvor14.Vector<Array<Text>>(x: [], y: [\"黒\", \"noir\", \"schwarz\"])");
  // plain() leaves the module name off the outermost type only; the components print in their
  // debug form, so the inner vectors carry "Zelvor14.".
  EXPECT_EQ(plain(Vector<Vector<Int>>{{12, 3}, {6, 8}}),
            "Vector<Vector<Int>>(x: Zelvor14.Vector<Int>(x: 12, y: 3), "
            "y: Zelvor14.Vector<Int>(x: 6, y: 8))");
  EXPECT_EQ(plain(PickForever<Int>({1, 2})), "PickForever<Int>(list: [1, 2], index: 0)");
}

TEST(Zelvor14Test, PickForeverHandsOutItsElementsInTurn) {
  PickForever<Tuple<Int, Text>> ships({{4, "多摩"_t}, {2, "那珂"_t}, {1, "神通"_t}});
  Text picked;
  for (int i = 0; i < 5; ++i) picked += ships.pick().get<1>();
  EXPECT_EQ(picked, "多摩那珂神通多摩那珂"_t);
  // The index is that of the next element and may equal the count; the following pick then starts
  // again at 0. Over five picks of three ships it goes 1, 2, 3, 1, 2.
  EXPECT_EQ(ships.index, 2);

  // A copy goes on with its own list and index.
  PickForever<Tuple<Int, Text>> copy = ships;
  EXPECT_EQ(copy.pick().get<1>(), "神通"_t);
  EXPECT_EQ(copy.pick().get<1>(), "多摩"_t);
  EXPECT_EQ(ships.pick().get<1>(), "神通"_t);

  PickForever<Int> single({7});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(single.pick(), 7);
  // With one element the index rests at 1, the count, after each pick: going back to the start is
  // left to the next pick.
  EXPECT_EQ(single.index, 1);
}

TEST(Zelvor14Test, PickForeverDropsDuplicatesAndSortsWithoutMovingItsIndex) {
  const Text tongueTwister = "おあやややおやにおあやまりとおいい"_t;
  PickForever<Character> kana{Array<Character>(tongueTwister.characters())};
  EXPECT_EQ(kana.list.count(), 17);
  kana.makeUnique();
  EXPECT_EQ(kana.list.count(), 8);
  kana.sort();
  EXPECT_EQ(Text::fromCharacters(kana.list), "あいおとにまやり"_t);
  Text picked;
  // Ten picks from eight characters run through the sorted list once and then give its first two
  // again. No pick came before makeUnique() and sort(), so the index was still 0.
  for (int i = 0; i < 10; ++i) picked.append(kana.pick());
  EXPECT_EQ(picked, "あいおとにまやりあい"_t);

  // After three picks the index is 3; a list left with two elements starts again at its first.
  PickForever<Int> numbers({5, 5, 1});
  for (int i = 0; i < 3; ++i) numbers.pick();
  numbers.makeUnique();
  EXPECT_EQ(numbers.list, (Array<Int>{5, 1}));
  EXPECT_EQ(numbers.index, 3);
  numbers.sort();
  EXPECT_EQ(numbers.index, 3);
  // The list is now 1, 5 and the index 3, which is past the count and not just equal to it. pick()
  // has to treat that as the end too, or it would read outside the list.
  EXPECT_EQ(numbers.pick(), 1);
  EXPECT_EQ(numbers.pick(), 5);
}

TEST(Zelvor14DeathTest, PickingFromAnEmptyListTraps) {
  PickForever<Int> empty(Array<Int>{});
  // An empty list has no first element to go back to, so pick() traps. The parentheses are escaped
  // because the message is a regular expression.
  EXPECT_DEATH(empty.pick(), "Fatal error: PickForever.pick\\(\\) on an empty list");
}

TEST(Zelvor14Test, GPSPointPrintsItsCoordinatesInTheirOwnPrecision) {
  const Ref<GPSPoint<float>> g = make<GPSPoint<float>>(35.7004f, 139.77217f);
  EXPECT_EQ(plain(g), "GPSPoint: 35.7004, 139.77217");  // widened: 35.70040130615234
  EXPECT_EQ(debug(g), "GPSPoint: 35.7004, 139.77217");
  EXPECT_EQ(plain(make<GPSPoint<double>>(-33.5, 0.25)), "GPSPoint: -33.5, 0.25");
  // A GeoPoint prints as its module and type name, unlike a GPSPoint; its coordinates come only
  // from toString().
  EXPECT_EQ(plain(make<GeoPoint<double>>(1.0, 2.0)), "Zelvor14.GeoPoint<Double>");
  EXPECT_EQ(make<GeoPoint<float>>(1.5f, 2.0f)->toString(), "1.5, 2.0"_t);
}

TEST(Zelvor14Test, ViewPointWritesCompassLettersAndItsName) {
  struct Case {
    double lat, lon;
    const char* expected;
  };
  // The letter takes over the sign, so -33.5 becomes S33.5. Negative zero is not below zero: it
  // gets N or E and keeps its minus. NaN fails every comparison with zero and ends up with S.
  for (const Case& c : {Case{36.238064, 137.968457, "N36.238064, E137.968457"},
                        Case{-33.5, -70.25, "S33.5, W70.25"}, Case{0.0, 0.0, "N0.0, E0.0"},
                        Case{-0.0, -0.0, "N-0.0, E-0.0"},
                        Case{std::numeric_limits<double>::quiet_NaN(), 1.0, "Snan, E1.0"}}) {
    EXPECT_EQ(make<ViewPoint>("x"_t, c.lat, c.lon)->toString().utf8(), c.expected);
  }
  const Ref<ViewPoint> unnamed = make<ViewPoint>(1.0, 2.0);
  EXPECT_EQ(unnamed->name, "(none)"_t);
  EXPECT_EQ(plain(unnamed), "ViewPoint: (none), N1.0, E2.0");
  const Ref<GPSPoint<double>> asBase = make<ViewPoint>("松本城"_t, 36.238064, 137.968457);
  // The reference is typed as the base class, yet the text is ViewPoint's, so the description is
  // chosen by the object's own class.
  EXPECT_EQ(plain(asBase), "ViewPoint: 松本城, N36.238064, E137.968457");
  EXPECT_EQ(asBase->description(), "ViewPoint: 松本城, N36.238064, E137.968457"_t);
}

TEST(Zelvor14Test, CopyMakesANewObjectOfTheReceiversOwnClass) {
  const Ref<GPSPoint<float>> g = make<GPSPoint<float>>(35.7004f, 139.77217f);
  const Ref<GPSPoint<float>> c = g->copy();
  // identical() asks whether two references lead to one object; equal coordinates are not enough.
  EXPECT_FALSE(identical(g, c));
  EXPECT_TRUE(identical(g, g));
  EXPECT_EQ(c->latitude, g->latitude);
  EXPECT_EQ(c->longitude, g->longitude);
  c->latitude = 0;
  EXPECT_EQ(g->latitude, 35.7004f);

  // Held as a GPSPoint, a ViewPoint copies as a ViewPoint, and keeps its name.
  const Ref<GPSPoint<double>> v = make<ViewPoint>("松本城"_t, 36.238064, 137.968457);
  const Ref<GPSPoint<double>> w = v->copy();
  EXPECT_FALSE(identical(v, w));
  ASSERT_TRUE(isInstance<ViewPoint>(w));
  EXPECT_EQ(plain(w), "ViewPoint: 松本城, N36.238064, E137.968457");

  // GPSPoint's own copy() goes through the receiver's init(lat:lon:), so it too makes a
  // ViewPoint, which that initializer names "(none)".
  const Ref<GPSPoint<double>> viaRequiredInit = v->GPSPoint<double>::copy();
  // The qualified call above runs GPSPoint's body without virtual dispatch. That body passes on
  // only the two coordinates, so the name 松本城 is lost here, while w kept it.
  ASSERT_TRUE(isInstance<ViewPoint>(viaRequiredInit));
  EXPECT_EQ(plain(viaRequiredInit), "ViewPoint: (none), N36.238064, E137.968457");
}

}  // namespace

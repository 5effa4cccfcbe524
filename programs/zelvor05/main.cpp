// Zelvor05: numbers, ranges and text. Conversions between reals and integers and the limits of
// their types; ranges of reals and texts and range patterns; lists, slices and variadic
// functions; characters, Unicode scalars and UTF-16 units on precomposed and decomposed text;
// key-value tables.

#include <limits>

#include "platform/PlatformText.h"
#include "programs/zelvor05/Functions.h"
#include "text/IntegerFromText.h"

using namespace zelvor05;

int main() {
  // A real converted to an integer is truncated toward zero.
  const float w = 12.65f;
  printItems(truncated<Int>(w));
  printItems(truncated<Int>(w + 0.5f));

  // Integer division truncates before any conversion to a real.
  const Int n = 100, m = 9;
  printItems(static_cast<double>(checkedDivide(n, m)));
  printItems(static_cast<double>(n) / static_cast<double>(m));

  // An exact conversion to a narrower type, absent when the value doesn't fit.
  const Int b = 128;
  if (const Optional<Int8> small = exactly<Int8>(b)) {
    printItems(*small);
  } else {
    printItems(interpolated("エラー: ", b));
  }

  // The limits of the integer and real types.
  {
    const auto printLimits = []<class T>(TypeValue<T>) {
      printItems(std::numeric_limits<T>::max());
      printItems(std::numeric_limits<T>::min());
    };
    printLimits(typeValue<Int>);
    printLimits(typeValue<Int8>);
    printLimits(typeValue<Int16>);
    printLimits(typeValue<Int32>);
    printLimits(typeValue<Int64>);
    printLimits(typeValue<UInt>);
    printLimits(typeValue<UInt8>);
    printLimits(typeValue<UInt16>);
    printLimits(typeValue<UInt32>);
    printLimits(typeValue<UInt64>);
    // The greatest finite, the least normal and the least positive value.
    const auto printMagnitudes = []<class T>(TypeValue<T>) {
      printItems(std::numeric_limits<T>::max());
      printItems(std::numeric_limits<T>::min());
      printItems(std::numeric_limits<T>::denorm_min());
    };
    printMagnitudes(typeValue<float>);
    printMagnitudes(typeValue<double>);
  }

  // A half-open range of reals holds its lower bound but not its upper one.
  const Range<double> semi(0.0, 3.14159);
  printItems(semi.contains(0.5));
  printItems(semi.contains(-0.1));

  // A closed range of texts, by the range pattern and by membership.
  printItems(matches(ClosedRange<Text>("いろは"_t, "こまち"_t), "かおり"_t));
  printItems(matches(ClosedRange<Text>("いろは"_t, "こまち"_t), "さくら"_t));
  printItems(ClosedRange<Text>("いろは"_t, "こまち"_t).contains("かおり"_t));
  printItems(ClosedRange<Text>("いろは"_t, "こまち"_t).contains("さくら"_t));

  // Sorting texts, and range patterns between the sorted elements.
  Array<Text> names = {"のぞみ"_t, "ひかり"_t, "こだま"_t};
  printItems(names);
  names.sort();
  printItems(names);
  for (const Text& lower : names) {
    for (const Text& upper : names) {
      if (!(lower < upper)) continue;
      for (const Text& name : names) {
        if (name != lower && name != upper) {
          printItems(interpolated(lower, " ... ", upper, " ~= ", name),
                     matches(ClosedRange<Text>(lower, upper), name));
        }
      }
    }
  }

  // Replacing a subrange by a longer, an equal and an empty list.
  Array<Text> s = {"春"_t, "夏"_t, "秋"_t, "冬"_t};
  s.replaceSubrange(ClosedRange<Int>(0, 0), {"初春"_t, "仲春"_t, "晩春"_t});
  printItems(s);
  s.replaceSubrange(ClosedRange<Int>(1, 3), {"花見"_t, "梅雨"_t, "夏休み"_t});
  printItems(s);
  s.replaceSubrange(ClosedRange<Int>(3, 4), {});
  printItems(s);

  // A slice keeps the positions of its list; a list made from it starts at 0.
  const Array<Text> days = {"日"_t, "月"_t, "火"_t, "水"_t, "木"_t, "金"_t, "土"_t};
  const ArraySlice<Text> sub = days[Range<Int>(2, 5)];
  printItems(sub);
  printItems(sub.count());
  printItems(sub.startIndex());
  printItems(sub[2]);
  printItems(sub[4]);
  const Array<Text> subarray(sub);
  printItems(subarray[0]);

  // Lists from literals.
  printItems(Array<Int>{2, 5, 8, 11, 7});
  printItems(Array<Text>());

  // Lists from a range of integers and from the characters of a text.
  const Array<Int> seq(Range<Int>(0, 10));
  const Text question = "これはZelvaですか？"_t;
  const Array<Character> chars(question.characters());
  printItems(seq);
  printItems(chars);

  // Lists of copies of one value.
  const Array<double> data = Array<double>::repeating(0.0, 10);
  printItems(data);
  const Array<Text> lash = Array<Text>::repeating("無駄"_t, 100);
  printItems(lash[99]);

  // Inserting and removing.
  {
    Array<Text> numerals = {"壱"_t, "弐"_t, "参"_t};
    numerals.insert("零"_t, 0);
    printItems(numerals);
    const Text removed = numerals.remove(1);
    printItems(interpolated(removed, ", ", numerals));
  }

  // Lists compare element by element; + concatenates.
  {
    const Array<Int> one = {1, 2}, other = {2, 1};
    printItems(one == other);
    printItems(one + Array<Int>{1} == Array<Int>{1} + other);
  }

  // A variadic function with a first integer and any number more.
  {
    using namespace firstAndFurther;
    printItems(maxOfInts(3, 9, 2, 6));
    printItems(maxOfInts(108, 88));
    printItems(maxOfInts(107));
  }

  // A variadic function of any number of integers, absent for none.
  {
    using namespace anyCount;
    printItems(forced(maxOfInts(3, 9, 2, 6)));
    printItems(forced(maxOfInts(108, 88)));
    printItems(forced(maxOfInts(107)));
    printItems(maxOfInts());
  }

  // A row of cards.
  cards({3, 5, 7, 8}, "剣"_t);

  // A list of lists, changed in place.
  {
    Array<Array<Text>> lists = {{"A"_t, "B"_t}, {"X"_t, "Y"_t, "Z"_t}};
    printItems(lists[0]);
    printItems(lists[1][0]);
    lists[0].remove(1);
    printItems(lists);
  }

  // A text from an integer and back.
  {
    const Text digits = plainText(Int{0x2345});
    printItems(digits);
    printItems(forced(integerFromText(digits)));
  }

  // A text from characters, one of them a letter and its combining mark.
  {
    const Array<Character> letters = {"d"_ch, "'"_ch, "e\u0302"_ch, "t"_ch, "r"_ch, "e"_ch};
    printItems("Raison "_t + Text::fromCharacters(letters));
  }

  // Characters.
  printItems("@"_ch, "々"_ch, Character("鎖"_t));

  // Characters in order.
  {
    const Character digit = "C"_ch;
    if (digit >= "A"_ch && digit <= "F"_ch) printItems("16進"_t);
  }

  // Unicode scalars: made from an integer and from a text, ordered by value.
  {
    const Optional<UnicodeScalar> hana = UnicodeScalar::fromValue(0x83EF);
    [[maybe_unused]] const Optional<UnicodeScalar> mio = UnicodeScalar::fromText("澪"_t);
    const UnicodeScalar broom(U'箒');
    printItems(broom < forced(hana));
    printItems(broom >= UnicodeScalar(U'桜'));
    printItems(broom.value());
    printItems(interpolated(Character(broom), ", ", broom));
  }

  // One character stored two ways: equal, and in the same order.
  {
    const Character g1 = "\u30B0"_ch;        // グ
    const Character g2 = "\u30AF\u3099"_ch;  // ク and the voiced sound mark
    printItems(g1, "+"_t, g2);
    printItems(g1 == g2);
    const Character ku = "\u30AF"_ch;
    printItems(ku < g2);
    printItems(ku < g1);
  }

  // Characters forward and backward.
  {
    using namespace throughCharacters;
    const Text coin = "表ならGO、裏はSTAY。"_t;
    printLong(coin);
    printLongReversed(coin);
  }

  // Characters, scalars and UTF-16 units of precomposed and decomposed texts.
  {
    const Text precomposed = "\u30AE\u30E2\u30FC\u30F4"_t;             // ギモーヴ
    const Text decomposed = "\u30AD\u3099\u30E2\u30FC\u30A6\u3099"_t;  // the same, decomposed
    show(precomposed);
    show(decomposed);
    printItems(precomposed == decomposed);
    show("\u79D8\u20DD\u30EC\u30B7\u30D2\u309A"_t);  // 秘⃝レシピ, an enclosing circle
    show("実は私は\U0001F47D"_t);                    // a scalar of two UTF-16 units
  }

  // Character positions forward and backward; a decomposed character stays whole.
  {
    using namespace throughPositions;
    const Text sentence = "俺、Zelvaプロ\u30AF\u3099ラマになります。"_t;
    printLong(sentence);
    printLongReversed(sentence);
  }

  // Cutting by characters and by scalars.
  const Text sample = "俺、Zelvaプロ\u30AF\u3099ラマになります。"_t;
  printItems(sample);
  printItems(substring(sample, {.from = 7, .length = 6}));
  printItems(substring(sample, {.usFrom = 7, .usLength = 6}));

  // Mixing the characters of two texts.
  printItems(mixString("12345"_t, "ABCDEF"_t));
  printItems(mixString("12345"_t, "一二三四五六"_t));
  printItems(mixString("12345"_t, "\u30D5\u309A\u30ED\u30AF\u3099\u30E9\u30E0"_t));
  printItems(mixString("一二三四五六"_t, "\u30D5\u309A\u30ED\u30AF\u3099\u30E9\u30E0"_t));

  // Characters against the platform text's UTF-16 length.
  {
    const Text sentence = "俺、Zelvaプロ\u30AF\u3099ラマになります。"_t;
    printItems(sentence.characters().count());
    printItems(platform::PlatformText(sentence).length());
  }

  // Interpolation.
  {
    const Text result = "合格"_t;
    printItems(interpolated("結果は", result, "です。"));
  }

  // Looking up a table; a missing key gives nothing.
  {
    const Dictionary<Text, Int> born = {{"Zelva"_t, 2014}, {"Brisk-C"_t, 1983}};
    // Two empty tables, made and not used.
    const Dictionary<Text, Int> constructed;
    const Dictionary<Text, Int> fromEmptyLiteral = {};
    if (const Optional<Int> year = born["Zelva"_t]) printItems(*year);
    if (const Optional<Int> year = born["Ruby"_t]) printItems(*year);
  }

  // Setting a key inserts or replaces; setting it to nil removes it.
  {
    Dictionary<Text, Int> languages = {{"Ruby"_t, 1995}};
    printItems(languages);
    languages.assign("Java"_t, 1995);
    languages.assign("Python"_t, 1991);
    printItems(languages);
    languages.assign("Java"_t, nil);
    printItems(languages);
  }

  // An empty table keyed by integers.
  {
    Dictionary<Int, Text> codes;
    codes.assign(20001, "Alive"_t);
    printItems(codes);
  }

  // Tables are equal when they hold the same entries, in whatever order.
  {
    Dictionary<Text, Text> t1 = {{"one"_t, "I"_t}, {"two"_t, "II"_t}, {"three"_t, "III"_t}};
    const Dictionary<Text, Text> t2 = {{"two"_t, "II"_t}, {"one"_t, "I"_t}};
    printItems(t1 == t2);
    t1.assign("three"_t, nil);
    printItems(t1 == t2);
  }

  // Walking a table's entries, keys and values, all in the one order.
  {
    const Dictionary<Text, Text> planets = {{"Mars"_t, "火星"_t}, {"Venus"_t, "金星"_t}};
    for (const auto& [name, kanji] : planets) printItems(interpolated(name, " = ", kanji));
    for (const auto& [name, kanji] : planets) printItems(interpolated(name, " = ", kanji));
    for (const Text& name : planets.keys()) {
      printItems(interpolated("key: ", name, ", value: ", forced(planets[name])));
    }
    printItems(Array<Text>(planets.values()));
  }
  return 0;
}

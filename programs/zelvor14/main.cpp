// Zelvor14: generic code. Functions whose parameters are type parameters, constraints on them
// (an ordering, hashing, equality), generic records, and a generic class chain.

#include "programs/zelvor14/Generics.h"
#include "programs/zelvor14/GeoPoints.h"

using namespace zelvor14;

int main() {
  // mySwap of two texts.
  {
    Text a = "Aria"_t;
    Text b = "Jeanne"_t;
    mySwap(a, b);
    printItems(interpolated("a=", a, ", b=", b));
  }

  // mySwap of two pairs.
  {
    Tuple<Int, Int> s(1, 2);
    Tuple<Int, Int> t(100, 50);
    mySwap(s, t);
    printItems(interpolated("s=", s, ", t=", t));
  }

  // mySwap of two places of one tuple.
  {
    Tuple<Tuple<Int, Int>, Int, Tuple<Int, Int>> tuple({2, 3}, 9, {88, 108});
    mySwap(tuple.get<0>(), tuple.get<2>());
    printItems(tuple);
  }

  // + on tables: the right table's entries stored into a copy of the left one.
  {
    const Dictionary<Text, Int> status = {{"レベル"_t, 60}, {"特技"_t, 10}};
    printItems(status + Dictionary<Text, Int>{{"番号"_t, 1}});
  }

  // mySwap(little:great:) puts two times in order.
  {
    Time little{.hour = 13, .min = 30};
    Time great{.hour = 12, .min = 0};
    mySwap(LittleGreat{.little = little, .great = great});
    printItems(little);
  }

  // The same with Time2 and mySwap2(little:great:).
  {
    Time2 little{.hour = 13, .min = 30};
    Time2 great{.hour = 12, .min = 0};
    mySwap2(LittleGreat{.little = little, .great = great});
    printItems(little);
  }

  // rank(key:in:) among a list of texts.
  {
    const Array<Text> words = {"red"_t, "hot"_t, "eye"_t, "flame"_t, "haze"_t};
    printItems(rank("eye"_t, words));
    printItems(rank("hair"_t, words));
    printItems(rank("xanadu"_t, words));
  }

  // rank(key:in:) among a set of reals: the set's order plays no part.
  {
    const Set<double> values = {0.571024, 1.130212, -0.275349, 3.406288};
    printItems(rank(1.048596, values));
  }

  // rank(key:in:) among the characters of a text.
  {
    const Text sentence = "今回が、一万五千四百九十八回目に該当する。"_t;
    printItems(rank("万"_ch, sentence.characters()));
  }

  // f(_:) makes lists of absent values of the type asked for.
  {
    const Array<Optional<Int>> numbers = f<Int>(3);
    const Array<Optional<Text>> texts = f<Text>(2) + Array<Optional<Text>>{"ζ"_t};
    printItems(numbers);
    printItems(texts);
  }

  // Vector of integers, of lists, of vectors, of reals.
  {
    const Vector<Int> v{.x = 12, .y = 3};
    printItems(v.x, v.y);
    const Vector<Array<Text>> colors{.x = {}, .y = {"黒"_t, "noir"_t, "schwarz"_t}};
    printItems(colors);
    const Vector<Vector<Int>> nested{.x = v, .y = {.x = 6, .y = 8}};
    printItems(nested.y.x);
    printItems("------"_t);
    const Vector<double> reals{.x = 10.0, .y = 0.8};
    printItems(reals.y);
  }

  // PickForever of pairs hands them out in turn, over and over.
  {
    PickForever<Tuple<Int, Text>> ships({{4, "多摩"_t}, {2, "那珂"_t}, {1, "神通"_t}});
    for (Int i = 0; i < 5; ++i) printItems(ships.pick().get<1>(), terminator(" "));
    printItems(""_t);
  }

  // PickForever of characters, without duplicates and sorted.
  {
    const Text tongueTwister = "おあやややおやにおあやまりとおいい"_t;
    PickForever<Character> kana{Array<Character>(tongueTwister.characters())};
    kana.makeUnique();
    kana.sort();
    for (Int i = 0; i < 10; ++i) printItems(kana.pick(), terminator(" "));
    printItems(""_t);
  }

  // == on vectors, through the SimpleVector protocol.
  {
    const Vector<double> p{.x = 16.0, .y = 5.0};
    Vector<double> q{.x = 10.0, .y = 5.0};
    printItems(p == q);
    q.x += 6.0;
    printItems(p == q);
    using Measure = Tuple<Text, Int>;
    [[maybe_unused]] const Vector<Measure> m1{.x = {"年齢"_t, 18}, .y = {"身長"_t, 165}};
    [[maybe_unused]] const Vector<Measure> m2{.x = {"年齢"_t, 18}, .y = {"身長"_t, 165}};
  }

  // A GPSPoint of single-precision reals and its copy, a different object.
  {
    const Ref<GPSPoint<float>> g = make<GPSPoint<float>>(35.7004f, 139.77217f);
    const Ref<GPSPoint<float>> c = g->copy();
    printItems(c);
    printItems(identical(g, c));
  }

  // A ViewPoint and its copy, which keeps the name.
  {
    const Ref<ViewPoint> v = make<ViewPoint>("松本城"_t, 36.238064, 137.968457);
    const Ref<GPSPoint<double>> w = v->copy();
    printItems(w);
    printItems(identical(v, w));
  }

  // A tuple of two lists.
  { printItems(Tuple<Array<Int>, Array<Text>>({1107, 5210}, {"塔"_t, "工房"_t})); }

  // Sorted lists of reals and of texts.
  {
    printItems(Array<double>{0.138, 1.09, 0.0, -1.1304}.sorted());
    printItems(Array<Text>{"palm"_t, "top"_t, "tiger"_t}.sorted());
  }

  // The first element of a list of pairs, present because the list is not empty.
  {
    const Array<Tuple<Text, Int>> weapons = {{"Sword"_t, 32}, {"Bougan"_t, 26}};
    printItems(forced(weapons.first()));
  }
  return 0;
}

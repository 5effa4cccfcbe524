// Zelvor11: extensions. Members added to the text type and to the platform's rectangle, a volume
// made from a bare real, a name with its own equality, protocol extensions that give dates a
// weekday, extensions constrained by a vector's element type, sets, and an option set.

#include "programs/zelvor11/Extensions.h"

using namespace zelvor11;

int main() {
  // A text's length in characters; two of its kana are stored decomposed.
  {
    const Text overload = "オー\u30CF\u3099ーロー\u30C8\u3099"_t;
    printItems(overload, length(overload));
  }

  // A rectangle made from two points, and its corners both ways round.
  {
    const auto round = [](const CGRect& rect) {
      for (Int i = 0; i < 3; ++i) printItems(corner(rect, i), terminator(", "));
      printItems(corner(rect, 3));
    };
    const CGRect rect = rectWithPoints({10, 105}, {130, 15});
    printItems(rect);
    round(rect);
    reverse = true;
    round(rect);
  }

  // Volumes made from bare reals, in ounces.
  {
    const Ounce bottle = 10.0;
    printItems(interpolated(bottle.mL, "mL"));
    const Ounce glass = 3.38140565032884;
    printItems(interpolated(glass.mL, "mL"));
  }

  // A name's own equality: a missing reading matches any.
  {
    const Name a = Name::make<"withRuby">("結城"_t, "ゆうき"_t);
    const Name b = Name::make<"withRuby">("茅場"_t, "かやば"_t);
    printItems(a == Name::make<"withRuby">("勇気"_t, "ゆうき"_t));
    printItems(b == Name::make<"word">("茅場"_t));
    printItems(a != Name::make<"withRuby">("結城"_t, "ゆうき"_t));
    const Array<Name> names{a, b, Name::make<"word">("朝田"_t), Name::make<"word">("篠崎"_t)};
    if (const Optional<Int> index = names.firstIndex(Name::make<"word">("茅場"_t))) {
      printItems(interpolated("Index: ", *index));
    }
    printItems(names.contains(Name::make<"word">("結城"_t)));
  }

  // A record given a weekday by its protocol's extension, also as a value of protocol type.
  {
    const SimpleDate date(1992, 7, 19);
    printItems(date);
    printItems(date.dayOfWeek());
    const Existential<Dateable> dateable = SimpleDate(2010, 2, 1);
    printItems(dateable);
    printItems(dateable->dayOfWeek());
    const SimpleDate other(1991, 12, 14);
    printItems(other);
    printItems(other.dayOfWeek());
  }

  // A class with its own leap-year flag in place of the extension's.
  {
    const Ref<Date2> date = make<Date2>(2010, 2, 1);
    printItems(date);
    printItems(date->dayOfWeek());
    printItems(date->isLeap());
  }

  // A record that takes the extension's leap-year test, as a value of protocol type.
  {
    const Existential<Dateable2> date = SimpleDate2(1992, 7, 25);
    printItems(date);
    printItems(date->dayOfWeek());
    printItems(date->isLeap());
  }

  // Extensions for real and for text components only.
  {
    struct VectorFloat {
      using Element = float;
      VALUE_TEXT_RECORD(VectorFloat, x, y)
      float x;
      float y;
    };
    struct 棋譜 {
      using Element = Text;
      VALUE_TEXT_RECORD(棋譜, x, y)
      Text x;
      Text y;
    };
    const VectorFloat vector{4, 7};
    printItems(toString(vector));
    printItems(abs(vector));
    printItems(toString(棋譜{"４"_t, "六"_t}));
  }

  // Sets of texts and of integers.
  {
    printItems(Set<Text>{"フランダース"_t, "フランドル"_t, "フランシスカ"_t});
    printItems(Set<Int>());
    const Set<Int> fromEmptyLiteral = {};
    printItems(fromEmptyLiteral);
    for (const Int n : Set<Int>(Range<Int>(0, 8))) printItems(n, terminator(" "));
    printItems(""_t);
  }

  // Days in a set by their own hash and equality; union and subtraction.
  {
    const Set<MonthAndDay> days{MonthAndDay(6, 18), MonthAndDay(1, 3), MonthAndDay(4, 16),
                                MonthAndDay(1, 3), MonthAndDay(6, 18)};
    printItems(days);
    Set<Text> p{"雪女"_t, "幽霊"_t, "河童"_t};
    const Array<Text> q{"狼男"_t, "吸血鬼"_t, "幽霊"_t};
    printItems(p.unionWith(q));
    p.subtract(q);
    printItems(p);
  }

  // An option set: its bits, and an option inserted when missing.
  {
    RoomOption room = {RoomOption::internet, RoomOption::fullbath};
    printItems(room.rawValue());
    if (!room.contains(RoomOption::breakfast)) room.insert(RoomOption::breakfast);
    printItems(room.rawValue());
  }
  return 0;
}

// Each row of the table of forms in ValueText.h, and the machinery a program type uses to take
// part. The test binary's module name is "Tests".

#include "valuetext/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/CapturedOutput.h"
#include "support/TextForms.h"

namespace {

using namespace valuetext;

// --- Printing ------------------------------------------------------------------------------

TEST(PrintTest, SeparatesItemsWithABlankAndEndsTheLine) {
  // Without items there is no blank to write, but the line still ends.
  EXPECT_EQ(capturedOutput([] { printItems(); }), "\n");
  EXPECT_EQ(capturedOutput([] { printItems(1, "two"_t, 3.0); }), "1 two 3.0\n");
  // The terminator replaces the line end, so the blank after 3 stays in the output. The empty text
  // then adds nothing but its own line end.
  EXPECT_EQ(capturedOutput([] {
              for (Int i = 1; i <= 3; ++i) printItems(i, terminator(" "));
              printItems(""_t);
            }),
            "1 2 3 \n");
  EXPECT_EQ(capturedOutput([] {
              for (Int i = 0; i < 10; ++i) printItems("."_t, terminator(""));
              printItems(""_t);
            }),
            "..........\n");
  EXPECT_EQ(capturedOutput([] { debugPrintItems("a"_t, 'x' == 'x', Optional<Int>(2)); }),
            "\"a\" true Optional(2)\n");
}

TEST(PrintTest, AppendsToATextInsteadOfWriting) {
  Text target = "> "_t;
  // The terminator works the same for a text target: the first call ends with a comma and a blank,
  // the second with the default line end. The capture around both proves that nothing reached the
  // output as well.
  const std::string written = capturedOutput([&] {
    printItems(1, 2, terminator(", "), appendingTo(target));
    printItems("end"_t, appendingTo(target));
  });
  EXPECT_EQ(written, "");
  EXPECT_EQ(target.utf8(), "> 1 2, end\n");
}

TEST(PrintTest, InterpolationKeepsDecomposedTextAsStored) {
  const Text decomposed = "\u306F\u590F\u4F11\u307F\u3066\u3099\u3059"_t;
  // The UTF-8 bytes are compared because equality of texts treats composed and decomposed
  // spellings alike and would not notice a change of form.
  EXPECT_EQ(interpolated("8/", 17, decomposed).utf8(),
            "8/17\u306F\u590F\u4F11\u307F\u3066\u3099\u3059");
  EXPECT_EQ(interpolated("x=", 100, ", y=", 0).utf8(), "x=100, y=0");
}

// --- Scalars -------------------------------------------------------------------------------

TEST(ScalarFormTest, IntegersOfEveryWidthInDecimal) {
  // The smallest Int has no positive counterpart, so a conversion that first negates the number
  // would overflow here.
  EXPECT_EQ(plain(std::numeric_limits<Int>::min()), "-9223372036854775808");
  EXPECT_EQ(plain(std::numeric_limits<UInt64>::max()), "18446744073709551615");
  // Eight-bit values must print as numbers, not as the characters with those codes.
  EXPECT_EQ(plain(Int8{-128}), "-128");
  EXPECT_EQ(plain(UInt8{255}), "255");
  EXPECT_EQ(debug(Int16{-7}), "-7");
  EXPECT_EQ(plain(true), "true");
  EXPECT_EQ(debug(false), "false");
}

TEST(ScalarFormTest, RealsTakeTheShortestDigitsInTheirOwnPrecision) {
  // The rows sit on both sides of the switch to exponent form. 0.0001 is still written out and
  // 9.999e-5 is not; 2^53 - 1 is written out and 2^53 is not. Whole numbers keep ".0", negative
  // zero keeps its sign, and exponents have at least two digits.
  const std::vector<std::pair<double, const char*>> doubles = {
      {125.0, "125.0"},
      {0.5, "0.5"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {0.1, "0.1"},
      {26.041666666666668, "26.041666666666668"},
      {100.0 / 9.0, "11.11111111111111"},
      {1e-4, "0.0001"},
      {9.999e-5, "9.999e-05"},
      {1.5e-5, "1.5e-05"},
      {9007199254740991.0, "9007199254740991.0"},
      {9007199254740992.0, "9.007199254740992e+15"},
      {1e16, "1e+16"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
  };
  for (const auto& [value, text] : doubles) {
    EXPECT_EQ(plain(value), text);
    EXPECT_EQ(debug(value), text);
  }
  // For float the upper switch comes at 2^24, that is 16777216. The smallest denormal needs a
  // single digit, 1e-45, since that already reads back as the same float.
  const std::vector<std::pair<float, const char*>> floats = {
      {12.65f, "12.65"},
      {0.1f, "0.1"},  // never widened to 0.10000000149011612
      {13.15f, "13.15"},
      {16777215.0f, "16777215.0"},
      {16777216.0f, "1.6777216e+07"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
  };
  for (const auto& [value, text] : floats) {
    EXPECT_EQ(plain(value), text);
    EXPECT_EQ(debug(value), text);
  }
}

TEST(ScalarFormTest, NonFiniteRealsInBothForms) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(plain(nan), "nan");
  // copysign sets the sign bit of the nan for certain, and the text must drop it, whereas the
  // infinities below keep their sign.
  EXPECT_EQ(plain(std::copysign(nan, -1.0)), "nan");
  EXPECT_EQ(debug(std::copysign(nan, -1.0)), "nan");
  EXPECT_EQ(plain(inf), "inf");
  EXPECT_EQ(plain(-inf), "-inf");
  EXPECT_EQ(debug(-inf), "-inf");
  EXPECT_EQ(plain(std::numeric_limits<float>::infinity()), "inf");
}

TEST(ScalarFormTest, TextsQuoteAndEscapeInTheDebugForm) {
  // The length 16 is given because the literal contains a zero byte, at which a plain C string
  // would end. The plain form must return the same 16 bytes.
  const Text controls(std::string_view("a\"b\\c\td\ne\rf\0g\x1bh\x7f", 16));
  EXPECT_EQ(plain(controls), std::string("a\"b\\c\td\ne\rf\0g\x1bh\x7f", 16));
  EXPECT_EQ(debug(controls), "\"a\\\"b\\\\c\\td\\ne\\rf\\0g\\u{1b}h\\u{7f}\"");
  // The combining accent is not a control character and passes through unescaped and uncomposed.
  EXPECT_EQ(debug("Raison d'e\u0302tre"_t), "\"Raison d'e\u0302tre\"");
  EXPECT_EQ(debug("H"_ch), "\"H\"");
  EXPECT_EQ(plain(UnicodeScalar(U'\u7B92')), "\u7B92");
  EXPECT_EQ(debug(UnicodeScalar(U'\u7B92')), "\"\u7B92\"");
}

// --- Composite values ----------------------------------------------------------------------

struct Gear {
  UInt64 sound;
  Int noise;
  VALUE_TEXT_RECORD(Gear, sound, noise)
};

struct Outer {
  struct Inner {
    Int level;
    // The qualified name is given so that the text reads Outer.Inner; the C++ colons become a dot.
    VALUE_TEXT_RECORD(Outer::Inner, level)
  };
};

template <class T>
struct Vector {
  T x, y;
  // The name is given without its argument, yet the text contains it, as in Vector<Int>. The
  // argument follows the form in use: the debug form writes Tests.Vector<Tests.Gear>.
  VALUE_TEXT_RECORD(Vector, x, y)
};

TEST(CompositeFormTest, TuplesWriteLabelsAndDebugFormsInTheirOwnOrder) {
  EXPECT_EQ(plain(Tuple<Int, Int>(1024, 768)), "(1024, 768)");
  EXPECT_EQ(debug(Tuple<Int, Int>(1024, 768)), "(1024, 768)");
  EXPECT_EQ(plain(Tuple<Labeled<"x", Int>, Labeled<"y", Int>>(3, 4)), "(x: 3, y: 4)");
  using Contact = Tuple<Labeled<"name", Text>, Labeled<"mail", Text>, Labeled<"mail", Text>>;
  const Contact contact("Maya"_t, "a@b.jp"_t, "c@d.jp"_t);
  // The elements take their debug form even inside a plain tuple, which is why the texts are
  // quoted here.
  EXPECT_EQ(plain(contact), "(name: \"Maya\", mail: \"a@b.jp\", mail: \"c@d.jp\")");
  EXPECT_EQ(contact.get<"mail">(), "a@b.jp"_t);  // a repeated label reads its first place
  using Date = Tuple<Labeled<"day", Int>, Labeled<"month", Int>, Text>;
  EXPECT_EQ(plain(Date(24, 4, "卯月"_t)), "(day: 24, month: 4, \"卯月\")");
  using Color = Tuple<Labeled<"red", Int>, Labeled<"blue", Int>, Labeled<"green", Int>>;
  // The labels follow the tuple's own order and are not sorted.
  EXPECT_EQ(plain(Color(0, 80, 200)), "(red: 0, blue: 80, green: 200)");
  // Relabelled, the same values print under the new labels.
  using Size = Tuple<Labeled<"width", Int>, Labeled<"height", Int>>;
  EXPECT_EQ(plain(Size(Tuple<Int, Int>(1024, 768))), "(width: 1024, height: 768)");
}

TEST(CompositeFormTest, RecordsNameTheirTypeAndFields) {
  EXPECT_EQ(plain(Gear{1, 8}), "Gear(sound: 1, noise: 8)");
  EXPECT_EQ(debug(Gear{1, 8}), "Tests.Gear(sound: 1, noise: 8)");
  EXPECT_EQ(plain(Outer::Inner{3}), "Outer.Inner(level: 3)");
  EXPECT_EQ(debug(Outer::Inner{3}), "Tests.Outer.Inner(level: 3)");
  EXPECT_EQ(plain(Vector<Int>{1, 2}), "Vector<Int>(x: 1, y: 2)");
  EXPECT_EQ(debug(Vector<Gear>{{1, 2}, {3, 4}}),
            "Tests.Vector<Tests.Gear>(x: Tests.Gear(sound: 1, noise: 2), y: "
            "Tests.Gear(sound: 3, noise: 4))");
  // Fields, like tuple elements, are written in debug form, so an empty text shows as a pair of
  // quotes.
  EXPECT_EQ(plain(Vector<Text>{"黒"_t, ""_t}), "Vector<Text>(x: \"黒\", y: \"\")");

  // Types declared inside a block take part the same way.
  struct Empty {
    VALUE_TEXT_RECORD(Empty)
  };
  struct Point {
    Int x, y;
    VALUE_TEXT_RECORD(Point, x, y)
  };
  EXPECT_EQ(plain(Empty{}), "Empty()");
  EXPECT_EQ(debug(Point{1, -2}), "Tests.Point(x: 1, y: -2)");
  // The plain tuple shows the module name because its element is written in debug form; the same
  // Point printed alone in plain form would have none.
  EXPECT_EQ(plain(Tuple<Point, Int>(Point{0, 0}, 5)), "(Tests.Point(x: 0, y: 0), 5)");
}

struct Direction {
  enum Case { up, right, down, left } value;
  VALUE_TEXT_CASES(Direction, up, right, down, left)
};

// Ticket passes itself to its base, so that make gives back a Ticket. The cases "ticket" and
// "card" both begin with Int and bool, and are told apart by name rather than by payload type.
struct Ticket : Enumeration<Ticket, Case<"ticket", Int, bool, Labeled<"coupon", bool>>,
                            Case<"card", Int, bool>, Case<"agedPass">> {
  VALUE_TEXT_NAME(Ticket)
};

struct WebColor : Enumeration<WebColor, Case<"name", Text>, Case<"black">> {
  VALUE_TEXT_NAME(WebColor)
};

// Message is still incomplete in its own base list and cannot contain itself by value, so the
// forwarded message is held through Indirect.
struct Message
    : Enumeration<Message, Case<"letter", Text, Text>, Case<"forward", Text, Indirect<Message>>> {
  VALUE_TEXT_NAME(Message)
  Text description() const {
    // ifCase gives a null pointer when the value is in another case, so the test and the access
    // are one step.
    if (const auto* letter = ifCase<"letter">()) {
      return interpolated(letter->get<0>(), "(", letter->get<1>(), ")");
    }
    // With two cases, a value that is not a letter must be a forward, so the pointer is not null
    // here. A third case would need its own branch before this line.
    const auto& [name, inner] = *ifCase<"forward">();
    // Interpolating the inner message calls this method again, one level down, until a letter ends
    // the chain.
    return interpolated(name, "←", *inner);
  }
};

TEST(CompositeFormTest, EnumerationCasesWriteTheirNameAndPayload) {
  EXPECT_EQ(plain(Direction{Direction::down}), "down");
  EXPECT_EQ(debug(Direction{Direction::down}), "Tests.Direction.down");
  // The caller passes three bare values; the label comes from the type of the case, and only the
  // third place has one.
  EXPECT_EQ(plain(Ticket::make<"ticket">(120, true, false)), "ticket(120, true, coupon: false)");
  EXPECT_EQ(plain(Ticket::make<"card">(259, false)), "card(259, false)");
  EXPECT_EQ(plain(Ticket::make<"agedPass">()), "agedPass");
  EXPECT_EQ(debug(Ticket::make<"agedPass">()), "Tests.Ticket.agedPass");
  EXPECT_EQ(debug(Ticket::make<"card">(3300, false)), "Tests.Ticket.card(3300, false)");
  EXPECT_EQ(plain(WebColor::make<"name">("indigo"_t)), "name(\"indigo\")");
  // An element of a list is written in debug form, so the case carries its module and type, unlike
  // a case printed alone in plain form.
  EXPECT_EQ(plain(Array<WebColor>{WebColor::make<"black">()}), "[Tests.WebColor.black]");

  const Ticket card = Ticket::make<"card">(50, true);
  EXPECT_TRUE(card.is<"card">());
  EXPECT_EQ(card.ifCase<"ticket">(), nullptr);
  // The pointer may be dereferenced because card was made with this case; for "ticket", as the
  // line above shows, it would be null.
  const auto& [balance, child] = *card.ifCase<"card">();
  EXPECT_EQ(balance, 50);
  EXPECT_TRUE(child);
  EXPECT_EQ(card, Ticket::make<"card">(50, true));
  // Equality covers the payload too: the same case with another second value is different.
  EXPECT_FALSE(card == Ticket::make<"card">(50, false));

  // An own text wins over the generic form, also for a nested, shared value.
  const Message letter = Message::make<"letter">("伊藤"_t, "休みます"_t);
  const Message forwarded = Message::make<"forward">("白石"_t, letter);
  // The text unfolds from the outside in: 山田 forwards what 白石 forwarded, and the letter by 伊藤 ends
  // it.
  EXPECT_EQ(plain(Message::make<"forward">("山田"_t, forwarded)), "山田←白石←伊藤(休みます)");
  // Message has no debugDescription, so the debug form falls back on description and adds neither
  // quotes nor a module name.
  EXPECT_EQ(debug(forwarded), "白石←伊藤(休みます)");
}

class Vehicle {
 public:
  // The tests delete a Bicycle through a pointer to Vehicle, which is undefined without a virtual
  // destructor.
  virtual ~Vehicle() = default;
  VALUE_TEXT_CLASS(Vehicle)
};
class Bicycle : public Vehicle {
 public:
  VALUE_TEXT_CLASS(Bicycle)
};
// No macro is needed for a class that brings its own text; description alone lets it take part in
// both forms.
class Plate {
 public:
  Text description() const { return "[司会] 緒川 慎次"_t; }
};
struct Person {
  Text description() const { return "Person"_t; }
  Text debugDescription() const { return "Person(debug)"_t; }
};

TEST(CompositeFormTest, ClassInstancesPrintTheirDynamicClassUnlessTheyHaveTheirOwnText) {
  // The static type is Vehicle, so the name Bicycle can only come from the object itself. An
  // instance shows the module name even in plain form, whereas the type printed as a value shows
  // it only in debug form.
  const std::unique_ptr<Vehicle> bicycle = std::make_unique<Bicycle>();
  EXPECT_EQ(plain(*bicycle), "Tests.Bicycle");
  EXPECT_EQ(debug(*bicycle), "Tests.Bicycle");
  EXPECT_EQ(plain(Vehicle{}), "Tests.Vehicle");
  EXPECT_EQ(plain(typeValue<Bicycle>), "Bicycle");
  EXPECT_EQ(debug(Plate{}), "[司会] 緒川 慎次");
  EXPECT_EQ(plain(Person{}), "Person");
  EXPECT_EQ(debug(Person{}), "Person(debug)");
  // With both texts present, the tuple picks debugDescription for its element.
  EXPECT_EQ(plain(Tuple<Person>(Person{})), "(Person(debug))");
}

// The base has no text of its own; the subclass has both.
class Clock {
 public:
  virtual ~Clock() = default;
  VALUE_TEXT_CLASS(Clock)
};
// The two text methods are not virtual and Clock declares neither, so a call through a Clock
// pointer cannot reach them by ordinary C++ dispatch. The printing has to find them from the
// dynamic class.
class Clock12 : public Clock {
 public:
  VALUE_TEXT_CLASS(Clock12)
  Text description() const { return " 1:20 PM"_t; }
  Text debugDescription() const { return "Clock12(1:20 PM)"_t; }
};
class Clock12Seconds : public Clock12 {  // inherits the texts
 public:
  VALUE_TEXT_CLASS(Clock12Seconds)
};

TEST(CompositeFormTest, ClassInstancesHeldAsTheirBaseTakeTheTextsOfTheirDynamicClass) {
  const std::unique_ptr<Clock> clock12 = std::make_unique<Clock12>();
  const std::unique_ptr<Clock> withSeconds = std::make_unique<Clock12Seconds>();
  EXPECT_EQ(plain(*clock12), " 1:20 PM");
  EXPECT_EQ(debug(*clock12), "Clock12(1:20 PM)");
  // The object is two levels below its static type, and its texts come from the class in between.
  EXPECT_EQ(plain(*withSeconds), " 1:20 PM");
  // A Clock that is nothing more has no text to find and falls back on its class name.
  EXPECT_EQ(plain(Clock{}), "Tests.Clock");
}

TEST(CompositeFormTest, OptionalsWrapTheirValueOrPrintNil) {
  EXPECT_EQ(plain(Optional<Int>(2062)), "Optional(2062)");
  EXPECT_EQ(debug(Optional<Int>(2062)), "Optional(2062)");
  EXPECT_EQ(plain(Optional<Int>()), "nil");
  EXPECT_EQ(plain(Optional<Text>("x"_t)), "Optional(\"x\")");
  EXPECT_EQ(plain(Optional<Optional<Int>>(Optional<Int>(1))), "Optional(Optional(1))");
  // A present value that is itself absent prints Optional(nil), which keeps it apart from an
  // absent outer value, printed as nil.
  EXPECT_EQ(plain(Optional<Optional<Int>>(Optional<Int>())), "Optional(nil)");
  const ImplicitlyUnwrapped<Int> year = Optional<Int>(2062);
  EXPECT_EQ(plain(year), "Optional(2062)");
  // The subtraction needs a plain Int and so forces the value: 2062 - 2059 = 3. Interpolation
  // forces as well, while the plain form above and below leaves the optional as it is.
  EXPECT_EQ(interpolated("あと", year - 2059, "年").utf8(), "あと3年");  // forced as a plain Int
  EXPECT_EQ(interpolated(year).utf8(), "2062");
  EXPECT_EQ(plain(ImplicitlyUnwrapped<Int>(nil)), "nil");
}

TEST(CompositeFormTest, CollectionsListTheirElementsInDebugForm) {
  EXPECT_EQ(plain(Array<Int>{2, 5, 8}), "[2, 5, 8]");
  EXPECT_EQ(plain(Array<Text>{}), "[]");
  EXPECT_EQ(plain(Array<Text>{"こだま"_t, "のぞみ"_t}), "[\"こだま\", \"のぞみ\"]");
  EXPECT_EQ(plain(Array<Array<Text>>{{"A"_t}, {}}), "[[\"A\"], []]");
  EXPECT_EQ(plain(Array<double>::repeating(0.0, 2)), "[0.0, 0.0]");
  EXPECT_EQ(plain(Set<Text>{"John"_t, "Smith"_t}), "[\"John\", \"Smith\"]");
  // The colon tells an empty dictionary from an empty list or set, which print as [].
  EXPECT_EQ(plain(Dictionary<Text, Int>{}), "[:]");
  EXPECT_EQ(plain(Dictionary<Int, Text>{{20001, "Alive"_t}}), "[20001: \"Alive\"]");
  EXPECT_EQ(plain(Array<Optional<Int>>{1, nil}), "[Optional(1), nil]");
  // A function has no printable content, so the same fixed text stands for functions of different
  // signatures.
  EXPECT_EQ(plain(std::function<Int(Int)>([](Int x) { return x; })), "(Function)");
  EXPECT_EQ(plain(Array<std::function<void()>>{[] {}}), "[(Function)]");
  EXPECT_EQ(plain(Range<double>(0.0, 3.14159)), "0.0..<3.14159");
}

TEST(TypeNameTest, NamesTheTypesProgramsDoNotDeclare) {
  // Int and Int64 print different names, so they have to be distinct C++ types and not two aliases
  // of one.
  EXPECT_EQ(plain(typeValue<Int>), "Int");
  EXPECT_EQ(plain(typeValue<Int64>), "Int64");
  EXPECT_EQ(plain(typeValue<Int8>), "Int8");
  EXPECT_EQ(plain(typeValue<Int32>), "Int32");
  EXPECT_EQ(plain(typeValue<UInt>), "UInt");
  EXPECT_EQ(plain(typeValue<UInt64>), "UInt64");
  EXPECT_EQ(plain(typeValue<UInt16>), "UInt16");
  EXPECT_EQ(plain(typeValue<double>), "Double");
  EXPECT_EQ(plain(typeValue<float>), "Float");
  EXPECT_EQ(plain(typeValue<bool>), "Bool");
  EXPECT_EQ(plain(typeValue<Text>), "Text");
  EXPECT_EQ(plain(typeValue<Character>), "Character");
  EXPECT_EQ(plain(typeValue<UnicodeScalar>), "UnicodeScalar");
  EXPECT_EQ(plain(typeValue<Array<Int>>), "Array<Int>");
  EXPECT_EQ(plain(typeValue<Dictionary<Text, Int>>), "Dictionary<Text, Int>");
  EXPECT_EQ(plain(typeValue<Set<Text>>), "Set<Text>");
  EXPECT_EQ(plain(typeValue<Optional<Int>>), "Optional<Int>");
  EXPECT_EQ(plain(typeValue<Array<Gear>>), "Array<Gear>");
  // In debug form the module name goes before types that a program declares, here Gear, and not
  // before the library's Array.
  EXPECT_EQ(debug(typeValue<Array<Gear>>), "Array<Tests.Gear>");
  EXPECT_EQ(debug(typeValue<Vector<Int>>), "Tests.Vector<Int>");
  EXPECT_EQ(plain(typeOf(Gear{}.sound)), "UInt64");
  // The argument true asks for the name with its module, as in the debug form.
  EXPECT_EQ(typeNameText<Gear>(true).utf8(), "Tests.Gear");
}

// --- Iteration order -----------------------------------------------------------------------

TEST(IterationOrderTest, TablesAndSetsWalkInInsertionOrder) {
  Dictionary<Text, Int> years = {{"Ruby"_t, 1995}};
  years.assign("Java"_t, 1995);
  years.assign("Python"_t, 1991);
  EXPECT_EQ(plain(years), "[\"Ruby\": 1995, \"Java\": 1995, \"Python\": 1991]");
  // Assigning nil removes the key together with its place, so a later assignment of the same key
  // appends it.
  years.assign("Java"_t, nil);
  EXPECT_EQ(plain(years), "[\"Ruby\": 1995, \"Python\": 1991]");
  years.assign("Java"_t, 1996);  // re-inserted: last
  years.assign("Ruby"_t, 2000);  // replaced: keeps its place
  EXPECT_EQ(plain(years), "[\"Ruby\": 2000, \"Python\": 1991, \"Java\": 1996]");
  EXPECT_EQ(plain(Array<Text>(years.keys())), "[\"Ruby\", \"Python\", \"Java\"]");
  EXPECT_EQ(plain(Array<Int>(years.values())), "[2000, 1991, 1996]");
  // Removing a key that is not there changes nothing, so the count stays at 3.
  years.assign("Missing"_t, nil);
  EXPECT_EQ(years.count(), 3);
  EXPECT_EQ(years["Python"_t], Optional<Int>(1991));
  EXPECT_EQ(years["Perl"_t], nil);

  Dictionary<Text, Text> t1 = {{"one"_t, "I"_t}, {"two"_t, "II"_t}, {"three"_t, "III"_t}};
  const Dictionary<Text, Text> t2 = {{"two"_t, "II"_t}, {"one"_t, "I"_t}};
  // The tables differ by the key "three" alone. Once it is removed they are equal, although their
  // remaining keys were inserted in opposite orders.
  EXPECT_FALSE(t1 == t2);
  t1.assign("three"_t, nil);
  EXPECT_TRUE(t1 == t2);

  // A key stored precomposed finds its decomposed twin.
  const Dictionary<Text, Int> kana = {{"\u30B0"_t, 1}};
  EXPECT_EQ(kana["\u30AF\u3099"_t], Optional<Int>(1));

  Set<Text> names{"John"_t, "Smith"_t};
  // Inserting a member again gives false and leaves its place alone; it moves to the end only
  // after being removed first.
  EXPECT_FALSE(names.insert("John"_t));
  names.remove("John"_t);
  names.insert("John"_t);
  EXPECT_EQ(plain(names), "[\"Smith\", \"John\"]");
}

// What may key a table: equality and a hash, its own or std::hash.
static_assert(Hashable<Text> && Hashable<Character> && Hashable<Int> && Hashable<double>);
static_assert(Hashable<Direction>);  // hashValue(), the case's position
// A tuple or list does not become a key just because its elements could be keys.
static_assert(!Hashable<Tuple<Int, Text>> && !Hashable<Array<Int>> && !Hashable<Gear>);

TEST(IterationOrderTest, TablesOfPlainValuesToo) {
  Dictionary<Int, Int> squares = {{3, 9}, {1, 1}};
  squares.assign(2, 4);
  EXPECT_EQ(plain(squares), "[3: 9, 1: 1, 2: 4]");
  EXPECT_EQ(plain(Set<Int>{5, 1, 5}), "[5, 1]");
}

TEST(LifetimeTest, CollectionsReleaseTheirElementsFrontToBack) {
  std::vector<int> released;
  const auto tracked = [&](int id) {
    // The deleter records the number before freeing it and runs when the last owner lets go, so
    // the vector shows the order in which the collection gave up its elements.
    return std::shared_ptr<int>(new int(id), [&released](int* p) {
      released.push_back(*p);
      delete p;
    });
  };
  { Array<std::shared_ptr<int>> list{tracked(0), tracked(1), tracked(2)}; }
  EXPECT_EQ(released, (std::vector<int>{0, 1, 2}));
  released.clear();
  {
    Dictionary<Int, std::shared_ptr<int>> table;
    table.assign(7, tracked(0));
    // Key 3 comes second although it is smaller, so the expected 0, 1 proves insertion order and
    // not key order.
    table.assign(3, tracked(1));
  }
  EXPECT_EQ(released, (std::vector<int>{0, 1}));
}

// --- Optional operations, ranges, checked integers -------------------------------------------

TEST(OptionalTest, FallbacksAreEvaluatedOnlyWhenNeeded) {
  int evaluations = 0;
  const auto fallback = [&] {
    ++evaluations;
    return Int{7};
  };
  // The fallback is passed as a callable and not called by the test, so the counter shows whether
  // orElse evaluated it.
  EXPECT_EQ(orElse(Optional<Int>(1), fallback), 1);
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(orElse(Optional<Int>(), fallback), 7);
  EXPECT_EQ(evaluations, 1);
  const Optional<Int> a, b, c = 3;
  // a and b are absent, so the search reaches c and yields 3; the plain 0 at the end is a fallback
  // of the value kind and goes unused. On the next line it is needed.
  EXPECT_EQ(orElse(a, [&] { return orElse(b, [&] { return orElse(c, 0); }); }), 3);
  EXPECT_EQ(orElse(a, [&] { return orElse(b, 0); }), 0);
  // With an optional as the fallback the result stays optional instead of becoming a plain Int.
  EXPECT_EQ(orElse(a, c), Optional<Int>(3));
}

// A deferred argument is an expression yet to be evaluated; a value already computed is none.
TEST(DeferredTest, IsACallableWithoutParametersThatYieldsTheValue) {
  static_assert(Deferred<decltype([] { return Int{1}; }), Int>);
  // The result need not have the exact type: an int converts to double. A Text does not convert to
  // Int, so the last line is refused.
  static_assert(Deferred<decltype([] { return 1; }), double>);
  static_assert(!Deferred<Int, Int>);
  static_assert(!Deferred<decltype([](Int n) { return n; }), Int>);
  static_assert(!Deferred<decltype([] { return "x"_t; }), Int>);
}

TEST(OptionalDeathTest, ForcingAnAbsentValueTraps) {
  EXPECT_DEATH(forced(Optional<Int>()),
               "Fatal error: unexpectedly found nil while unwrapping an Optional value");
  const ImplicitlyUnwrapped<Int> absent = nil;
  // The addition needs a plain Int, and that conversion is what traps. The cast to void discards
  // the unused result.
  EXPECT_DEATH(static_cast<void>(absent + 1), "unexpectedly found nil");
  // A C pointer result is forced the same way.
  int value = 7;
  // Forcing a pointer gives back the same pointer, not the value it points to.
  EXPECT_EQ(forced(&value), &value);
  EXPECT_DEATH(forced(static_cast<int*>(nullptr)), "unexpectedly found nil");
}

TEST(RangeTest, HalfOpenAndClosedMembership) {
  const Range<double> semi(0.0, 3.14159);
  EXPECT_TRUE(semi.contains(0.0));
  EXPECT_TRUE(semi.contains(0.5));
  EXPECT_FALSE(semi.contains(-0.1));
  EXPECT_FALSE(semi.contains(3.14159));
  const ClosedRange<Text> kana("いろは"_t, "こまち"_t);
  // Membership goes by text order: か lies between い and こ, and さ comes after こ. The upper bound
  // itself belongs to a closed range, unlike 3.14159 in the half-open one above.
  EXPECT_TRUE(matches(kana, "かおり"_t));
  EXPECT_TRUE(matches(kana, "こまち"_t));
  EXPECT_FALSE(matches(kana, "さくら"_t));
  EXPECT_EQ(plain(Array<Int>(Range<Int>(0, 4))), "[0, 1, 2, 3]");
  EXPECT_DEATH(Range<Int>(2, 1), "Fatal error: Can't form Range with upperBound < lowerBound");
}

TEST(CheckedIntegerDeathTest, OverflowAndDivisionTrap) {
  constexpr Int kMax = std::numeric_limits<Int>::max();
  constexpr Int kMin = std::numeric_limits<Int>::min();
  EXPECT_EQ(checkedAdd(kMax - 1, 1), kMax);
  // Division rounds towards zero, so -7 / 2 is -3 and not -4. The remainder takes the sign of the
  // dividend: -7 = 3 * -2 - 1.
  EXPECT_EQ(checkedDivide(Int{-7}, 2), -3);
  EXPECT_EQ(checkedRemainder(Int{-7}, 3), -1);
  EXPECT_DEATH(checkedAdd(kMax, 1), "Fatal error: Arithmetic overflow");
  EXPECT_DEATH(checkedSubtract(kMin, 1), "Arithmetic overflow");
  // 2^62 * 2 is 2^63, one more than the largest Int.
  EXPECT_DEATH(checkedMultiply(Int{1} << 62, 2), "Arithmetic overflow");
  // 16 * 16 = 256 fits the int that C++ computes in, so the check has to be made against the 255
  // of UInt8.
  EXPECT_DEATH(checkedMultiply(UInt8{16}, UInt8{16}), "Arithmetic overflow");
  EXPECT_DEATH(checkedDivide(Int{1}, 0), "Division by zero");
  EXPECT_DEATH(checkedDivide(kMin, -1), "Division results in an overflow");
  // The remainder would be 0, but it traps too, because the division behind it gives 2^63, which
  // Int cannot hold.
  EXPECT_DEATH(checkedRemainder(kMin, -1), "overflow in remainder");
  EXPECT_DEATH(checkedNegate(kMin), "Arithmetic overflow");
}

TEST(ArrayDeathTest, ReadingOutsideTheListTraps) {
  Array<Int> list{1, 2};
  EXPECT_DEATH(list[2], "Fatal error: Index out of range");
  EXPECT_DEATH(list[-1], "Index out of range");
  // The element comes first and the position second: position 3 lies beyond the end of a list of
  // two.
  EXPECT_DEATH(list.insert(0, 3), "Index out of range");
  // Death tests run their statement in a child process, so the list is still [1, 2] here. The
  // insert makes it [0, 1, 2], and remove(1) takes out and returns the element at position 1.
  list.insert(0, 0);
  EXPECT_EQ(list.remove(1), 1);
  EXPECT_EQ(plain(list), "[0, 2]");
}

}  // namespace

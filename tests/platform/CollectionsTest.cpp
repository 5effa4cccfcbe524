// The platform's collection classes: their class names and texts, how their objects compare, and
// the conversions to and from the programs' own values.

#include "platform/Collections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ranges>
#include <string>
#include <vector>

#include "support/TextForms.h"

namespace {

using namespace platform;
using text::operator""_t;
using text::Text;
using valuetext::forced;

// Turns program values into platform objects with bridge and fromLiteral, then checks their class
// names, printed forms, equality and hashes, and converts them back. bridged gives an optional
// that is empty on failure, while forcedBridged traps. Many expectations compare printed text,
// which shows order and element types at once. Lifetimes are observed through a small NSObject
// subclass that logs its deallocation in a namespace-level vector, cleared before each case; the
// other tests share no state.
TEST(CollectionsTest, ConvertedCollectionsAndLiteralsHaveTheSameClassNames) {
  EXPECT_EQ(plain(classOf(bridge(Array<Int>{161, 152}))), "NSArray");
  EXPECT_EQ(plain(classOf(NSArray::fromLiteral({161.0, "Lv5"_t, 2}))), "NSArray");
  EXPECT_EQ(debug(classOf(bridge(Set<Int>{161, 152}))), "NSSet");
  EXPECT_EQ(plain(classOf(NSSet::fromLiteral({152, 4, 1}))), "NSSet");
  EXPECT_EQ(plain(classOf(bridge(Dictionary<Text, Int>{{"a"_t, 1}}))), "NSDictionary");
  EXPECT_EQ(plain(classOf(bridge("x"_t))), "NSString");
  EXPECT_EQ(plain(classOf(bridge(2.0))), "NSNumber");
}

TEST(CollectionsTest, TextAndNumberObjectsPrintAsTheirValues) {
  EXPECT_EQ(plain(bridge("Mental"_t)), "Mental");
  EXPECT_EQ(debug(bridge("Mental"_t)), "\"Mental\"");
  // The real keeps its ".0", which tells it apart from an integer in print.
  EXPECT_EQ(debug(bridge(163.0)), "163.0");
  EXPECT_EQ(plain(bridge(Int{2})), "2");
  // Inside a program collection, in their debug forms.
  EXPECT_EQ(plain(forced(bridged<Array<Any>>(NSArray::fromLiteral({5, "Mental"_t, 168.0})))),
            "[5, \"Mental\", 168.0]");
  // U+1F600 lies outside the basic plane and takes a surrogate pair: 2 units, plus 1 for the "a".
  EXPECT_EQ(bridge("\U0001F600a"_t)->length(), 3);  // UTF-16 units
}

TEST(CollectionsTest, NumbersAreEqualByValueAndEqualNumbersHashAlike) {
  const Retained<NSObject> two = bridge(Int{2}), twoPointZero = bridge(2.0);
  EXPECT_TRUE(two == twoPointZero);
  // Sets and tables rely on this: if equal numbers hashed differently, looking up 2.0 could miss a
  // stored 2.
  EXPECT_EQ(two->hash(), twoPointZero->hash());
  EXPECT_FALSE(two == bridge(2.5));
  EXPECT_FALSE(two == bridge("2"_t));
  EXPECT_TRUE(bridge(0.0) == bridge(-0.0));
  // The two zeros differ in their sign bit, so a hash of the raw bits would separate equal
  // numbers.
  EXPECT_EQ(bridge(0.0)->hash(), bridge(-0.0)->hash());
  // 2^63 is one past the largest Int, not equal to it.
  EXPECT_FALSE(bridge(Int{9223372036854775807}) == bridge(9223372036854775808.0));
  EXPECT_FALSE(bridge(std::nan("")) == bridge(std::nan("")));
  // 2 and 2.0 merge into one element; the text "2" and the number 3 stay apart, which makes three.
  EXPECT_EQ(NSSet::fromLiteral({2, 2.0, "2"_t, 3})->count(), 3);
  // Texts by canonical equivalence.
  EXPECT_TRUE(bridge("\u30B0"_t) == bridge("\u30AF\u3099"_t));
  // One code unit against two for the same character, so the hash must not depend on the units as
  // stored.
  EXPECT_EQ(bridge("\u30B0"_t)->hash(), bridge("\u30AF\u3099"_t)->hash());
}

TEST(CollectionsTest, LookupsFindEqualObjectsAndCollectionsAreEqualOnlyToThemselves) {
  const Retained<NSSet> set = NSSet::fromLiteral({2, "\u30B0"_t});
  EXPECT_TRUE(set->contains(bridge(2.0)));
  EXPECT_TRUE(set->contains(bridge("\u30AF\u3099"_t)));
  EXPECT_FALSE(set->contains(bridge("2"_t)));
  const Retained<NSDictionary> table = NSDictionary::fromLiteral({{"数学"_t, 80}, {1100, "認"_t}});
  EXPECT_EQ(plain(forced((*table)[bridge("数学"_t)])), "80");
  // The key was stored as the integer 1100 and is found through the real 1100.0.
  EXPECT_EQ(plain(forced((*table)[bridge(1100.0)])), "認");
  // A missing key gives an empty optional rather than a trap.
  EXPECT_FALSE((*table)[bridge("国語"_t)].has_value());

  // Both names refer to one object. The comparisons below build a second object with the same
  // contents, so they fail on identity alone.
  const Retained<NSObject> list = bridge(Array<Int>{1, 2}), sameList = list;
  EXPECT_TRUE(list == sameList);
  EXPECT_FALSE(list == Retained<NSObject>(bridge(Array<Int>{1, 2})));
  EXPECT_FALSE(Retained<NSObject>(bridge(Set<Int>{1})) == bridge(Set<Int>{1}));
  EXPECT_FALSE(Retained<NSObject>(bridge(Dictionary<Text, Int>{{"a"_t, 1}})) ==
               bridge(Dictionary<Text, Int>{{"a"_t, 1}}));
}

// What died, in order.
std::vector<std::string> deaths;

// An element that says when it dies.
class Mortal : public NSObject {
 public:
  // The static local registers the class once, on first use, and later calls return the same
  // Class. Listing dealloc here is what lets the runtime's message reach the method below.
  static Class objcClass() {
    static const Class mortal = ClassDefinition<Mortal, NSObject>("Mortal")
                                    .method<&Mortal::dealloc>("dealloc")
                                    .registered();
    return mortal;
  }
  // objc_msgSendSuper2 is given the current class, not its parent, and starts its search at the
  // superclass, so this reaches NSObject's init.
  id init(std::string mortalName) {
    name = std::move(mortalName);
    return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
  }
  // The name is logged before the call to super, because that call ends the object and its members
  // cannot be read afterwards.
  void dealloc() {
    deaths.push_back(name);
    objc_msgSendSuper2<void>({this, objcClass()}, sel_registerName("dealloc"));
  }
  std::string name;
};

TEST(CollectionsTest, ACollectionHoldsItsElementsAndReleasesThemWhenItDies) {
  const auto mortal = [](const char* name) { return Retained<NSObject>(allocInit<Mortal>(name)); };
  struct Case {
    const char* kind;
    // A factory, so that the elements are created within their own round. A ready-made collection
    // stored in the case would keep a second reference, and the reset below would release nothing.
    std::function<Retained<NSObject>()> make;
    std::vector<std::string> deaths;
    bool inOrder;  // a list releases its elements in its order; sets and tables in one of their own
  };
  const Case cases[] = {
      {"list",
       [&] {
         return allocInit<NSArray>(Array<Retained<NSObject>>{mortal("a"), mortal("b")});
       },
       {"a", "b"},
       true},
      {"set",
       [&] {
         return allocInit<NSSet>(Set<Retained<NSObject>>{mortal("a"), mortal("b")});
       },
       {"a", "b"},
       false},
      {"table",
       [&] {
         // Keys and values are both mortal, so the table must release all four objects.
         return allocInit<NSDictionary>(
             NSDictionary::Entries{{mortal("k1"), mortal("v1")}, {mortal("k2"), mortal("v2")}});
       },
       {"k1", "k2", "v1", "v2"},
       false},
  };
  for (const Case& c : cases) {
    // The log outlives each case, so leftovers from the previous one would spoil the comparison.
    deaths.clear();
    Retained<NSObject> collection = c.make();
    EXPECT_TRUE(deaths.empty()) << c.kind;  // the collection holds the only references
    // Drops the last reference; the elements must die within this call, since the log is read
    // straight after it.
    collection.reset();
    // The expected names are listed alphabetically, so sorting makes any release order comparable.
    if (!c.inOrder) std::ranges::sort(deaths);
    EXPECT_EQ(deaths, c.deaths) << c.kind;
  }
}

TEST(CollectionsTest, ConditionalConversionsSucceedOnlyWhenEveryElementConverts) {
  const Retained<NSArray> mixed = NSArray::fromLiteral({161.0, "Lv5"_t, 2});
  const Retained<NSArray> integers = NSArray::fromLiteral({152, 4, 1});
  EXPECT_TRUE(bridged<Array<Any>>(mixed).has_value());
  EXPECT_FALSE(bridged<Array<Int>>(mixed).has_value());
  EXPECT_EQ(bridged<Array<Int>>(integers), (Array<Int>{152, 4, 1}));
  EXPECT_FALSE(bridged<Array<Text>>(integers).has_value());
  // Integers convert to reals, though the reverse is refused below.
  EXPECT_EQ(bridged<Array<double>>(integers), (Array<double>{152.0, 4.0, 1.0}));
  // A number holding a real never becomes an integer, whatever its value.
  EXPECT_FALSE(bridged<Array<Int>>(NSArray::fromLiteral({2.0})).has_value());
  EXPECT_FALSE(bridged<Int>(bridge(2.0)).has_value());
  EXPECT_FALSE(bridged<Text>(bridge(Int{2})).has_value());
  EXPECT_FALSE(bridged<Int>(bridge("2"_t)).has_value());
  // A collection converts only to its own kind.
  EXPECT_FALSE(bridged<Set<Int>>(integers).has_value());
  EXPECT_EQ(bridged<Set<Int>>(NSSet::fromLiteral({152, 4, 1})), (Set<Int>{152, 4, 1}));
  // The extra parentheses keep the comma in the template arguments from splitting the macro's
  // argument.
  EXPECT_FALSE((bridged<Dictionary<Text, Int>>(integers).has_value()));
  // Keys and values each mix texts and numbers, so the first two conversions below each fail for a
  // single reason, and AnyHashable with Any accepts everything.
  const Retained<NSDictionary> grades =
      NSDictionary::fromLiteral({{"国語"_t, "A"_t}, {"数学"_t, 80}, {1100, "認"_t}});
  EXPECT_FALSE((bridged<Dictionary<Text, Any>>(grades).has_value()));         // a number key
  EXPECT_FALSE((bridged<Dictionary<AnyHashable, Int>>(grades).has_value()));  // a text value
  EXPECT_TRUE((bridged<Dictionary<AnyHashable, Any>>(grades).has_value()));
}

TEST(CollectionsTest, AnAnyConvertsTheValueItHolds) {
  EXPECT_EQ(bridged<Text>(Any(bridge("out"_t))), "out"_t);
  EXPECT_EQ(bridged<Text>(Any("out"_t)), "out"_t);  // a program text is a text already
  EXPECT_FALSE(bridged<Text>(Any(Int{5})).has_value());
  // base() hands back the wrapped object, which then converts like any other value.
  EXPECT_EQ(bridged<Int>(AnyHashable(Retained<NSObject>(bridge(Int{5}))).base()), 5);

  // Uses a successful conversion as a type test: 5 and 168.0 fail it, so the filter keeps the two
  // texts in their order.
  const auto isString = [](const Any& element) { return bridged<Text>(element).has_value(); };
  const Retained<NSArray> list = NSArray::fromLiteral({5, "Mental"_t, 168.0, "Out"_t});
  EXPECT_EQ(plain(Array<Any>(list->elements() | std::views::filter(isString))),
            "[\"Mental\", \"Out\"]");
}

TEST(CollectionsTest, SetsAndTablesKeepInsertionOrderBothWays) {
  const Retained<NSSet> set = NSSet::fromLiteral({5, "mental"_t, 168.0, "out"_t});
  EXPECT_EQ(plain(Array<Any>(set->elements())), "[5, \"mental\", 168.0, \"out\"]");
  EXPECT_EQ(plain(forced(bridged<Set<AnyHashable>>(set))), "[5, \"mental\", 168.0, \"out\"]");
  const Retained<NSDictionary> table =
      NSDictionary::fromLiteral({{"Height"_t, 163.0}, {"Grade"_t, 2}, {"Level"_t, "IV"_t}});
  EXPECT_EQ(plain(forcedBridged<Dictionary<Text, Any>>(table)),
            "[\"Height\": 163.0, \"Grade\": 2, \"Level\": \"IV\"]");
  // Goes through a platform table and back; the debug forms show that 0 is still a number and "II"
  // still a text.
  const Dictionary<AnyHashable, Any> mixed{{Int{0}, "Zero"_t}, {"II"_t, Int{2}}};
  EXPECT_EQ(plain(forcedBridged<Dictionary<AnyHashable, Any>>(bridge(mixed))),
            "[0: \"Zero\", \"II\": 2]");
}

TEST(CollectionsTest, ATablePrintsAnEntryALineWithPlainOrDebugKeysAndValues) {
  EXPECT_EQ(plain(bridge(Dictionary<Text, Int>{{"Height"_t, 152}, {"Grade"_t, 1}})),
            "{\n    Height = 152;\n    Grade = 1;\n}");
  EXPECT_EQ(plain(bridge(Dictionary<AnyHashable, Any>{{Int{0}, "Zero"_t}, {"II"_t, Int{2}}})),
            "{\n    0 = Zero;\n    II = 2;\n}");
  // A text such as v1.2_x stands bare, while a space, a quote, a tab, non-ASCII characters or an
  // empty text bring quotes and escapes. Numbers stay bare even with a minus sign or a fraction.
  EXPECT_EQ(plain(NSDictionary::fromLiteral(
                {{"国語"_t, "a b"_t}, {""_t, "v1.2_x"_t}, {-5, 2.5}, {"say \"hi\""_t, "\t"_t}})),
            "{\n    \"国語\" = \"a b\";\n    \"\" = v1.2_x;\n    -5 = 2.5;\n"
            "    \"say \\\"hi\\\"\" = \"\\t\";\n}");
  // With no entries, the braces still stand on separate lines.
  EXPECT_EQ(plain(bridge(Dictionary<Text, Int>())), "{\n}");
}

TEST(CollectionsDeathTest, ForcedConversionsAndObjectlessValuesTrap) {
  const Retained<NSDictionary> grades = NSDictionary::fromLiteral({{1100, "認"_t}});
  EXPECT_DEATH((forcedBridged<Dictionary<Text, Any>>(grades)),
               "Fatal error: Could not cast value of type 'NSDictionary' to "
               "'Dictionary<Text, Any>'");
  // The element's static type is Any, so a value without an object counterpart can be noticed only
  // at run time, during the conversion.
  EXPECT_DEATH(bridge(Array<Any>{valuetext::Int32{1}}), "has no platform object");
  // 2 and 2.0 are equal as keys. A set literal merges such a pair, but a table literal traps,
  // since the two values would compete for one key.
  EXPECT_DEATH(NSDictionary::fromLiteral({{2, "a"_t}, {2.0, "b"_t}}), "duplicate keys");
}

}  // namespace

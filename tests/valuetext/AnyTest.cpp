// Any and AnyHashable: what they give back, how they compare and hash, and how they print.

#include "valuetext/Any.h"

#include <gtest/gtest.h>

#include "support/TextForms.h"
#include "valuetext/ValueText.h"

namespace {

using namespace valuetext;

// Puts values of several types into Any and AnyHashable and reads them back through getIf, which
// gives a pointer to the held value, or null when the type asked for is not exactly the held one.
// The same strictness carries over to AnyHashable, where the type takes part in equality, and so
// decides which elements a set treats as duplicates.
TEST(AnyTest, GivesBackTheValueOnlyAsItsOwnType) {
  const Any number = Int{2};
  ASSERT_NE(number.getIf<Int>(), nullptr);
  EXPECT_EQ(*number.getIf<Int>(), 2);
  EXPECT_EQ(number.getIf<Int32>(), nullptr);  // no conversion on the way out
  EXPECT_EQ(number.getIf<double>(), nullptr);
  EXPECT_EQ(number.getIf<Text>(), nullptr);

  const Any text = "Lv5"_t;
  EXPECT_EQ(*text.getIf<Text>(), "Lv5"_t);
  const Any copy = text;  // a copy holds the text, not an Any
  EXPECT_EQ(*copy.getIf<Text>(), "Lv5"_t);
  EXPECT_EQ(copy.getIf<Any>(), nullptr);
}

TEST(AnyTest, PrintsAsTheHeldValueInTheFormAskedFor) {
  EXPECT_EQ(plain(Any("IV"_t)), "IV");
  EXPECT_EQ(debug(Any("IV"_t)), "\"IV\"");
  EXPECT_EQ(plain(Any(163.0)), "163.0");
  // Inside a list or table a text is printed in quotes, though an Any holding a text prints it
  // bare on its own.
  EXPECT_EQ(plain(Array<Any>{Int{5}, "Mental"_t, 168.0}), "[5, \"Mental\", 168.0]");
  EXPECT_EQ(plain(Dictionary<AnyHashable, Any>{{Int{0}, "Zero"_t}, {"II"_t, Int{2}}}),
            "[0: \"Zero\", \"II\": 2]");
  EXPECT_EQ(plain(AnyHashable("out"_t)), "out");
  EXPECT_EQ(debug(AnyHashable("out"_t)), "\"out\"");
}

TEST(AnyTest, TypeNamesAreAnyAndAnyHashable) {
  EXPECT_EQ(plain(typeValue<Array<Any>>), "Array<Any>");
  EXPECT_EQ(plain(typeValue<Set<AnyHashable>>), "Set<AnyHashable>");
  // Even the debug form writes these names without a module prefix.
  EXPECT_EQ(debug(typeValue<Dictionary<AnyHashable, Any>>), "Dictionary<AnyHashable, Any>");
}

TEST(AnyHashableTest, EqualWhenTheTypesAreTheSameAndTheValuesEqual) {
  EXPECT_EQ(AnyHashable(Int{2}), AnyHashable(Int{2}));
  EXPECT_NE(AnyHashable(Int{2}), AnyHashable(Int{3}));
  EXPECT_NE(AnyHashable(Int{2}), AnyHashable(Int32{2}));  // another type
  EXPECT_NE(AnyHashable(Int{2}), AnyHashable("2"_t));
  // Texts compare by canonical equivalence, and hash alike when equal.
  const AnyHashable composed("\u30B0"_t), decomposed("\u30AF\u3099"_t);
  EXPECT_EQ(composed, decomposed);
  EXPECT_EQ(composed.hashValue(), decomposed.hashValue());
}

TEST(AnyHashableTest, KeysASetAndGivesItsValueBack) {
  // Six values go in, but the second Int 5 and the second "mental" equal earlier ones, so four
  // remain.
  Set<AnyHashable> set{Int{5}, "mental"_t, 168.0, "out"_t, Int{5}, "mental"_t};
  EXPECT_EQ(set.count(), 4);
  EXPECT_TRUE(set.contains("out"_t));
  // The set holds 168.0 as a double, which an Int 168 does not equal.
  EXPECT_FALSE(set.contains(Int{168}));
  Array<Text> texts;
  for (const AnyHashable& element : set) {
    if (const Text* text = element.base().getIf<Text>()) texts.append(*text);
  }
  // The expected order is that of first insertion, "mental" before "out".
  EXPECT_EQ(texts, (Array<Text>{"mental"_t, "out"_t}));
}

}  // namespace

/*
 * Checks types that share interfaces, both by themselves and through those interfaces. Citizen is
 * a class held by Ref while Person is a value, and several tests turn on that difference once both
 * sit in one list. The vector and gear types are plain records checked by their texts and
 * arithmetic, and static_assert lines check at build time which types the concepts refuse. Sums
 * that do not fit must stop the program, except for the byte vectors, which wrap.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "programs/zelvor10/Protocols.h"
#include "support/CapturedOutput.h"
#include "support/TextForms.h"

namespace {

using namespace zelvor10;

// --- Humans ---------------------------------------------------------------------------------

TEST(Zelvor10HumanTest, CitizenGreetsAnyoneByNameWhateverItsKind) {
  const Ref<Citizen> takeuchi = make<Citizen>("武内"_t);
  // The temporary Ref lives until the end of the full expression, so the Citizen exists for the
  // whole greeting.
  EXPECT_EQ(capturedOutput([&] { takeuchi->sayHello(*make<Citizen>("島村"_t)); }),
            "どうも、島村さん。\n");
  EXPECT_EQ(capturedOutput([&] { takeuchi->sayHello(Person("茜"_t, Sex::Female)); }),
            "どうも、茜さん。\n");
}

TEST(Zelvor10HumanTest, PersonIsFamiliarOnlyWithAHealthInfoOfTheSameOptionalSex) {
  const Person female("茜"_t, Sex::Female);
  const Person male("英騎"_t, Sex::Male);
  const Person unknown("亜子"_t);
  const Ref<Citizen> citizen = make<Citizen>("結衣"_t);
  // The members are references so that sayHello meets the real object. A copy held as a plain
  // Human would lose the type on which the greeting depends.
  struct Case {
    const Person& greeter;
    const Human& other;
    const char* expected;
  };
  const Person otherFemale("亜子"_t, Sex::Female);
  const Person otherUnknown("英騎"_t);
  // The familiar form needs two things: the other must have a HealthInfo, and both optional sexes
  // must be equal. Two absent sexes are equal, so unknown greets otherUnknown by name, while a
  // Citizen fails the first condition and gets the plain form.
  for (const Case& c : {
           Case{female, otherFemale, "やあ、亜子。\n"}, Case{female, male, "こんにちは。\n"},
           Case{female, *citizen, "こんにちは。\n"},
           Case{unknown, otherUnknown, "やあ、英騎。\n"},  // both absent: the same
           Case{male, unknown, "こんにちは。\n"}, Case{unknown, female, "こんにちは。\n"},
           Case{unknown, *citizen, "こんにちは。\n"},  // a Citizen has no sex to compare
       }) {
    EXPECT_EQ(capturedOutput([&] { c.greeter.sayHello(c.other); }), c.expected)
        << c.greeter.name() << " -> " << c.other.name();
  }
}

TEST(Zelvor10HumanTest, PrintNamesShowsEachPetPhraseAndTheDefaults) {
  const Ref<Citizen> citizen = make<Citizen>("武内"_t);
  Person changed("茜"_t, Sex::Female);
  changed.setPetPhrase("了解"_t);
  EXPECT_EQ(capturedOutput([&] {
              // One list takes a Ref to a Citizen and Persons by value, and the lines follow its
              // order. The third person shows that the default phrase does not depend on the sex.
              printNames({citizen, Person("亜子"_t), Person("英騎"_t, Sex::Male), changed});
            }),
            "武内: なるほど\n亜子: すごいな\n英騎: すごいな\n茜: 了解\n");
  EXPECT_EQ(capturedOutput([] { printNames({}); }), "");
}

TEST(Zelvor10HumanTest, ListHoldsAPersonAsACopyAndACitizenShared) {
  const Ref<Citizen> citizen = make<Citizen>("双葉"_t);
  Person person("茜"_t);
  // The list is made before the phrases change, and the test depends on this order: the Citizen's
  // new phrase shows through the list, while the Person in it keeps the old one.
  const Array<Existential<Human>> list{citizen, person};
  citizen->setPetPhrase("次の休みは今日ですか"_t);
  person.setPetPhrase("了解"_t);
  EXPECT_EQ(list[0]->petPhrase(), "次の休みは今日ですか"_t);
  EXPECT_EQ(list[1]->petPhrase(), "すごいな"_t);
  EXPECT_EQ(plain(list[1]),
            "Person(name: \"茜\", sex: nil, weight: 0.0, height: 0.0, petPhrase: \"すごいな\")");
  // A Citizen gives just its qualified class name, while the Person above lists its fields.
  EXPECT_EQ(plain(list[0]), "Zelvor10.Citizen");
}

TEST(Zelvor10HumanTest, HealthInfoIsReadAndWritten) {
  Person person("茜"_t, Sex::Female);
  person.setWeight(48.5);
  person.setHeight(158.0);
  // Reading through the interface shows that the values set on the Person are the ones a
  // HealthInfo reports.
  const HealthInfo& info = person;
  EXPECT_EQ(info.weight(), 48.5);
  EXPECT_EQ(info.height(), 158.0);
  EXPECT_EQ(info.sex(), Optional<Sex>(Sex::Female));
  EXPECT_EQ(Person("亜子"_t).sex(), nil);
}

// --- Vectors --------------------------------------------------------------------------------

static_assert(!VectorInteger<VectorFloat>);
// The other tests use types that fit, so a concept that accepted too much would go unnoticed
// there. These lines fail the build instead.
static_assert(!VectorInteger<VectorGrade>);
static_assert(!VectorIntegerArithmetic<VectorInt>);  // it has + but no -
static_assert(!SimpleVector<MemberList>);
static_assert(!NameList<Gear>);
static_assert(!Heart<VectorInt>);

TEST(Zelvor10VectorTest, OwnTextsAndTheRecordForm) {
  EXPECT_EQ(plain(VectorInt{10, -7}), "[10, -7]");
  EXPECT_EQ(plain(VectorGrade{VectorGrade::Element::A, VectorGrade::Element::C}), "[A, C]");
  EXPECT_EQ(plain(VectorDouble(0.5, -2)), "[0.5, -2.0]");
  // This type has no text of its own and falls back to the record form with field names. The debug
  // form puts the module name in front.
  EXPECT_EQ(plain(VectorUInt16{80, 21}), "VectorUInt16(x: 80, y: 21)");
  EXPECT_EQ(debug(VectorUInt16{80, 21}), "Zelvor10.VectorUInt16(x: 80, y: 21)");
  EXPECT_EQ(plain(VectorFloat{10, 12}), "VectorFloat(x: 10.0, y: 12.0)");
}

TEST(Zelvor10VectorTest, DoubleVectorFromFloatsIsExact) {
  const VectorDouble widened{VectorFloat{0.1f, 12}};
  // Widening keeps the float's exact value, which differs from the double nearest to 0.1. Going
  // through decimal text would give 0.1 and fail the next line.
  EXPECT_EQ(widened.x, static_cast<double>(0.1f));
  EXPECT_NE(widened.x, 0.1);
  EXPECT_EQ(widened.y, 12.0);
}

TEST(Zelvor10VectorTest, GradeElementsComeOnlyFromTheirExactRawValues) {
  using Element = VectorGrade::Element;
  EXPECT_EQ(Element::fromRawValue("A"_t), Optional<Element>(Element::A));
  EXPECT_EQ(Element::fromRawValue("X"_t), Optional<Element>(Element::X));
  // The match is exact in case and length: neither "a" nor "AB" will do for A.
  for (const Text& other : {"E"_t, "a"_t, ""_t, "AB"_t}) {
    EXPECT_EQ(Element::fromRawValue(other), nil) << other;
  }
  EXPECT_EQ(Element(Element::D).rawValue(), "D"_t);
}

TEST(Zelvor10VectorTest, IntegerSumAndTheByteVectorsWrappingSumAndDifference) {
  EXPECT_EQ(plain(VectorInt{10, -7} + VectorInt{-2, 8}), "[8, 1]");
  const VectorUInt8 a{100, 200};
  const VectorUInt8 b{156, 100};
  const VectorUInt8 sum = a + b;
  // Bytes wrap at 256: 100 + 156 gives 0, and 200 + 100 gives 300 - 256 = 44. Subtracting b wraps
  // the other way and restores a, since 0 - 156 + 256 is 100.
  EXPECT_EQ(plain(sum), "[0, 44]");
  EXPECT_EQ(plain(sum - b), "[100, 200]");
  EXPECT_EQ(plain(VectorUInt8{0, 1} - VectorUInt8{1, 255}), "[255, 2]");
}

TEST(Zelvor10VectorDeathTest, IntegerSumTrapsOnOverflow) {
  // Each operand is named beforehand because commas inside braces would split the macro's
  // arguments. The first sum passes the top of the range in x, the second the bottom in y, so both
  // components and both directions are checked.
  const VectorInt largest{std::numeric_limits<Int>::max(), 0};
  const VectorInt lowest{0, std::numeric_limits<Int>::min()};
  const VectorInt one{1, 0};
  const VectorInt minusOne{0, -1};
  EXPECT_DEATH(largest + one, "Fatal error: Arithmetic overflow");
  EXPECT_DEATH(lowest + minusOne, "Fatal error: Arithmetic overflow");
}

// --- Name lists and Gear --------------------------------------------------------------------

TEST(Zelvor10NameListTest, MemberListPrintsItsListOnOneLine) {
  EXPECT_EQ(capturedOutput([] {
              // The outer braces make the MemberList and the inner ones its list. Names inside a
              // list are printed in their quoted debug form.
              MemberList{{"遠山"_t, "八神"_t}}.printAll();
            }),
            "[\"遠山\", \"八神\"]\n");
  EXPECT_EQ(capturedOutput([] { MemberList{}.printAll(); }), "[]\n");
}

TEST(Zelvor10GearTest, RecordFormBeatTextAndFieldTypes) {
  const Gear gear{1, 8};
  EXPECT_EQ(plain(gear), "Gear(sound: 1, noise: 8)");
  EXPECT_EQ(debug(gear), "Zelvor10.Gear(sound: 1, noise: 8)");
  // The argument is added to sound and noise follows a dash: 100 + 1 and 8 give "101-8". The dash
  // is a fixed separator, so a noise of -3 shows two of them.
  EXPECT_EQ(gear.pr(100), "101-8"_t);
  EXPECT_EQ(Gear({0, -3}).pr(0), "0--3"_t);
  EXPECT_EQ(plain(typeOf(gear.sound)), "UInt");
  EXPECT_EQ(plain(typeOf(gear.noise)), "Int");
  const UInt max = std::numeric_limits<UInt>::max();
  // The largest UInt still works when 0 is added, and all its digits must print as unsigned. The
  // death test below adds 1 and crosses the limit.
  EXPECT_EQ(Gear({max, 0}).pr(0), "18446744073709551615-0"_t);
}

TEST(Zelvor10GearDeathTest, BeatTextTrapsWhenTheSumOverflows) {
  const Gear loud{std::numeric_limits<UInt>::max(), 8};
  EXPECT_DEATH(loud.pr(1), "Fatal error: Arithmetic overflow");
}

}  // namespace

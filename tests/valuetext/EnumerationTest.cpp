// Enumerations without payloads (VALUE_TEXT_CASES): made from a case, compared and hashed by
// case, and backed by raw values (VALUE_TEXT_RAW_VALUES). The test binary's module name is "Tests".

#include <gtest/gtest.h>

#include "valuetext/ValueText.h"

namespace {

using namespace valuetext;

struct Compass {
  enum Case { north, east, south, west } value;
  VALUE_TEXT_CASES(Compass, north, east, south, west)
};

struct Level {
  enum Case { low, middle, high } value;
  VALUE_TEXT_CASES(Level, low, middle, high)
  VALUE_TEXT_RAW_VALUES(Level, Int, 10, 20, 30)
};

// Raw values that are not the case names; one is stored decomposed (グ as U+30AF U+3099).
struct Status {
  enum Case { alive, dead, silence } value;
  VALUE_TEXT_CASES(Status, alive, dead, silence)
  VALUE_TEXT_RAW_VALUES(Status, Text, "正常"_t, "破損"_t, "\u30AF\u3099"_t)
};

TEST(CaseEnumerationTest, ComparesByCaseAndHashesAsTheCasePosition) {
  const Compass heading = Compass::south;
  EXPECT_TRUE(heading == Compass::south);
  EXPECT_TRUE(Compass::south == heading);
  EXPECT_FALSE(heading == Compass::north);
  EXPECT_TRUE(heading != Compass::west);
  EXPECT_EQ(Compass(Compass::north).hashValue(), 0);
  EXPECT_EQ(Compass(Compass::west).hashValue(), 3);

  const Set<Compass> visited = {Compass::north, Compass::west, Compass::north};
  EXPECT_EQ(visited.count(), 2);
  EXPECT_TRUE(visited.contains(Compass::west));
  EXPECT_FALSE(visited.contains(Compass::east));
  const Dictionary<Compass, Int> steps = {{Compass::east, 3}, {Compass::south, 1}};
  EXPECT_EQ(steps[Compass::south], Optional<Int>(1));
  EXPECT_EQ(steps[Compass::north], nil);
}

TEST(CaseEnumerationTest, PrintsTheCaseName) {
  EXPECT_EQ(plainText(Compass(Compass::east)).utf8(), "east");
  EXPECT_EQ(debugText(Compass(Compass::east)).utf8(), "Tests.Compass.east");
  EXPECT_EQ(plainText(Level(Level::high)).utf8(), "high");
}

// A value outside its cases (made from a number, as C code may hand one over) has no case name:
// it prints as its type's name, qualified in the debug form.
struct Toggle {
  enum Case : int { off, on } value;
  VALUE_TEXT_CASES(Toggle, off, on)
};

TEST(CaseEnumerationTest, AValueThatIsNoCasePrintsAsItsTypeName) {
  for (const int number : {5, -1}) {
    const Toggle unknown(static_cast<Toggle::Case>(number));
    EXPECT_EQ(plainText(unknown).utf8(), "Toggle") << number;
    EXPECT_EQ(debugText(unknown).utf8(), "Tests.Toggle") << number;
  }
  EXPECT_EQ(debugText(Toggle(Toggle::on)).utf8(), "Tests.Toggle.on");
}

TEST(CaseEnumerationTest, RawValuesGoBothWays) {
  EXPECT_EQ(Level(Level::middle).rawValue(), 20);
  EXPECT_EQ(Level::fromRawValue(30), Optional<Level>(Level::high));
  for (const Int raw : {0, 1, 15, -10, 31}) EXPECT_EQ(Level::fromRawValue(raw), nil) << raw;

  EXPECT_EQ(Status(Status::dead).rawValue(), "破損"_t);
  EXPECT_EQ(Status::fromRawValue("正常"_t), Optional<Status>(Status::alive));
  // Texts match by canonical equivalence: the precomposed グ finds the decomposed raw value.
  EXPECT_EQ(Status::fromRawValue("\u30B0"_t), Optional<Status>(Status::silence));
  EXPECT_EQ(Status(Status::silence).rawValue().utf8(), "\u30AF\u3099");
  for (const Text& raw : {""_t, "alive"_t, "正常 "_t, "破"_t}) {
    EXPECT_EQ(Status::fromRawValue(raw), nil) << raw;
  }
}

TEST(CaseEnumerationTest, TypesDeclaredInABlockTakePartTheSameWay) {
  struct Signal {
    enum Case { red, yellow, green } value;
    VALUE_TEXT_CASES(Signal, red, yellow, green)
    VALUE_TEXT_RAW_VALUES(Signal, Text, "stop"_t, "wait"_t, "go"_t)
    // A static stored member, made on first use (a local class holds no static data).
    static Signal& current() {
      static Signal shared = red;
      return shared;
    }
  };
  EXPECT_EQ(Signal::fromRawValue("go"_t), Optional<Signal>(Signal::green));
  EXPECT_EQ(Signal::fromRawValue("green"_t), nil);
  EXPECT_EQ(plainText(Signal(Signal::yellow)).utf8(), "yellow");
  EXPECT_EQ(debugText(Signal(Signal::yellow)).utf8(), "Tests.Signal.yellow");
  EXPECT_EQ(Signal::current(), Signal::red);
  Signal::current() = Signal::green;
  EXPECT_EQ(Signal::current().rawValue(), "go"_t);
  EXPECT_EQ(Set<Signal>({Signal::green, Signal::red, Signal::green}).count(), 2);
}

}  // namespace

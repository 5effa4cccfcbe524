// Sequences: when a lazy pipeline runs its steps, that walks never share cached elements,
// generated sequences that run only as far as the walk asks, zip, and the lists that filter,
// map, joined and lexicographicallyPrecedes give.

#include "valuetext/Sequence.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <map>
#include <ranges>
#include <string>
#include <vector>

#include "support/TextForms.h"

namespace {

using namespace valuetext;

// Closures that log or count their own calls are put into lazy pipelines, generated sequences,
// zips and eager list functions, and the tests compare the log with what a walk took. Building a
// sequence runs nothing; the walk pulls elements one at a time, and a new walk starts again from
// the beginning. The closures hold references to the counters, so a counter has to be reset
// between walks that are counted separately. The last tests compare finished lists, where only the
// result matters.
static_assert(std::ranges::input_range<decltype(lazy(Range<Int>(0, 1)))>);
static_assert(std::input_iterator<decltype(lazy(Array<Int>{}).begin())>);

// The pipeline's steps and the walk's own, in the order they happened.
class LazyPipelineTest : public testing::Test {
 protected:
  std::vector<std::string> events;
  std::map<Int, int> tests;  // how often each element was tested

  // The range is half-open, so the elements are 0 to 7. Both closures capture the fixture, which
  // ties the returned pipeline to the lifetime of the test.
  auto pipeline() {
    return lazy(Range<Int>(0, 8))
        .filter([this](Int n) {
          events.push_back("test " + std::to_string(n));
          ++tests[n];
          return n % 2 == 0;
        })
        .map([this](Int n) {
          events.push_back("map " + std::to_string(n));
          return interpolated("[", n, "]");
        });
  }
};

TEST_F(LazyPipelineTest, RunsEachStepOnlyWhenTheWalkReachesItsElement) {
  const auto evens = pipeline();
  EXPECT_TRUE(events.empty()) << "building the pipeline ran a step";
  for (const Text& item : evens) events.push_back("got " + std::string(item.utf8()));
  // An odd element leaves only its test. Element 7 is still tested after [6] was delivered,
  // because the walk must look for another even number before it can end.
  EXPECT_EQ(events,
            (std::vector<std::string>{"test 0", "map 0", "got [0]", "test 1", "test 2", "map 2",
                                      "got [2]", "test 3", "test 4", "map 4", "got [4]", "test 5",
                                      "test 6", "map 6", "got [6]", "test 7"}));
}

TEST_F(LazyPipelineTest, EachWalkTestsEachElementOnceAndCachesNothing) {
  const auto evens = pipeline();
  const Array<Text> first(evens);
  const Array<Text> second(evens);
  EXPECT_EQ(plain(first), "[\"[0]\", \"[2]\", \"[4]\", \"[6]\"]");
  EXPECT_EQ(first, second);
  EXPECT_EQ(tests.size(), 8u);
  // Two full walks give a count of 2 per element; a cached result would leave it at 1. The size
  // check before the loop proves that all eight elements are in the map.
  for (const auto& [n, count] : tests) EXPECT_EQ(count, 2) << "element " << n;

  // A walk that stops early has tested only what it reached.
  tests.clear();
  for (const Text& item : evens) {
    if (item == "[2]"_t) break;
  }
  // Element 3 is missing because the break comes before the walk advances past [2]. A walk that
  // fetched ahead would have tested it.
  EXPECT_EQ(tests, (std::map<Int, int>{{0, 1}, {1, 1}, {2, 1}}));
}

TEST(LazySequenceTest, KeepsItsOwnCopyOfTheCollection) {
  Array<Int> numbers = {1, 2, 3};
  const auto doubled = lazy(numbers).map([](Int n) { return n * 2; });
  // Both changes come after the pipeline was built, one to the length and one to an element, so a
  // pipeline that referred to the array would give 200, 4, 6, 8.
  numbers.append(4);
  numbers[0] = 100;
  EXPECT_EQ(Array<Int>(doubled), (Array<Int>{2, 4, 6}));
  EXPECT_EQ(Array<Int>(lazy(Array<Int>{}).filter([](Int) { return true; })), Array<Int>{});
}

TEST(GeneratedSequenceTest, FromAFirstElementCallsNextOnlyForTheElementsTheWalkTakes) {
  int calls = 0;
  // The first element is given as it stands, without a call, so taking 8 elements costs 7 calls
  // and taking 1 costs none.
  const auto growing = sequenceFrom(100000.0, [&](double previous) {
    ++calls;
    return previous * 1.02;
  });
  for (const int wanted : {1, 2, 8}) {
    calls = 0;
    int taken = 0;
    double last = 0;
    for (const double amount : growing) {
      last = amount;
      if (++taken == wanted) break;
    }
    EXPECT_EQ(calls, wanted - 1) << wanted << " elements";
    // Repeating the multiplication repeats its rounding. The comparison is exact, so a power
    // function could differ in the last digit.
    double expected = 100000.0;  // one multiplication per step
    for (int i = 1; i < wanted; ++i) expected *= 1.02;
    EXPECT_EQ(last, expected) << wanted << " elements";
  }
}

TEST(GeneratedSequenceTest, ANextThatGivesNilEndsTheSequence) {
  int calls = 0;
  const auto halves = sequenceFrom(Int{40}, [&](Int n) -> Optional<Int> {
    ++calls;
    // 40, 20 and 10 are halved, and the fourth call, with 5, gives nil. The sequence therefore has
    // four elements for four calls, one more call than elements after the first.
    return n % 2 == 0 ? Optional<Int>(n / 2) : nil;
  });
  EXPECT_EQ(Array<Int>(halves), (Array<Int>{40, 20, 10, 5}));
  EXPECT_EQ(calls, 4);
}

TEST(GeneratedSequenceTest, FromAStateCallsTheStepOncePerElementAndRestartsForEachWalk) {
  int steps = 0;
  const auto fibonacci = sequenceWithState(Tuple<Int, Int>(0, 1), [&](Tuple<Int, Int>& state) {
    ++steps;
    // The binding copies the pair, so a still holds the old value after the state is overwritten
    // on the next line.
    const auto [a, b] = state;
    state = {b, checkedAdd(a, b)};
    return a;
  });
  for (int walk = 0; walk < 2; ++walk) {
    steps = 0;
    Array<Int> taken;
    for (const Int n : fibonacci) {
      taken.append(n);
      if (taken.count() == 10) break;
    }
    // The second walk must begin at 0 again rather than at 55, where the first one stopped.
    EXPECT_EQ(taken, (Array<Int>{0, 1, 1, 2, 3, 5, 8, 13, 21, 34})) << "walk " << walk;
    EXPECT_EQ(steps, 10) << "walk " << walk;
  }

  // A step that gives nil ends the sequence, and is not called again.
  steps = 0;
  const auto countdown = sequenceWithState(Int{3}, [&](Int& left) -> Optional<Int> {
    ++steps;
    if (left == 0) return nil;
    return left--;
  });
  // The walk is called by hand because a range-for stops at the first nil and could not show a
  // call after the end. Three values and one nil make four steps; the fifth call runs none.
  auto walk = countdown.makeWalk();
  EXPECT_EQ(walk(), Optional<Int>(3));
  EXPECT_EQ(walk(), Optional<Int>(2));
  EXPECT_EQ(walk(), Optional<Int>(1));
  EXPECT_EQ(walk(), nil);
  EXPECT_EQ(walk(), nil);
  EXPECT_EQ(steps, 4);
}

TEST(GeneratedSequenceDeathTest, AStepThatOverflowsTraps) {
  const auto fibonacci = sequenceWithState(Tuple<Int, Int>(0, 1), [](Tuple<Int, Int>& state) {
    const auto [a, b] = state;
    state = {b, checkedAdd(a, b)};
    return a;
  });
  EXPECT_DEATH(
      {
        for (const Int n : fibonacci) {
          // Fibonacci numbers are not negative, so this exit is taken only if the sum wrapped
          // around instead of trapping. It keeps the loop from running on endlessly in that case.
          if (n < 0) break;
        }
      },
      "Fatal error: Arithmetic overflow");
}

TEST(ZipTest, PairsPositionByPositionUntilTheShorterSideEnds) {
  const Array<Text> letters = {"A"_t, "B"_t, "C"_t, "D"_t};
  const Array<Int> numbers = {4, 6, 7};
  EXPECT_EQ(plain(Array(zip(letters, numbers))), "[(\"A\", 4), (\"B\", 6), (\"C\", 7)]");
  EXPECT_EQ(plain(Array(zip(numbers, letters))), "[(4, \"A\"), (6, \"B\"), (7, \"C\")]");
  EXPECT_EQ(Array(zip(letters, Array<Int>{})).count(), 0);

  // With an endless sequence the other side decides: the walk ends at the first step where the
  // finite side has no element (the endless side has given its fifth one by then).
  int calls = 0;
  const auto naturals = sequenceFrom(Int{1}, [&](Int n) {
    ++calls;
    return n + 1;
  });
  EXPECT_EQ(plain(Array(zip(naturals, letters))),
            "[(1, \"A\"), (2, \"B\"), (3, \"C\"), (4, \"D\")]");
  // The number 1 needs no call; 2 to 5 need four, and 5 is dropped for want of a fifth letter.
  EXPECT_EQ(calls, 4);
}

TEST(EagerSequenceTest, FilterTestsEverythingBeforeMapStarts) {
  std::vector<std::string> events;
  const Array<Int> evens = filter(Range<Int>(0, 6), [&](Int n) {
    events.push_back("test " + std::to_string(n));
    return n % 2 == 0;
  });
  const Array<Text> texts = map(evens, [&](Int n) {
    events.push_back("map " + std::to_string(n));
    return interpolated(n);
  });
  EXPECT_EQ(events, (std::vector<std::string>{"test 0", "test 1", "test 2", "test 3", "test 4",
                                              "test 5", "map 0", "map 2", "map 4"}));
  EXPECT_EQ(plain(texts), "[\"0\", \"2\", \"4\"]");
  const Text word = "añb"_t;
  EXPECT_EQ(plain(map(word.characters(), [](const Character& c) { return Text(c) + "!"_t; })),
            "[\"a!\", \"ñ!\", \"b!\"]");
}

TEST(JoinedTest, PutsTheSeparatorOnlyBetweenLists) {
  struct Case {
    Array<Array<Int>> lists;
    Array<Int> expected;
  };
  // The number of separators is one less than the number of lists, even when lists are empty: {5},
  // {}, {6} has two gaps and so four zeros, and two empty lists still give one pair.
  for (const Case& c :
       {Case{{{1, 2}, {90, 70}, {4}}, {1, 2, 0, 0, 90, 70, 0, 0, 4}}, Case{{{1, 2}}, {1, 2}},
        Case{{}, {}}, Case{{{}, {}}, {0, 0}}, Case{{{5}, {}, {6}}, {5, 0, 0, 0, 0, 6}}}) {
    EXPECT_EQ(joined(c.lists, Array<Int>{0, 0}), c.expected) << plain(c.lists);
  }
  EXPECT_EQ(joined(Array<Array<Int>>{{1}, {2}}, Array<Int>{}), (Array<Int>{1, 2}));
}

TEST(LexicographicTest, TheFirstDifferenceOrAProperPrefixDecides) {
  using Texts = Array<Text>;
  struct Case {
    Texts a, b;
    bool expected;
  };
  // In the first row "A" before "X" decides, and the later "9" against "2" is not considered.
  // Equal lists do not precede each other, and the composed kana does not precede its decomposed
  // spelling.
  for (const Case& c :
       {Case{{"Dr"_t, "A"_t, "9"_t}, {"Dr"_t, "X"_t, "2"_t}, true},
        Case{{"Dr"_t, "X"_t, "9"_t}, {"Dr"_t, "X"_t, "2"_t}, false},
        Case{{"Dr"_t}, {"Dr"_t, "X"_t}, true}, Case{{"Dr"_t, "X"_t}, {"Dr"_t}, false},
        Case{{"Dr"_t, "X"_t}, {"Dr"_t, "X"_t}, false}, Case{{}, {}, false}, Case{{}, {"a"_t}, true},
        Case{{"B"_t}, {"a"_t}, true}, Case{{"\u30AF"_t}, {"\u30AF\u3099"_t}, true},
        Case{{"\u30B0"_t}, {"\u30AF\u3099"_t}, false}}) {
    EXPECT_EQ(lexicographicallyPrecedes(c.a, c.b), c.expected) << plain(c.a) << " < " << plain(c.b);
  }
}

}  // namespace

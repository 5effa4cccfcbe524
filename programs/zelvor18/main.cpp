// Zelvor18: sequences. An enumeration made from a boolean literal, splitting, joining and
// comparing, lazy against eager pipelines, printing into a text, formatted output through the C
// library, generated sequences, pairs, and objects kept in a buffer that is never freed.

#include "programs/zelvor18/Sequences.h"

using namespace zelvor18;

int main() {
  // A Status made from a boolean literal.
  {
    const Status status(true);
    printItems(status.rawValue());
  }

  // The UTF-16 units of a text split at every unit below U+0040, empty runs dropped.
  {
    const Text text = "You & Me"_t;
    const auto runs = text.utf16().split([](char16_t unit) { return unit < 64; });
    printItems(map(runs, [](const std::u16string& run) { return forced(Text::fromUTF16(run)); }));
  }

  // Joining texts, and lists with a list between them.
  {
    printItems(joined(Array<Text>{"Fort"_t, "is"_t, "931"_t}, "-"_t));
    const Array<Array<Int>> lists = {{1, 2}, {90, 70}, {4}};
    printItems(joined(lists, Array<Int>{0, 0}));
  }

  // Lists of texts compared lexicographically.
  {
    printItems(lexicographicallyPrecedes(Array<Text>{"Dr"_t, "A"_t, "9"_t},
                                         Array<Text>{"Dr"_t, "X"_t, "2"_t}));
    printItems(lexicographicallyPrecedes(Array<Text>{"Dr"_t, "X"_t, "9"_t},
                                         Array<Text>{"Dr"_t, "X"_t, "2"_t}));
  }

  // The test of the two pipelines below: it prints each number it tests.
  const auto isEven = [](Int n) {
    printItems(n, terminator(" "));
    return n % 2 == 0;
  };

  // Lazily: each number is tested, and mapped when it passes, as the walk reaches it.
  {
    const auto bracketed = [](Int n) { return interpolated("[", n, "]"); };
    const auto pipeline = lazy(Range<Int>(0, 8)).filter(isEven).map(bracketed);
    for (const Text& item : pipeline) printItems(item, terminator(" "));
    printItems(""_t);
  }

  // Eagerly: every number is tested before the first one is mapped.
  {
    const auto bracketed = [](Int n) { return interpolated("[", n, "]"); };
    const Array<Text> items = map(filter(Range<Int>(0, 8), isEven), bracketed);
    for (const Text& item : items) printItems(item, terminator(" "));
    printItems(""_t);
  }

  // Printing into a text, which is printed afterwards.
  {
    Text numbers;
    for (const Int i : Range<Int>(0, 8)) printItems(i, terminator(", "), appendingTo(numbers));
    printItems(numbers);
  }

  // Formatted output through the C library.
  { myprintf("%04d, %.3lf, %c\n"_t, 12, 3.1415926, 65); }

  // A list literal.
  { printItems(Array<Int>{1, 2, 3}); }

  // Lists concatenated, and a range followed by a list.
  {
    const Array<Int> a = {0, 1};
    printItems(a + Array<Int>{5, 6} + a);
    printItems(Array<Int>(Range<Int>(7, 10)) + a);
  }

  // A table, its keys and its values, all in the table's one order.
  {
    const Dictionary<Text, Int> scores = {{"国語"_t, 73}, {"算数"_t, 81}};
    printItems(scores);
    printItems(Array(scores.keys()));
    printItems(Array(scores.values()));
  }

  // A sequence from a first element and a next-function, ended by the walk.
  {
    Int counter = 0;
    for (const double savings : sequenceFrom(100000.0, [](double last) { return last * 1.02; })) {
      printItems(counter, savings);
      counter = checkedAdd(counter, 1);
      if (counter == 8) break;
    }
  }

  // A sequence from a state and a step, ended by the walk.
  {
    const auto fibonacci = sequenceWithState(Tuple<Int, Int>(0, 1), [](Tuple<Int, Int>& state) {
      const auto [a, b] = state;
      state = {b, checkedAdd(a, b)};
      return a;
    });
    Int count = 0;
    for (const Int n : fibonacci) {
      printItems(n, terminator(", "));
      count = checkedAdd(count, 1);
      if (count == 35) break;
    }
    printItems();
  }

  // Pairs position by position, as far as the shorter list goes.
  {
    for (const auto& pair : zip(Array<Text>{"A"_t, "B"_t, "C"_t, "D"_t}, Array<Int>{4, 6, 7})) {
      printItems(pair);
    }
  }

  // Vamps in a list and in a buffer of four references that the program never frees.
  {
    const Array<Ref<Vamp>> vamps = {make<Vamp>(0), make<Vamp>(1), make<Vamp>(2), make<Vamp>(3)};
    Array<Ref<Vamp>> buffer = Array<Ref<Vamp>>::repeating(make<Vamp>(9), 4);
    buffer[0] = make<Vamp>(20);
    buffer[1] = vamps[2];
    // Never freed: what the buffer holds stays alive to the end of the run.
    for (const Ref<Vamp>& held : buffer) keepToEndOfRun(held);
  }
  return 0;
}

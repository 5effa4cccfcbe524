// Zelvor04: optional values. Texts converted to integers that may be absent, forced, tested and
// bound; early exit from a loop; chains of defaults; implicitly unwrapped values; a generic
// record holding an optional; optional parameters and results; a time that may fail to form.

#include <utility>

#include "programs/zelvor04/Functions.h"

using namespace zelvor04;

// A generic record (C++ declares templates outside functions only).
template <class T>
struct Pool {
  T value;
  explicit Pool(T initial) : value(std::move(initial)) {}
  VALUE_TEXT_RECORD(Pool, value)
};

int main() {
  // Forcing a conversion.
  printItems(checkedSubtract(forced(integerFromText("2020"_t)), 2017));

  // Changing a value in place through a forced unwrap.
  {
    Optional<Int> year = integerFromText("2020"_t);
    forced(year) = checkedSubtract(forced(year), 2017);
    printItems(forced(year));
  }

  // Testing for presence, and comparing with plain values.
  {
    const Optional<Int> nagano = integerFromText("1998"_t);
    if (nagano != nil) printItems(interpolated("Nagano: ", forced(nagano)));
    if (nagano == 2020) {
      printItems(2020);
    } else if (nagano == 1998) {
      printItems(forced(nagano));
    }
  }

  // Binding to a constant.
  if (const Optional<Int> year = integerFromText("2020"_t)) {
    printItems(interpolated("あと", checkedSubtract(*year, 2017), "年"));
  } else {
    printItems("エラー"_t);
  }

  // Binding to a variable, a copy that may change.
  if (Optional<Int> year = integerFromText("2020"_t)) {
    *year = checkedSubtract(*year, 2017);
    printItems(interpolated("あと", *year, "年"));
  } else {
    printItems("エラー"_t);
  }

  // Two bindings in one condition, taken left to right.
  if (Optional<Int> start, end;
      (start = integerFromText("1972"_t)) && (end = integerFromText("1998"_t))) {
    printItems(interpolated(checkedSubtract(*end, *start), " years."));
  }

  // The second binding a variable.
  if (Optional<Int> start, end;
      (start = integerFromText("1972"_t)) && (end = integerFromText("1998"_t))) {
    *end = checkedSubtract(*end, *start);
    printItems(interpolated(*end, " years."));
  }

  // One absent binding makes the whole condition false.
  if (Optional<Int> start, end;
      (start = integerFromText("2020"_t)) && (end = integerFromText("Hmm"_t))) {
    printItems(interpolated(checkedSubtract(*end, *start), " years."));
  } else {
    printItems("エラー"_t);
  }

  // A binding with a further condition.
  {
    const Int base = 1998;
    if (const Optional<Int> year = integerFromText("2020"_t); year && *year > base) {
      printItems(interpolated(checkedSubtract(*year, base)));
    }
  }

  // Early exit from a loop at the first text that is not a number.
  for (const Text& text : Array<Text>{"01"_t, "2"_t, "4"_t, "05"_t, "8"_t, "q"_t, "X"_t}) {
    const Optional<Int> number = integerFromText(text);
    if (number == nil) {
      printItems(text + " でエラー"_t);
      break;
    }
    printItems(*number, terminator(" "));
  }

  // Full-width digits are not digits.
  {
    const Text fullWidth = "００７"_t;
    Int number = 0;
    if (integerFromText(fullWidth) != nil) number = forced(integerFromText(fullWidth));
    printItems(number);
    printItems(orElse(integerFromText(fullWidth), 0));
  }

  // A chain of defaults, each tried only when everything before it was absent.
  {
    const Optional<Int> a = integerFromText("   555  "_t);
    const Optional<Int> b = integerFromText("03 Sachiel"_t);
    const Optional<Int> c = integerFromText("000100"_t);
    printItems(orElse(a, [&] { return orElse(b, [&] { return orElse(c, 0); }); }));
  }

  // Implicitly unwrapped values: forced in arithmetic, not when printed whole.
  {
    const ImplicitlyUnwrapped<Int> year = integerFromText("2020"_t);
    printItems(interpolated("あと", checkedSubtract<Int>(year, 2017), "年"));
    const ImplicitlyUnwrapped<Int> later = integerFromText("2062"_t);
    printItems(later);
  }

  // The average of the values that are present.
  {
    const Array<Optional<Int>> scores = {10, 5, nil, 7, 3, nil, 0, 10, 1, 8};
    Int sum = 0, count = 0;
    for (const Optional<Int>& score : scores) {
      if (score == nil) continue;
      sum = checkedAdd(sum, *score);
      count = checkedAdd(count, 1);
    }
    printItems(interpolated("平均=", static_cast<double>(sum) / static_cast<double>(count)));
  }

  // A generic record of a plain and of an optional value.
  {
    const Pool<Int> pool(100);
    printItems(pool.value);
    const Pool<Optional<Int>> optionalPool(200);
    printItems(forced(optionalPool.value));
  }

  // An optional parameter.
  {
    printItems(nickname("シンデレラ"_t, 35));
    printItems(nickname(nil, 20));
    Optional<Text> name = "海賊王"_t;
    printItems(nickname(name, 25));
    name = nil;
    printItems(nickname(name, 25));
  }

  // An implicitly unwrapped result; the empty text's is absent and goes unused.
  printItems(forced(quote("睡眠の重要性"_t)));
  quote(""_t);

  // An implicitly unwrapped parameter.
  {
    printDash("中諏訪駅探方"_t);
    const ImplicitlyUnwrapped<Text> hero = "七人目の勇者"_t;
    printDash(hero);
  }

  // Implicitly unwrapped values as in-out arguments.
  {
    Int a = 8;
    ImplicitlyUnwrapped<Int> p = 99, t = 1000;
    std::swap<Int>(a, p);
    printItems(interpolated("a=", a, ", p=", p));
    std::swap<Int>(a, t);
    printItems(interpolated("a=", a, ", t=", t));
  }

  // A time that may fail to form.
  if (const Optional<Time> time = Time::make(22, 40)) printItems(interpolated(*time));
  printItems(forced(Time::make(10, 40, /*pm=*/true)));
  return 0;
}

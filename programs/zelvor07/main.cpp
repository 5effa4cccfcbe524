// Zelvor07: operators that a program declares for itself (infix, postfix and assigning ones,
// and operands evaluated only when needed), a pattern operator for Suit, and times that compare.

#include "programs/zelvor07/Operators.h"

using namespace zelvor07;

int main() {
  // A number table: each number right-aligned in cells of width 2, 4 and 6.
  for (const Int width : {2, 4, 6}) {
    for (const Int n : {8, 9, 10, 11, 12}) printItems(rightAligned(n, width), terminator(""));
    printItems(""_t);
  }

  // Postfix per cent: 15% off, then 8% tax.
  const double price = 19800.0;
  printItems(price * percent(85) * percent(108));

  // The assigning operator keeps the greater value: neither a smaller nor an equal one replaces it.
  double a = 3.0;
  assignIfGreater(a, 2.0);
  printItems(a);
  a = 2.0;
  assignIfGreater(a, 2.0);
  printItems(a);

  // The pattern operator used directly.
  printItems(matches(Suit::spade, "spade"_t));
  printItems(matches(Suit::heart, "H"_t));
  printItems(matches(Suit::heart, "diamond"_t));
  printItems(matches(Suit::diamond, "dia"_t));

  // Suits as patterns in conditionals, written out and held in a variable.
  const Text c = "dia"_t;
  const Suit d = Suit::diamond;
  if (matches(Suit::diamond, c)) printItems(c);
  if (matches(d, c)) printItems(c);

  // Deferred against eager arguments: skip evaluates its argument only when it needs it, while
  // skipX's argument is evaluated before the call.
  skip(false, [] { return highCost(100); });
  skip(true, [] { return highCost(1); });  // highCost is never called
  skipX(true, highCost(2));
  skipX(false, highCost(200));

  // NOR with a deferred right operand: a true left operand decides alone.
  printItems(nor(odd(0), [] { return odd(2); }));
  printItems(nor(odd(4), [] { return odd(5); }));
  printItems(nor(odd(7), [] { return odd(8); }));
  printItems(nor(odd(9), [] { return odd(10); }));

  // Rounding toward zero to a multiple.
  printItems(truncatedToMultiple(873199, 100));
  printItems(truncatedToMultiple(7221, 1));

  // Times compared, sorted, and tested against a half-open range.
  const Time t1{.hour = 9, .min = 0};
  const Time t2{.hour = 18, .min = 30};
  const Time t3{.hour = 12, .min = 15};
  printItems(t1 < t2);
  printItems(t3 < t1);
  printItems(Array<Time>{t1, t2, t3}.sorted());
  printItems(Range<Time>(t1, t2).contains(t3));
  return 0;
}

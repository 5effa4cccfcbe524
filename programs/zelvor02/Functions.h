#pragma once

// The functions of Zelvor02: argument labels, a parameter without a label, in-out parameters,
// overloads told apart by their types or by their labels, and results.

#include <utility>

#include "platform/Formatting.h"
#include "valuetext/ValueText.h"

namespace zelvor02 {

using namespace valuetext;

inline float fontSize = 0;

inline void buyProduct(Int product, Int price, Int quantity) {
  printItems(interpolated("Product: ", product, ", amount = ", checkedMultiply(price, quantity)));
}

// The second parameter has no label: setGray(level: 255, 1.0).
inline void setGray(Int level, float alpha) {
  printItems(interpolated("Gray=", level, ", Alpha=", alpha));
}

// One row per week of seven four-character cells, `first` empty cells before day 1.
inline void printMonth(Int first, Int days) {
  Int day = checkedSubtract(Int{1}, first);
  if (days < day) return;
  for (;;) {
    Text row;
    for (Int cell = 0; cell < 7 && day <= days; ++cell) {
      row += day < 1 ? "    "_t : "  "_t + platform::formatted("%2d", day);
      day = checkedAdd(day, 1);
    }
    printItems(row);
    if (day > days) return;
  }
}

inline void mySwap(Int& a, Int& b) { std::swap(a, b); }

inline void mySwap(Int& a, Int& b, Int& c) {
  const Int oldA = a;
  a = b;
  b = c;
  c = oldA;
}

inline void mySwap(Text& a, Text& b) { std::swap(a, b); }

// mySwap(little:great:): afterwards little <= great.
struct LittleGreat {
  Int& little;
  Int& great;
};
inline void mySwap(LittleGreat values) {
  if (values.great < values.little) std::swap(values.little, values.great);
}

inline void setFont(const Text& name, float size, bool bold) {
  printItems(interpolated(name, " ", size, bold ? " [B]"_t : ""_t));
}
inline void setFont2(const Text& name, float size, bool bold) { setFont(name, size, bold); }
inline void setFont3(const Text& name, float size, bool bold) { setFont(name, size, bold); }

inline bool sayHello(const Text& name) {
  if (name == ""_t) return false;
  printItems(interpolated("Hello, ", name, "!"));
  return true;
}

}  // namespace zelvor02

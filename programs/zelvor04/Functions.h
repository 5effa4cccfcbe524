#pragma once

// The types and functions of Zelvor04: a time of day that may fail to form, and functions whose
// parameters and results may be absent.

#include "platform/Formatting.h"
#include "text/IntegerFromText.h"
#include "valuetext/ValueText.h"

namespace zelvor04 {

using namespace valuetext;

// A time of day on the 24-hour clock, printed on the 12-hour clock of Japanese timetables.
struct Time {
  Int hour = 0;  // 0...23
  Int min = 0;   // 0...59

  // Absent unless the hour lies in 0...23 (0...11 in the afternoon) and the minute in 0...59.
  static Optional<Time> make(Int hour, Int minute, bool pm = false) {
    if (hour < 0 || hour > (pm ? 11 : 23) || minute < 0 || minute > 59) return nil;
    return Time{.hour = pm ? checkedAdd(hour, 12) : hour, .min = minute};
  }

  // "午後 1:00"; noon itself is 午前12:00.
  Text description() const {
    const bool afternoon = hour > 12;
    return interpolated(afternoon ? "午後"_t : "午前"_t,
                        platform::formatted("%2d", afternoon ? hour - 12 : hour), ":",
                        platform::formatted("%02d", min));
  }
};

inline Text nickname(const Optional<Text>& name, Int age) {
  return interpolated("浪速の", orElse(name, "名無し"_t), "（", age, "歳）");
}

inline ImplicitlyUnwrapped<Text> quote(const Text& text) {
  if (text == ""_t) return nil;
  return interpolated("「", text, "」");
}

// Forces the text: an absent one stops the program.
inline void printDash(const ImplicitlyUnwrapped<Text>& text) {
  printItems(interpolated("—", text));
}

}  // namespace zelvor04

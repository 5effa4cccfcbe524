#pragma once

// The types and extensions of Zelvor11. A member added to a type the program does not own (the
// text type, the platform's rectangle) is a function beside it; a member that a protocol's
// extension adds to every adopter is a member of the protocol's class; a member that a
// constrained extension adds is a function template constrained the same way.

#include <cmath>
#include <concepts>
#include <initializer_list>

#include "platform/Geometry.h"
#include "valuetext/ValueText.h"

namespace zelvor11 {

using namespace valuetext;
using platform::CGFloat;
using platform::CGPoint;
using platform::CGRect;

// --- Text length and rectangle corners ----------------------------------------------------------

// The number of characters, not of scalars or UTF-16 units.
inline Int length(const Text& text) { return text.characters().count(); }

// The rectangle whose opposite corners are the two points, in either order: on each axis the
// smaller coordinate and the distance to the other.
inline CGRect rectWithPoints(const CGPoint& p, const CGPoint& q) {
  const auto span = [](CGFloat a, CGFloat b) {
    return b > a ? std::pair{a, b - a} : std::pair{b, a - b};
  };
  const auto [x, width] = span(p.x, q.x);
  const auto [y, height] = span(p.y, q.y);
  return {{x, y}, {width, height}};
}

// Which way a rectangle's corners run, for every rectangle at once: false (at start) from the
// origin along the width first, true along the height first.
inline bool reverse = false;

// Corner 0 is the origin, 2 the opposite corner, 1 and 3 the other two in the order that
// reverse says; any other index gives the origin.
inline CGPoint corner(const CGRect& rect, Int index) {
  const Int alongWidth = reverse ? 3 : 1;
  const Int alongHeight = reverse ? 1 : 3;
  CGPoint point = rect.origin;
  if (index == alongWidth || index == 2) point.x += CGRectGetWidth(rect);
  if (index == alongHeight || index == 2) point.y += CGRectGetHeight(rect);
  return point;
}

// --- Ounce and Name -----------------------------------------------------------------------------

// A volume kept in millilitres and given in US fluid ounces: a bare real is that many ounces.
struct Ounce {
  static constexpr double ounceUS = 29.5735;  // millilitres a US fluid ounce

  Ounce(double ounces) { setOunce(ounces); }  // implicit: `Ounce bottle = 10.0;`

  double ounce() const { return mL / ounceUS; }
  void setOunce(double ounces) { mL = ounces * ounceUS; }

  VALUE_TEXT_RECORD(Ounce, mL)
  double mL = 0.0;
};

// A name by its written form, or with its reading too. Two names are equal when their written
// forms are, and, when both carry one, their readings too. A missing reading matches any, so the
// equality is not transitive (word("茅場") equals two names with different readings): never use
// a Name as a hash key.
struct Name : Enumeration<Name, Case<"word", Text>, Case<"withRuby", Text, Text>> {
  VALUE_TEXT_NAME(Name)

  const Text& written() const {
    if (const auto* word = ifCase<"word">()) return word->get<0>();
    return ifCase<"withRuby">()->get<0>();
  }

  friend bool operator==(const Name& l, const Name& r) {
    const auto* lRuby = l.ifCase<"withRuby">();
    const auto* rRuby = r.ifCase<"withRuby">();
    if (lRuby != nullptr && rRuby != nullptr) return *lRuby == *rRuby;
    return l.written() == r.written();
  }
};

// --- Dates and weekdays -------------------------------------------------------------------------

// Zeller's congruence: the weekday of a date, 0 for Sunday to 6 for Saturday. January and
// February count as months 13 and 14 of the year before; divisions truncate, and every step traps
// on overflow.
inline Int Zeller(Int y, Int m, Int d) {
  if (m < 3) {
    m = checkedAdd(m, 12);
    y = checkedSubtract(y, 1);
  }
  Int sum = checkedAdd(y, checkedDivide(y, 4));
  sum = checkedSubtract(sum, checkedDivide(y, 100));
  sum = checkedAdd(sum, checkedDivide(y, 400));
  sum = checkedAdd(sum, checkedDivide(checkedAdd(checkedMultiply(m, 13), 8), 5));
  sum = checkedAdd(sum, d);
  return checkedRemainder(sum, 7);
}

// "1992. 7. 25".
inline Text dateText(Int year, Int month, Int day) {
  return interpolated(year, ". ", month, ". ", day);
}

// A date whose year, month and day can be read; its extension gives every adopter a weekday.
class Dateable {
 public:
  VALUE_TEXT_NAME(Dateable)
  virtual ~Dateable() = default;

  virtual Int year() const = 0;
  virtual Int month() const = 0;
  virtual Int day() const = 0;

  Int dayOfWeek() const { return Zeller(year(), month(), day()); }

 protected:
  Dateable() = default;
  Dateable(const Dateable&) = default;
  Dateable& operator=(const Dateable&) = default;
};

// Dateable with a leap-year test, which its extension gives to every adopter that has none of its
// own, and a weekday from the extension's own congruence.
class Dateable2 {
 public:
  VALUE_TEXT_NAME(Dateable2)
  virtual ~Dateable2() = default;

  virtual Int year() const = 0;
  virtual Int month() const = 0;
  virtual Int day() const = 0;
  // The Gregorian rule.
  virtual bool isLeap() const {
    const Int y = year();
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
  }

  Int dayOfWeek() const { return Zeller(year(), month(), day()); }

 protected:
  Dateable2() = default;
  Dateable2(const Dateable2&) = default;
  Dateable2& operator=(const Dateable2&) = default;

 private:
  // The extension's own congruence, the same as the program's.
  static Int Zeller(Int y, Int m, Int d) { return zelvor11::Zeller(y, m, d); }
};

// A record of three numbers, printed in the record form.
class SimpleDate : public Dateable {
 public:
  VALUE_TEXT_RECORD(SimpleDate, year_, month_, day_)
  SimpleDate(Int initialYear, Int initialMonth, Int initialDay)
      : year_(initialYear), month_(initialMonth), day_(initialDay) {}

  Int year() const override { return year_; }
  Int month() const override { return month_; }
  Int day() const override { return day_; }

 private:
  Int year_;
  Int month_;
  Int day_;
};

// A record with its own text; it takes the protocol's leap-year test.
class SimpleDate2 : public Dateable2 {
 public:
  VALUE_TEXT_NAME(SimpleDate2)
  SimpleDate2(Int initialYear, Int initialMonth, Int initialDay)
      : year_(initialYear), month_(initialMonth), day_(initialDay) {}

  Int year() const override { return year_; }
  Int month() const override { return month_; }
  Int day() const override { return day_; }
  Text description() const { return dateText(year_, month_, day_); }

 private:
  Int year_;
  Int month_;
  Int day_;
};

// A date kept as a (year, month, day) tuple. It has a leap-year flag of its own, false whatever
// the year, in place of the protocol's test.
class Date2 : public Object, public Dateable2 {
 public:
  VALUE_TEXT_CLASS(Date2)
  Date2(Int initialYear, Int initialMonth, Int initialDay)
      : tm(initialYear, initialMonth, initialDay) {}

  Int year() const override { return tm.get<0>(); }
  Int month() const override { return tm.get<1>(); }
  Int day() const override { return tm.get<2>(); }
  bool isLeap() const override { return isLeap_; }
  virtual Text description() const { return dateText(tm.get<0>(), tm.get<1>(), tm.get<2>()); }

  Tuple<Int, Int, Int> tm;

 private:
  const bool isLeap_ = false;
};

// --- Vectors and constrained extensions ---------------------------------------------------------

// Two components x and y of the vector's Element type, read and written.
template <class V>
concept SimpleVector = requires(V vector, typename V::Element element) {
  requires std::same_as<decltype(V::x), typename V::Element>;
  requires std::same_as<decltype(V::y), typename V::Element>;
  vector.x = element;
  vector.y = element;
};

// Real components: the vector's length, in the components' own precision.
template <SimpleVector V>
requires std::floating_point<typename V::Element>
typename V::Element abs(const V& vector) {
  return std::sqrt(vector.x * vector.x + vector.y * vector.y);
}

// Real components: "(x, y)".
template <SimpleVector V>
requires std::floating_point<typename V::Element> Text toString(const V& vector) {
  return interpolated("(", vector.x, ", ", vector.y, ")");
}

// Text components: the two texts run together.
template <SimpleVector V>
requires std::same_as<typename V::Element, Text> Text toString(const V& vector) {
  return vector.x + vector.y;
}

// --- Days in sets and room options --------------------------------------------------------------

// A day of the year, an element of sets by its own hash value and equality.
struct MonthAndDay {
  VALUE_TEXT_NAME(MonthAndDay)
  MonthAndDay(Int initialMonth, Int initialDay) : month(initialMonth), day(initialDay) {}

  // Traps on overflow. Different days may share one (1/32 and 2/0); equality tells them apart.
  Int hashValue() const { return checkedAdd(checkedMultiply(month, 32), day); }
  friend bool operator==(const MonthAndDay&, const MonthAndDay&) = default;
  Text description() const { return interpolated("(", month, ", ", day, ")"); }

  Int month;
  Int day;
};

// A set of room features, one bit each. `all` is a bit of its own, not the other three together.
class RoomOption {
 public:
  VALUE_TEXT_RECORD(RoomOption, rawValue_)
  constexpr explicit RoomOption(Int rawValue) : rawValue_(rawValue) {}
  // The options listed, together.
  constexpr RoomOption(std::initializer_list<RoomOption> options) {
    for (const RoomOption option : options) rawValue_ |= option.rawValue_;
  }

  static const RoomOption none, internet, breakfast, fullbath, all;

  constexpr Int rawValue() const { return rawValue_; }
  constexpr bool isEmpty() const { return rawValue_ == 0; }
  // Whether every bit of the other is set here.
  constexpr bool contains(RoomOption other) const {
    return (rawValue_ & other.rawValue_) == other.rawValue_;
  }
  // Sets the member's bits; says whether it was not yet wholly here, and gives the member.
  Tuple<Labeled<"inserted", bool>, Labeled<"memberAfterInsert", RoomOption>> insert(
      RoomOption member) {
    const bool inserted = !contains(member);
    rawValue_ |= member.rawValue_;
    return {inserted, member};
  }

  constexpr RoomOption unionWith(RoomOption other) const {
    return RoomOption(rawValue_ | other.rawValue_);
  }
  constexpr RoomOption intersection(RoomOption other) const {
    return RoomOption(rawValue_ & other.rawValue_);
  }
  constexpr RoomOption symmetricDifference(RoomOption other) const {
    return RoomOption(rawValue_ ^ other.rawValue_);
  }
  constexpr RoomOption subtracting(RoomOption other) const {
    return RoomOption(rawValue_ & ~other.rawValue_);
  }
  constexpr bool isSubset(RoomOption of) const { return of.contains(*this); }
  constexpr bool isSuperset(RoomOption of) const { return contains(of); }

  friend constexpr bool operator==(RoomOption, RoomOption) = default;

 private:
  Int rawValue_ = 0;
};

inline constexpr RoomOption RoomOption::none = RoomOption(0);
inline constexpr RoomOption RoomOption::internet = RoomOption(1);
inline constexpr RoomOption RoomOption::breakfast = RoomOption(2);
inline constexpr RoomOption RoomOption::fullbath = RoomOption(4);
inline constexpr RoomOption RoomOption::all = RoomOption(8);

}  // namespace zelvor11

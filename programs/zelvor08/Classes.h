#pragma once

// The classes of Zelvor08, in the order of the blocks that use them. Same-named classes of
// different blocks are different classes, so each block's classes live in a namespace of their
// own; a class that the course declares twice alike is one template, a class per declaration
// (Time<1> and Time<2>). Class-level members that a subclass overrides, and that the object's
// own text reads, are virtual functions.

#include <sys/stat.h>

#include <string_view>

#include "platform/Formatting.h"
#include "valuetext/ValueText.h"

namespace zelvor08 {

using namespace valuetext;

// --- Clocks -------------------------------------------------------------------------------------

// Moves a clock on by a signed number of minutes. A sum below 60 is kept as it is, even below 0
// (10:05 back by 10 is 10:-5); otherwise its whole hours go to the hour, modulo 24.
inline void advanceClock(Int& hour, Int& min, Int minutes) {
  const Int sum = checkedAdd(min, minutes);
  if (sum < 60) {
    min = sum;
    return;
  }
  min = checkedRemainder(sum, 60);
  hour = checkedRemainder(checkedAdd(hour, checkedDivide(sum, 60)), 24);
}

// "13:10": the hour with "%2d", the minute with the given format ("%02d" or "%2d").
inline Text clockText(Int hour, Int min, std::string_view minuteFormat) {
  return platform::formatted("%2d", hour) + ":"_t + platform::formatted(minuteFormat, min);
}

inline Text meridiem(bool pm) { return pm ? "PM"_t : "AM"_t; }

// " 1:20 PM".
inline Text clock12Text(Int hour, Int min, bool pm, std::string_view minuteFormat) {
  return clockText(hour, min, minuteFormat) + " "_t + meridiem(pm);
}

// A clock moved on by one minute, and a 12-hour clock held in a list of clocks.
namespace clocks {

// The first two blocks declare the same clock, each its own class: Time<1> and Time<2>.
template <int Declaration>
class Time : public Object {
 public:
  VALUE_TEXT_CLASS(Time)
  Time(Int initialHour, Int initialMin) : hour(initialHour), min(initialMin) {}

  Text toString() const { return clockText(hour, min, "%02d"); }
  void inc() { advance(1); }
  void advance(Int minutes) { advanceClock(hour, min, minutes); }

  Int hour;
  Int min;
};

class Time12 : public Time<2> {
 public:
  VALUE_TEXT_CLASS(Time12)
  Time12(Int initialHour, Int initialMin, bool initialPM)
      : Time(initialHour, initialMin), pm(initialPM) {}

  Text description() const { return clock12Text(hour, min, pm, "%02d"); }

  bool pm;
};

}  // namespace clocks

// --- Class-level members ------------------------------------------------------------------------

namespace classMembers {

// A counter shared by a class and its subclass, and a class-level level and message. The course
// declares these two classes twice, each time with a counter of their own: A<1> and B<1>, A<2>
// and B<2>.
namespace counters {

// "3: A, Level=2, 1000pt, Boo".
inline Text counterText(Int total, Int level, const Text& message) {
  return interpolated(total, ": A, Level=", level, ", ", Int{1000}, "pt, ", message);
}

template <int Declaration>
class A : public Object {
 public:
  VALUE_TEXT_CLASS(A)
  inline static Int total = 0;  // every initializer of A and of B adds one

  A() { total = checkedAdd(total, 1); }

  virtual Int level() const { return 1; }
  virtual Text say() const { return "Ah."_t; }
  // Read when printed, so it shows the counter as it is then.
  Text description() const { return counterText(total, level(), say()); }
};

template <int Declaration>
class B;

// Counts itself twice and declares its own text, which reads the same as A's.
template <>
class B<1> : public A<1> {
 public:
  VALUE_TEXT_CLASS(B)
  B() { total = checkedAdd(total, 1); }
  Text description() const { return counterText(total, level(), say()); }
};

// Counts itself twice and overrides the class-level level and message.
template <>
class B<2> : public A<2> {
 public:
  VALUE_TEXT_CLASS(B)
  B() { total = checkedAdd(total, 1); }
  Int level() const override { return 2; }
  Text say() const override { return "Boo"_t; }
};

}  // namespace counters

// Each class prints its own letter: instance methods...
namespace instanceMethods {
class A : public Object {
 public:
  VALUE_TEXT_CLASS(A)
  void show() const { printItems(who()); }
  virtual Text who() const { return "A"_t; }
};
class B : public A {
 public:
  VALUE_TEXT_CLASS(B)
  Text who() const override { return "B"_t; }
};
}  // namespace instanceMethods

// ... class methods, asked of the class ...
namespace classMethods {
struct A {
  static void show() { printItems(who()); }
  static Text who() { return "A"_t; }
};
struct B : A {
  static void show() { printItems(who()); }
  static Text who() { return "B"_t; }
};
}  // namespace classMethods

// ... and class methods reached through an object, which asks its own class.
namespace classMethodsThroughObject {
class A : public Object {
 public:
  VALUE_TEXT_CLASS(A)
  static void show() { printItems(who()); }
  static Text who() { return "A"_t; }
  virtual void myclass() const { show(); }
};
class B : public A {
 public:
  VALUE_TEXT_CLASS(B)
  static void show() { printItems(who()); }
  static Text who() { return "B"_t; }
  void myclass() const override { show(); }
};
}  // namespace classMethodsThroughObject

}  // namespace classMembers

// --- A calendar date ----------------------------------------------------------------------------

namespace calendar {

// 0 for Sunday to 6 for Saturday. January and February count as months 13 and 14 of the year
// before; every step traps on overflow.
inline Int dayOfWeek(Int year, Int month, Int day) {
  if (month <= 2) {
    month = checkedAdd(month, 12);
    year = checkedSubtract(year, 1);
  }
  Int sum = checkedAdd(year, checkedDivide(year, 4));
  sum = checkedSubtract(sum, checkedDivide(year, 100));
  sum = checkedAdd(sum, checkedDivide(year, 400));
  sum = checkedAdd(sum, checkedDivide(checkedAdd(checkedMultiply(month, 13), 8), 5));
  sum = checkedAdd(sum, day);
  return checkedRemainder(sum, 7);
}

class DayOfMonth : public Object {
 public:
  VALUE_TEXT_CLASS(DayOfMonth)
  DayOfMonth(Int initialMonth, Int initialDay) : month(initialMonth), day_(initialDay) {}

  // The number modulo 100 in two characters: 7 gives "07", 2010 "10", -3 "0-3".
  static Text twoDigits(Int n) {
    n = checkedRemainder(n, 100);
    return n > 9 ? plainText(n) : interpolated("0", n);
  }

  Int day() const { return day_; }
  virtual void setDay(Int newDay) { day_ = newDay; }

  virtual Text description() const { return twoDigits(month) + "/"_t + twoDigits(day_); }

  Int month;

 private:
  Int day_;
};

class DateInfo : public DayOfMonth {
 public:
  VALUE_TEXT_CLASS(DateInfo)
  DateInfo(Int initialYear, Int initialMonth, Int initialDay)
      : DayOfMonth(initialMonth, initialDay),
        year(initialYear),
        dow(dayOfWeek(initialYear, initialMonth, initialDay)) {}

  Int year;
  Int dow;  // 0 for Sunday
};

// The label of the year when it comes last: CalendarDate(7, 30, Year{2010}).
struct Year {
  Int value;
};

// A date that keeps its weekday's name up to date whenever its day is written.
class CalendarDate : public DateInfo {
 public:
  VALUE_TEXT_CLASS(CalendarDate)
  CalendarDate(Int initialYear, Int initialMonth, Int initialDay)
      : DateInfo(initialYear, initialMonth, initialDay), dweek(namesOfDays()[dow]) {}
  CalendarDate(Int initialMonth, Int initialDay, Year initialYear)
      : CalendarDate(initialYear.value, initialMonth, initialDay) {}

  // Class-level, made at its first use.
  static const Array<Text>& namesOfDays() {
    static const Array<Text> names{"Sun"_t, "Mon"_t, "Tue"_t, "Wed"_t, "Thu"_t, "Fri"_t, "Sat"_t};
    return names;
  }

  // Observes every write of the day, also one that stores the same value; the initializer
  // writes none.
  void setDay(Int newDay) override {
    DateInfo::setDay(newDay);
    dow = dayOfWeek(year, month, day());
    dweek = namesOfDays()[dow];
  }

  Text description() const override {
    return interpolated(year, "/", twoDigits(month), "/", twoDigits(day()), " (", dweek, ")");
  }

  Text dweek;
};

}  // namespace calendar

// --- Cards --------------------------------------------------------------------------------------

// The course declares these three classes twice, alike, each time classes of their own:
// ICCard<1>, Icocai<1>, Suiica<1> and ICCard<2>, Icocai<2>, Suiica<2>.
namespace cards {

template <int Declaration>
class ICCard : public Object {
 public:
  VALUE_TEXT_CLASS(ICCard)
  explicit ICCard(Int charge) : money(charge) {}

  Int money;
};

template <int Declaration>
class Icocai : public ICCard<Declaration> {
 public:
  VALUE_TEXT_CLASS(Icocai)
  inline static Int serial = 0;  // the last number given out

  Icocai(Int id, Int initialMoney) : ICCard<Declaration>(initialMoney), idnumber(id) {}

  Int idnumber;
};

template <int Declaration>
class Suiica : public ICCard<Declaration> {
 public:
  VALUE_TEXT_CLASS(Suiica)
  using ICCard<Declaration>::ICCard;

  Text name;
};

}  // namespace cards

// --- Name plates --------------------------------------------------------------------------------

// A plate needs a name; a speaker's needs a title too; a guest's is never refused. The course
// declares NamePlate twice, alike, once for each subclass: NamePlate<1> and NamePlate<2>.
namespace namePlates {

template <int Declaration>
class NamePlate : public Object {
 public:
  VALUE_TEXT_CLASS(NamePlate)

  bool initialize(const Text& newName, const Text& newTitle) {
    if (newName.isEmpty()) return false;
    name = newName;
    title = newTitle;
    return true;
  }

  // "[司会] 緒川 慎次", or the name alone without a title.
  Text description() const { return title.isEmpty() ? name : interpolated("[", title, "] ", name); }

  Text name;
  Text title;
};

class SpeakerNamePlate : public NamePlate<1> {
 public:
  VALUE_TEXT_CLASS(SpeakerNamePlate)
  // The title is tested first, then the base tests the name.
  bool initialize(const Text& newName, const Text& newTitle) {
    if (newTitle.isEmpty()) return false;
    return NamePlate::initialize(newName, newTitle);
  }
  // A speaker named alone is titled as one.
  bool initialize(const Text& newName) { return initialize(newName, "講演者"_t); }
};

class GuestNamePlate : public NamePlate<2> {
 public:
  VALUE_TEXT_CLASS(GuestNamePlate)
  // A guest without a name is "招待者", without a title (the given one is dropped); with a name
  // the base cannot refuse the plate.
  void initialize(const Text& newName, const Text& newTitle) {
    if (newName.isEmpty()) {
      name = "招待者"_t;
      title = Text();
      return;
    }
    NamePlate::initialize(newName, newTitle);
  }
};

}  // namespace namePlates

// --- A stored property that a subclass overrides ------------------------------------------------

namespace overriddenProperty {

class Prop : public Object {
 public:
  VALUE_TEXT_CLASS(Prop)
  virtual Int attr() const { return attr_; }
  void setAttr(Int value) { attr_ = value; }

 private:
  Int attr_ = 0;
};

// Reads the lowest bit of what it stores.
class PropA : public Prop {
 public:
  VALUE_TEXT_CLASS(PropA)
  Int attr() const override { return Prop::attr() & 1; }
};

class PropB : public Prop {
 public:
  VALUE_TEXT_CLASS(PropB)
};

}  // namespace overriddenProperty

// --- Subscripts ---------------------------------------------------------------------------------

// A read-only subscript that a subclass overrides with one that can be written.
class Recipe : public Object {
 public:
  VALUE_TEXT_CLASS(Recipe)

  // 0.0 at or beyond the end; a negative index traps.
  virtual double operator[](Int index) const {
    return index < amount.count() ? amount[index] : 0.0;
  }

  // Every element through the object's own subscript, joined by ", ".
  Text description() const {
    Array<Text> elements;
    for (Int i = 0; i < amount.count(); ++i) elements.append(plainText((*this)[i]));
    return joined(elements, ", "_t);
  }

  const Array<double> amount{6.6, 8.9, 7.5, 9.1};
};

class Arrange : public Recipe {
 public:
  VALUE_TEXT_CLASS(Arrange)

  // 0.0 at or beyond the end; a negative index traps.
  double operator[](Int index) const override {
    return index < custom.count() ? custom[index] : 0.0;
  }
  // Writes through the subscript: nothing happens at or beyond the end; a negative index traps.
  void assign(Int index, double value) {
    if (index < custom.count()) custom[index] = value;
  }
  // Writes back, through the object's own subscript, what the base's subscript reads.
  void recall(Int at) { assign(at, Recipe::operator[](at)); }

 private:
  Array<double> custom = amount;
};

// --- Observers along three classes --------------------------------------------------------------

namespace observers {

class Propα : public Object {
 public:
  VALUE_TEXT_CLASS(Propα)
  Int attr() const { return attr_; }
  virtual void setAttr(Int value) { attr_ = value; }

 private:
  Int attr_ = 0;
};

class Propβ : public Propα {
 public:
  VALUE_TEXT_CLASS(Propβ)
  void setAttr(Int value) override {
    printItems("β: will set"_t);
    Propα::setAttr(value);
    printItems("β: did set"_t);
  }
};

// Its observers run around those of Propβ.
class Propγ : public Propβ {
 public:
  VALUE_TEXT_CLASS(Propγ)
  void setAttr(Int value) override {
    printItems("γ: will set"_t);
    Propβ::setAttr(value);
    printItems("γ: did set"_t);
  }
};

}  // namespace observers

// --- Class methods and a subclass ---------------------------------------------------------------

namespace avatars {

class Avatar : public Object {
 public:
  VALUE_TEXT_CLASS(Avatar)
  static void say() { printItems("Avatar"_t); }
  // say() of the object's own class.
  virtual void sayOfOwnClass() const { say(); }
};

class Player : public Avatar {
 public:
  VALUE_TEXT_CLASS(Player)
  explicit Player(Text initialName) : name(std::move(initialName)) {}

  static void say() { printItems("Player"_t); }
  void sayOfOwnClass() const override { say(); }

  Text name;
};

}  // namespace avatars

// --- A method that makes an object of the receiver's own class ----------------------------------

namespace ownClass {

class Time : public Object {
 public:
  VALUE_TEXT_CLASS(Time)
  Time(Int initialHour, Int initialMin) : hour(initialHour), min(initialMin) {}

  Text toString() const { return clockText(hour, min, "%2d"); }
  virtual void advance(Int minutes) { advanceClock(hour, min, minutes); }

  // A new clock of the receiver's own class, made by that class's init(hour:min:) from the
  // receiver's hour and minute, then moved on; the receiver stays as it is.
  Ref<Time> added(Int minutes) const {
    Ref<Time> moved = makeOfOwnClass(hour, min);
    moved->advance(minutes);
    return moved;
  }

  Int hour;
  Int min;

 protected:
  virtual Ref<Time> makeOfOwnClass(Int atHour, Int atMin) const {
    return make<Time>(atHour, atMin);
  }
};

class Time12 : public Time {
 public:
  VALUE_TEXT_CLASS(Time12)
  Time12(Int initialHour, Int initialMin, bool initialPM)
      : Time(initialHour, initialMin), pm(initialPM) {}
  // init(hour:min:) from a 24-hour hour, unchecked: 25 gives 13 PM.
  Time12(Int hour24, Int initialMin)
      : Time(hour24 >= 12 ? hour24 - 12 : hour24, initialMin), pm(hour24 > 11) {}

  // Every 12 hours taken off flips the half of the day.
  void advance(Int minutes) override {
    Time::advance(minutes);
    while (hour > 11) {
      hour -= 12;
      pm = !pm;
    }
  }

  Text description() const { return clock12Text(hour, min, pm, "%2d"); }

  bool pm;

 protected:
  Ref<Time> makeOfOwnClass(Int atHour, Int atMin) const override {
    return make<Time12>(atHour, atMin);
  }
};

}  // namespace ownClass

// --- A lazily computed file size ----------------------------------------------------------------

// The size in bytes of a regular file; 0 when it cannot be examined or is no regular file (a
// directory's or a device's size is not that of its contents). Prints "[getFileSize]" on the way.
inline Int fileSize(const Text& path) {
  struct stat status {};
  const bool examined = stat(path.cString(), &status) == 0 && S_ISREG(status.st_mode);
  printItems("[getFileSize]"_t);
  return examined ? static_cast<Int>(status.st_size) : 0;
}

// The size is computed by a method.
class FileAttribute : public Object {
 public:
  VALUE_TEXT_CLASS(FileAttribute)
  explicit FileAttribute(Text file) : filename(std::move(file)) {}

  Int getFileSize() const { return fileSize(filename); }

  const Text filename;
  Lazy<Int> size{[this] { return getFileSize(); }};
};

// The size is computed by the steps written with it.
class FileAttribute2 : public Object {
 public:
  VALUE_TEXT_CLASS(FileAttribute2)
  explicit FileAttribute2(Text file) : filename(std::move(file)) {}

  const Text filename;
  Lazy<Int> size{[this] { return fileSize(filename); }};
};

}  // namespace zelvor08

#pragma once

// The types of Zelvor10: protocols that a class and a record both adopt, a protocol that refines
// another, and protocols with associated types.
//
// A protocol whose values the script holds (the elements of a list of Human values, the other
// side of a greeting) is an abstract class that its adopters derive from, held as an
// Existential (valuetext/Existential.h). A protocol with associated types is a concept, and every
// adopter is checked against it beside its declaration.

#include <concepts>
#include <ranges>
#include <type_traits>

#include "valuetext/ValueText.h"

namespace zelvor10 {

using namespace valuetext;

// --- Humans -------------------------------------------------------------------------------------

class Human {
 public:
  VALUE_TEXT_NAME(Human)
  virtual ~Human() = default;

  virtual Text name() const = 0;
  virtual Text petPhrase() const = 0;
  virtual void setPetPhrase(Text phrase) = 0;
  virtual void sayHello(const Human& other) const = 0;

 protected:
  Human() = default;
  Human(const Human&) = default;
  Human& operator=(const Human&) = default;
};

// Human's required initializer, init(name:): every adopter, and every subclass of one, is made
// from a name.
template <class T>
concept AdoptsHuman = std::derived_from<T, Human> && std::constructible_from<T, Text>;

struct Sex {
  enum Case { Male, Female } value;
  VALUE_TEXT_CASES(Sex, Male, Female)
};

// Refines Human: its adopters are humans too.
class HealthInfo : public Human {
 public:
  VALUE_TEXT_NAME(HealthInfo)

  virtual double weight() const = 0;
  virtual void setWeight(double weight) = 0;
  virtual double height() const = 0;
  virtual void setHeight(double height) = 0;
  virtual Optional<Sex> sex() const = 0;
};

// Greets anyone by name, politely.
class Citizen : public Object, public Human {
 public:
  VALUE_TEXT_CLASS(Citizen)
  explicit Citizen(Text initialName) : name_(std::move(initialName)) {}

  Text name() const override { return name_; }
  Text petPhrase() const override { return petPhrase_; }
  void setPetPhrase(Text phrase) override { petPhrase_ = std::move(phrase); }
  void sayHello(const Human& other) const override {
    printItems(interpolated("どうも、", other.name(), "さん。"));
  }

 private:
  const Text name_;
  Text petPhrase_ = "なるほど"_t;
};
static_assert(AdoptsHuman<Citizen>);

// A record; its name and sex are fixed when it is made.
class Person : public HealthInfo {
 public:
  VALUE_TEXT_RECORD(Person, name_, sex_, weight_, height_, petPhrase_)
  explicit Person(Text initialName) : name_(std::move(initialName)) {}
  Person(Text initialName, Sex initialSex) : name_(std::move(initialName)), sex_(initialSex) {}

  Text name() const override { return name_; }
  Text petPhrase() const override { return petPhrase_; }
  void setPetPhrase(Text phrase) override { petPhrase_ = std::move(phrase); }
  double weight() const override { return weight_; }
  void setWeight(double weight) override { weight_ = weight; }
  double height() const override { return height_; }
  void setHeight(double height) override { height_ = height; }
  Optional<Sex> sex() const override { return sex_; }

  // Familiar only with someone who has health information and the same sex, both absent
  // counting as the same.
  void sayHello(const Human& other) const override {
    const auto* healthInfo = dynamic_cast<const HealthInfo*>(&other);
    if (healthInfo != nullptr && healthInfo->sex() == sex_) {
      printItems(interpolated("やあ、", other.name(), "。"));
    } else {
      printItems("こんにちは。"_t);
    }
  }

 private:
  Text name_;
  Optional<Sex> sex_;
  double weight_ = 0;
  double height_ = 0;
  Text petPhrase_ = "すごいな"_t;
};
static_assert(AdoptsHuman<Person>);

// One line a human: "name: petPhrase".
inline void printNames(const Array<Existential<Human>>& list) {
  for (const Existential<Human>& human : list) {
    printItems(interpolated(human->name(), ": ", human->petPhrase()));
  }
}

// --- Vectors ------------------------------------------------------------------------------------

// Two components x and y of the vector's Element type, read and written.
template <class V>
concept SimpleVector = requires(V vector, typename V::Element element) {
  requires std::same_as<decltype(V::x), typename V::Element>;
  requires std::same_as<decltype(V::y), typename V::Element>;
  vector.x = element;
  vector.y = element;
};

template <class V>
concept VectorInteger = SimpleVector<V> && Integer<typename V::Element>;

// Integer components and + and - of the type's own (not a refinement of VectorInteger).
template <class V>
concept VectorIntegerArithmetic = SimpleVector<V> && Integer<typename V::Element> &&
    requires(const V& a, const V& b) {
  { a + b } -> std::same_as<V>;
  { a - b } -> std::same_as<V>;
};

// The own text of the vectors that have one: "[x, y]".
template <class Element>
Text bracketed(const Element& x, const Element& y) {
  return interpolated("[", x, ", ", y, "]");
}

struct VectorFloat {
  using Element = float;
  VALUE_TEXT_RECORD(VectorFloat, x, y)
  float x;
  float y;
};
static_assert(SimpleVector<VectorFloat>);

struct VectorDouble {
  using Element = double;
  VectorDouble(double initialX, double initialY) : x(initialX), y(initialY) {}
  // Exact: each Float becomes the Double of the same value.
  explicit VectorDouble(const VectorFloat& vectorFloat) : x(vectorFloat.x), y(vectorFloat.y) {}
  Text description() const { return bracketed(x, y); }
  double x;
  double y;
};
static_assert(SimpleVector<VectorDouble>);

struct VectorGrade {
  struct Element {
    enum Case { A, B, C, D, X } value;
    VALUE_TEXT_CASES(Element, A, B, C, D, X)
    VALUE_TEXT_RAW_VALUES(Element, Text, "A"_t, "B"_t, "C"_t, "D"_t, "X"_t)
  };
  Text description() const { return bracketed(x, y); }
  Element x;
  Element y;
};
static_assert(SimpleVector<VectorGrade>);

struct VectorInt {
  using Element = Int;
  Text description() const { return bracketed(x, y); }
  // Traps on overflow.
  friend VectorInt operator+(const VectorInt& a, const VectorInt& b) {
    return {checkedAdd(a.x, b.x), checkedAdd(a.y, b.y)};
  }
  Int x;
  Int y;
};
static_assert(VectorInteger<VectorInt>);

struct VectorUInt16 {
  using Element = UInt16;
  VALUE_TEXT_RECORD(VectorUInt16, x, y)
  UInt16 x;
  UInt16 y;
};
static_assert(VectorInteger<VectorUInt16>);

// Its + and - wrap modulo 256 and never trap: that is this vector's rule, not an accident.
struct VectorUInt8 {
  using Element = UInt8;
  Text description() const { return bracketed(x, y); }
  friend VectorUInt8 operator+(const VectorUInt8& a, const VectorUInt8& b) {
    return {static_cast<UInt8>(a.x + b.x), static_cast<UInt8>(a.y + b.y)};
  }
  friend VectorUInt8 operator-(const VectorUInt8& a, const VectorUInt8& b) {
    return {static_cast<UInt8>(a.x - b.x), static_cast<UInt8>(a.y - b.y)};
  }
  UInt8 x;
  UInt8 y;
};
static_assert(VectorIntegerArithmetic<VectorUInt8>);

// --- Name lists ---------------------------------------------------------------------------------

// A list of names that prints itself; List is a collection type.
template <class T>
concept NameList = std::ranges::range<typename T::List> && requires(const T& names) {
  names.printAll();
};

struct MemberList {
  using List = Array<Text>;
  VALUE_TEXT_RECORD(MemberList, list)
  void printAll() const { printItems(list); }
  Array<Text> list;
};
static_assert(NameList<MemberList>);

// --- Gear ---------------------------------------------------------------------------------------

// Something that sounds a Beat: a readable field of that type.
template <class T>
concept Heart = std::same_as < std::remove_cv_t<decltype(T::sound)>,
typename T::Beat > ;

// Refines Heart: a Cycle of an integer type, and a text made from a beat.
template <class T>
concept Hybrid = Heart<T> && Integer<typename T::Cycle> &&
    requires(const T& hybrid, typename T::Beat beat) {
  { hybrid.pr(beat) } -> std::same_as<Text>;
};

struct Gear {
  using Beat = UInt;
  using Cycle = Int;
  VALUE_TEXT_RECORD(Gear, sound, noise)
  // "101-8": the beat plus the sound (trapping on overflow), "-", the noise.
  Text pr(UInt b) const { return interpolated(checkedAdd(b, sound), "-", noise); }
  const UInt sound;
  Int noise;
};
static_assert(Hybrid<Gear>);

}  // namespace zelvor10

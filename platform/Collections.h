#pragma once

// The platform's collection classes, as a small object model of our own: reference-counted
// platform objects (valuetext's Object and Ref) for texts (NSString, on PlatformText), numbers
// (NSNumber), lists (NSArray), sets (NSSet) and key-value tables (NSDictionary), and the
// conversions between them and the programs' own values.
//
//   Ref<NSArray> heights = bridge(Array<Int>{161, 152});        to the platform: always works
//   Ref<NSArray> mixed = NSArray::fromLiteral({161.0, "Lv5"_t, 2});
//   bridged<Array<Int>>(mixed)        back, conditionally: absent when an element is no Int
//   forcedBridged<Dictionary<Text, Any>>(table)       back, or a trap
//   bridged<Text>(element)            an Any holding a text object (or a Text) as a Text
//   mixed->elements()                 the elements in order, each as an Any
//   classOf(mixed)                    the run-time class: prints "NSArray"
//
// To the platform: a Text becomes an NSString, an Int or a Double an NSNumber; a list, set or
// table converts element by element (and key by key); an Any or an AnyHashable converts the
// value it holds, and a platform object it holds stays itself. A held value of any other type
// has no platform object: converting it traps.
//
// Back to the program, conditionally:
//   Text                       from an NSString; never from a number
//   Int                        from an NSNumber holding an integer; one holding a real never
//                              converts, whatever its value
//   Double                     from an NSNumber holding a real, or an integer that a Double holds
//                              exactly
//   Any, AnyHashable           from every object, which they then hold (as Ref<PlatformObject>)
//   Array<T>, Set<T>,          from an NSArray, NSSet, NSDictionary whose every element (key and
//   Dictionary<K, V>           value) converts; else absent
//
// The texts, decided here:
//   run-time class names       "NSArray", "NSSet", "NSDictionary", "NSString", "NSNumber", for a
//                              converted object and one made from a literal alike
//   NSString                   plain: the text; debug: the text's debug form, "\"Mental\""
//   NSNumber                   its number in both forms: "163.0", "2"
//   NSDictionary               "{", then a line per entry: four blanks, key, " = ", value, ";",
//                              then "}"; a key or value prints plain when it is not empty and
//                              holds only ASCII letters, digits, "_" and ".", else in its debug
//                              form
//   NSArray, NSSet             their class name
//
// Equality and hashing (isEqual, hash; and == on Ref<PlatformObject>, which means isEqual):
// texts by canonical equivalence, like Text; numbers by value, so 2 equals 2.0 and they hash
// alike; lists, sets and tables by identity. Sets and tables keep their elements in insertion
// order, like the programs' own, and a literal inserts in its written order; an element or key
// equal to an earlier one is left out (a set) or traps (a table literal), as for the programs'
// own collections.

#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>

#include "platform/PlatformText.h"
#include "text/Fatal.h"
#include "valuetext/ValueText.h"

namespace platform::collections {

using valuetext::Any;
using valuetext::AnyHashable;
using valuetext::Array;
using valuetext::Dictionary;
using valuetext::Int;
using valuetext::nil;
using valuetext::Optional;
using valuetext::Ref;
using valuetext::Set;

// The root of the platform's classes.
class PlatformObject : public valuetext::Object {
 public:
  VALUE_TEXT_CLASS(PlatformObject)

  virtual std::string_view className() const = 0;
  virtual bool isEqual(const PlatformObject& other) const { return this == &other; }
  virtual std::size_t hash() const { return std::hash<const void*>{}(this); }
  virtual text::Text description() const { return text::Text(className()); }
  virtual text::Text debugDescription() const { return description(); }
};

// Platform objects compare as the platform compares them: by isEqual.
inline bool operator==(const Ref<PlatformObject>& a, const Ref<PlatformObject>& b) {
  return a->isEqual(*b);
}

}  // namespace platform::collections

template <>
struct std::hash<valuetext::Ref<platform::collections::PlatformObject>> {
  std::size_t operator()(const valuetext::Ref<platform::collections::PlatformObject>& object) const {
    return object->hash();
  }
};

namespace platform::collections {

class NSString final : public PlatformObject {
 public:
  VALUE_TEXT_CLASS(NSString)
  explicit NSString(const text::Text& text) : units_(text) {}

  text::Text text() const { return units_.text(); }
  // In UTF-16 units.
  Int length() const { return units_.length(); }

  std::string_view className() const override { return valueTextName(); }
  bool isEqual(const PlatformObject& other) const override;
  std::size_t hash() const override;
  text::Text description() const override { return text(); }
  text::Text debugDescription() const override { return valuetext::debugText(text()); }

 private:
  PlatformText units_;
};

class NSNumber final : public PlatformObject {
 public:
  VALUE_TEXT_CLASS(NSNumber)
  explicit NSNumber(Int integer) : integer_(integer) {}
  explicit NSNumber(double real) : real_(real), holdsReal_(true) {}

  bool holdsReal() const { return holdsReal_; }
  // Present when the number holds an integer.
  Optional<Int> integerValue() const;
  // Present when the number holds a real, or an integer that a Double holds exactly.
  Optional<double> doubleValue() const;

  std::string_view className() const override { return valueTextName(); }
  bool isEqual(const PlatformObject& other) const override;
  std::size_t hash() const override;
  text::Text description() const override;

 private:
  Int integer_ = 0;
  double real_ = 0;
  bool holdsReal_ = false;
};

namespace internal {  // not part of the API

template <class Objects>
auto eachAsAny(const Objects& objects) {
  return objects |
         std::views::transform([](const Ref<PlatformObject>& object) { return Any(object); });
}

}  // namespace internal

// One element of a collection literal: an integer, a real or a text, as its platform object.
class ObjectLiteral {
 public:
  template <std::signed_integral Integer>
  ObjectLiteral(Integer integer) : object_(valuetext::make<NSNumber>(Int{integer})) {}
  ObjectLiteral(double real) : object_(valuetext::make<NSNumber>(real)) {}
  ObjectLiteral(const text::Text& text) : object_(valuetext::make<NSString>(text)) {}

  const Ref<PlatformObject>& object() const { return object_; }

 private:
  Ref<PlatformObject> object_;
};

class NSArray final : public PlatformObject {
 public:
  VALUE_TEXT_CLASS(NSArray)
  explicit NSArray(Array<Ref<PlatformObject>> elements) : elements_(std::move(elements)) {}
  static Ref<NSArray> fromLiteral(std::initializer_list<ObjectLiteral> elements);

  Int count() const { return elements_.count(); }
  const Ref<PlatformObject>& operator[](Int i) const { return elements_[i]; }
  // The elements in order, each as an Any holding it.
  auto elements() const { return internal::eachAsAny(elements_); }
  const Array<Ref<PlatformObject>>& objects() const { return elements_; }

  std::string_view className() const override { return valueTextName(); }

 private:
  Array<Ref<PlatformObject>> elements_;
};

class NSSet final : public PlatformObject {
 public:
  VALUE_TEXT_CLASS(NSSet)
  explicit NSSet(Set<Ref<PlatformObject>> elements) : elements_(std::move(elements)) {}
  static Ref<NSSet> fromLiteral(std::initializer_list<ObjectLiteral> elements);

  Int count() const { return elements_.count(); }
  bool contains(const Ref<PlatformObject>& element) const { return elements_.contains(element); }
  // The elements in the set's order, each as an Any holding it.
  auto elements() const { return internal::eachAsAny(elements_); }
  const Set<Ref<PlatformObject>>& objects() const { return elements_; }

  std::string_view className() const override { return valueTextName(); }

 private:
  Set<Ref<PlatformObject>> elements_;
};

class NSDictionary final : public PlatformObject {
 public:
  VALUE_TEXT_CLASS(NSDictionary)
  using Entries = Dictionary<Ref<PlatformObject>, Ref<PlatformObject>>;
  explicit NSDictionary(Entries entries) : entries_(std::move(entries)) {}
  static Ref<NSDictionary> fromLiteral(
      std::initializer_list<std::pair<ObjectLiteral, ObjectLiteral>> entries);

  Int count() const { return entries_.count(); }
  Optional<Ref<PlatformObject>> operator[](const Ref<PlatformObject>& key) const {
    return entries_[key];
  }
  // The (key, value) pairs in the table's order.
  const Entries& entries() const { return entries_; }

  std::string_view className() const override { return valueTextName(); }
  text::Text description() const override;

 private:
  Entries entries_;
};

// --- Run-time classes ----------------------------------------------------------------------

// A platform object's class as a value: prints its name, in both forms.
struct PlatformClass {
  std::string_view name;
};

template <std::derived_from<PlatformObject> T>
PlatformClass classOf(const Ref<T>& object) {
  return {object->className()};
}

// --- Conversions -----------------------------------------------------------------------------

// Bridging<T>: toObject(value), the value's platform object; fromObject(object), the value the
// object converts to, or absent.
template <class T>
struct Bridging;

template <class T>
concept Bridgeable = requires(const T& value, const Ref<PlatformObject>& object) {
  Bridging<T>::toObject(value);
  { Bridging<T>::fromObject(object) } -> std::same_as<Optional<T>>;
};

// A program value as its platform object: an NSString, NSNumber, NSArray, NSSet, NSDictionary
// (or, for an Any or AnyHashable, the object of the value it holds).
template <Bridgeable T>
auto bridge(const T& value) {
  return Bridging<T>::toObject(value);
}

// The program value that a platform object converts to, or absent.
template <Bridgeable T, std::derived_from<PlatformObject> From>
Optional<T> bridged(const Ref<From>& object) {
  return Bridging<T>::fromObject(object);
}

// The value an Any holds as a T: the value itself when it is a T, else what the platform object
// it holds converts to.
namespace internal {  // not part of the API

[[noreturn]] void cannotBridge(std::string_view from, const std::string& to);
// The platform object an Any holds, as a reference to any of the classes here.
Optional<Ref<PlatformObject>> heldObject(const Any& value);

}  // namespace internal

template <Bridgeable T>
Optional<T> bridged(const Any& value) {
  if (const T* same = value.getIf<T>()) return *same;
  if (const Optional<Ref<PlatformObject>> object = internal::heldObject(value)) {
    return Bridging<T>::fromObject(*object);
  }
  return nil;
}

// As bridged, but a trap instead of an absent result.
template <Bridgeable T, std::derived_from<PlatformObject> From>
T forcedBridged(const Ref<From>& object) {
  Optional<T> value = bridged<T>(object);
  if (!value) {
    std::string to;
    valuetext::writeTypeName<T>(to, true);
    internal::cannotBridge(object->className(), to);
  }
  return std::move(*value);
}

template <>
struct Bridging<text::Text> {
  static Ref<NSString> toObject(const text::Text& text) { return valuetext::make<NSString>(text); }
  static Optional<text::Text> fromObject(const Ref<PlatformObject>& object);
};

template <>
struct Bridging<Int> {
  static Ref<NSNumber> toObject(Int integer) { return valuetext::make<NSNumber>(integer); }
  static Optional<Int> fromObject(const Ref<PlatformObject>& object);
};

template <>
struct Bridging<double> {
  static Ref<NSNumber> toObject(double real) { return valuetext::make<NSNumber>(real); }
  static Optional<double> fromObject(const Ref<PlatformObject>& object);
};

template <>
struct Bridging<Any> {
  // Traps for a held value of a type that has no platform object.
  static Ref<PlatformObject> toObject(const Any& value);
  static Optional<Any> fromObject(const Ref<PlatformObject>& object) { return Any(object); }
};

template <>
struct Bridging<AnyHashable> {
  static Ref<PlatformObject> toObject(const AnyHashable& value) {
    return Bridging<Any>::toObject(value.base());
  }
  static Optional<AnyHashable> fromObject(const Ref<PlatformObject>& object) {
    return AnyHashable(object);
  }
};

namespace internal {

template <class T>
void add(Array<T>& list, T element) {
  list.append(std::move(element));
}
template <class T>
void add(Set<T>& set, T element) {
  set.insert(element);
}

// A list or a set, element by element, to and from its platform class.
template <template <class> class Collection, class PlatformClass, class T>
struct ElementwiseBridging {
  static Ref<PlatformClass> toObject(const Collection<T>& collection) {
    Collection<Ref<PlatformObject>> objects;
    for (const T& element : collection) {
      add(objects, Ref<PlatformObject>(Bridging<T>::toObject(element)));
    }
    return valuetext::make<PlatformClass>(std::move(objects));
  }
  static Optional<Collection<T>> fromObject(const Ref<PlatformObject>& object) {
    const Optional<Ref<PlatformClass>> platformCollection = valuetext::cast<PlatformClass>(object);
    if (!platformCollection) return nil;
    Collection<T> collection;
    for (const Ref<PlatformObject>& element : (*platformCollection)->objects()) {
      Optional<T> value = Bridging<T>::fromObject(element);
      if (!value) return nil;
      add(collection, std::move(*value));
    }
    return collection;
  }
};

}  // namespace internal

template <Bridgeable T>
struct Bridging<Array<T>> : internal::ElementwiseBridging<Array, NSArray, T> {};

template <Bridgeable T>
struct Bridging<Set<T>> : internal::ElementwiseBridging<Set, NSSet, T> {};

template <Bridgeable K, Bridgeable V>
struct Bridging<Dictionary<K, V>> {
  static Ref<NSDictionary> toObject(const Dictionary<K, V>& table) {
    NSDictionary::Entries entries;
    for (const auto& [key, value] : table) {
      entries.assign(Bridging<K>::toObject(key), Ref<PlatformObject>(Bridging<V>::toObject(value)));
    }
    return valuetext::make<NSDictionary>(std::move(entries));
  }
  static Optional<Dictionary<K, V>> fromObject(const Ref<PlatformObject>& object) {
    const Optional<Ref<NSDictionary>> platformTable = valuetext::cast<NSDictionary>(object);
    if (!platformTable) return nil;
    Dictionary<K, V> table;
    for (const auto& [platformKey, platformValue] : (*platformTable)->entries()) {
      Optional<K> key = Bridging<K>::fromObject(platformKey);
      Optional<V> value = Bridging<V>::fromObject(platformValue);
      if (!key || !value) return nil;
      table.assign(*key, std::move(*value));
    }
    return table;
  }
};

}  // namespace platform::collections

template <>
struct valuetext::Formatter<platform::collections::PlatformClass> {
  static void write(std::string& out, const platform::collections::PlatformClass& value, Form) {
    out += value.name;
  }
};

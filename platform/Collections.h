#pragma once

// The platform's collection classes: number objects (NSNumber), lists (NSArray), sets (NSSet) and
// key-value tables (NSDictionary), classes of the object runtime written in C++ (NSObject.h),
// whose texts are the runtime's text objects (NSString); and the conversions between them and the
// programs' own values.
//
//   Retained<NSArray> heights = bridge(Array<Int>{161, 152});     to the platform: always works
//   Retained<NSArray> mixed = NSArray::fromLiteral({161.0, "Lv5"_t, 2});
//   bridged<Array<Int>>(mixed)        back, conditionally: absent when an element is no Int
//   forcedBridged<Dictionary<Text, Any>>(table)       back, or a trap
//   bridged<Text>(element)            an Any holding a text object (or a Text) as a Text
//   mixed->elements()                 the elements in order, each as an Any
//   classOf(mixed)                    the object's runtime class: prints "NSArray"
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
//   Any, AnyHashable           from every object, which they then hold (as Retained<NSObject>)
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
// (Each class gives its texts as the runtime's description and debugDescription; a class name is
// NSObject's description.)
//
// Equality and hashing (the runtime's isEqual: and hash, which NSString and NSNumber override;
// == on references means isEqual:): texts by canonical equivalence, like Text; numbers by value,
// so 2 equals 2.0 and they hash alike; lists, sets and tables by identity. Sets and tables keep
// their elements in insertion order, like the programs' own, and a literal inserts in its written
// order; an element or key equal to an earlier one is left out (a set) or traps (a table
// literal), as for the programs' own collections.
//
// Lifetime: a collection holds one reference to each of its elements (keys and values) and
// releases them when it is deallocated; a list releases its elements first to last.

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>

#include "platform/NSObject.h"
#include "text/Fatal.h"
#include "valuetext/ValueText.h"

namespace platform {

using valuetext::Any;
using valuetext::AnyHashable;
using valuetext::Array;
using valuetext::Dictionary;
using valuetext::Int;
using valuetext::nil;
using valuetext::Optional;
using valuetext::Set;

class NSNumber : public NSObject {
 public:
  static Class objcClass();

  // Keeps the number, then lets NSObject's init finish.
  id init(Int integer);
  id init(double real);

  bool holdsReal() const { return holdsReal_; }
  // Present when the number holds an integer.
  Optional<Int> integerValue() const;
  // Present when the number holds a real, or an integer that a Double holds exactly.
  Optional<double> doubleValue() const;

  // Its methods. Equal to a number object of the same value, and hashed alike.
  BOOL isEqual(id object) const;
  std::size_t hash() const;
  Retained<NSString> description() const;

 private:
  Int integer_ = 0;
  double real_ = 0;
  bool holdsReal_ = false;
};

namespace internal {  // not part of the API

template <class Objects>
auto eachAsAny(const Objects& objects) {
  return objects |
         std::views::transform([](const Retained<NSObject>& object) { return Any(object); });
}

}  // namespace internal

// One element of a collection literal: an integer, a real or a text, as its platform object.
class ObjectLiteral {
 public:
  template <std::signed_integral Integer>
  ObjectLiteral(Integer integer) : object_(allocInit<NSNumber>(Int{integer})) {}
  ObjectLiteral(double real) : object_(allocInit<NSNumber>(real)) {}
  ObjectLiteral(const text::Text& text) : object_(NSString::withText(text)) {}

  const Retained<NSObject>& object() const { return object_; }

 private:
  Retained<NSObject> object_;
};

class NSArray : public NSObject {
 public:
  static Class objcClass();
  static Retained<NSArray> fromLiteral(std::initializer_list<ObjectLiteral> elements);

  // Keeps the elements, then lets NSObject's init finish.
  id init(Array<Retained<NSObject>> elements);

  Int count() const { return elements_.count(); }
  const Retained<NSObject>& operator[](Int i) const { return elements_[i]; }
  // The elements in order, each as an Any holding it.
  auto elements() const { return internal::eachAsAny(elements_); }
  const Array<Retained<NSObject>>& objects() const { return elements_; }

 private:
  Array<Retained<NSObject>> elements_;
};

class NSSet : public NSObject {
 public:
  static Class objcClass();
  static Retained<NSSet> fromLiteral(std::initializer_list<ObjectLiteral> elements);

  // Keeps the elements, then lets NSObject's init finish.
  id init(Set<Retained<NSObject>> elements);

  Int count() const { return elements_.count(); }
  bool contains(const Retained<NSObject>& element) const { return elements_.contains(element); }
  // The elements in the set's order, each as an Any holding it.
  auto elements() const { return internal::eachAsAny(elements_); }
  const Set<Retained<NSObject>>& objects() const { return elements_; }

 private:
  Set<Retained<NSObject>> elements_;
};

class NSDictionary : public NSObject {
 public:
  using Entries = Dictionary<Retained<NSObject>, Retained<NSObject>>;

  static Class objcClass();
  static Retained<NSDictionary> fromLiteral(
      std::initializer_list<std::pair<ObjectLiteral, ObjectLiteral>> entries);

  // Keeps the entries, then lets NSObject's init finish.
  id init(Entries entries);

  Int count() const { return entries_.count(); }
  Optional<Retained<NSObject>> operator[](const Retained<NSObject>& key) const {
    return entries_[key];
  }
  // The (key, value) pairs in the table's order.
  const Entries& entries() const { return entries_; }

  // Its method: the table's several-line text.
  Retained<NSString> description() const;

 private:
  Entries entries_;
};

// --- Conversions -----------------------------------------------------------------------------

// Bridging<T>: toObject(value), the value's platform object; fromObject(object), the value the
// object converts to, or absent.
template <class T>
struct Bridging;

template <class T>
concept Bridgeable = requires(const T& value, const Retained<NSObject>& object) {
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
template <Bridgeable T, std::derived_from<NSObject> From>
Optional<T> bridged(const Retained<From>& object) {
  return Bridging<T>::fromObject(object);
}

namespace internal {  // not part of the API

[[noreturn]] void cannotBridge(std::string_view from, const std::string& to);
// The platform object an Any holds, as a reference to any of the classes here.
Optional<Retained<NSObject>> heldObject(const Any& value);

}  // namespace internal

// The value an Any holds as a T: the value itself when it is a T, else what the platform object
// it holds converts to.
template <Bridgeable T>
Optional<T> bridged(const Any& value) {
  if (const T* same = value.getIf<T>()) return *same;
  if (const Optional<Retained<NSObject>> object = internal::heldObject(value)) {
    return Bridging<T>::fromObject(*object);
  }
  return nil;
}

// As bridged, but a trap instead of an absent result.
template <Bridgeable T, std::derived_from<NSObject> From>
T forcedBridged(const Retained<From>& object) {
  Optional<T> value = bridged<T>(object);
  if (!value) {
    std::string to;
    valuetext::writeTypeName<T>(to, true);
    internal::cannotBridge(object_getClassName(object.get()), to);
  }
  return std::move(*value);
}

template <>
struct Bridging<text::Text> {
  static Retained<NSString> toObject(const text::Text& text) { return NSString::withText(text); }
  static Optional<text::Text> fromObject(const Retained<NSObject>& object);
};

template <>
struct Bridging<Int> {
  static Retained<NSNumber> toObject(Int integer) { return allocInit<NSNumber>(integer); }
  static Optional<Int> fromObject(const Retained<NSObject>& object);
};

template <>
struct Bridging<double> {
  static Retained<NSNumber> toObject(double real) { return allocInit<NSNumber>(real); }
  static Optional<double> fromObject(const Retained<NSObject>& object);
};

template <>
struct Bridging<Any> {
  // Traps for a held value of a type that has no platform object.
  static Retained<NSObject> toObject(const Any& value);
  static Optional<Any> fromObject(const Retained<NSObject>& object) { return Any(object); }
};

template <>
struct Bridging<AnyHashable> {
  static Retained<NSObject> toObject(const AnyHashable& value) {
    return Bridging<Any>::toObject(value.base());
  }
  static Optional<AnyHashable> fromObject(const Retained<NSObject>& object) {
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
  static Retained<PlatformClass> toObject(const Collection<T>& collection) {
    Collection<Retained<NSObject>> objects;
    for (const T& element : collection) {
      add(objects, Retained<NSObject>(Bridging<T>::toObject(element)));
    }
    return allocInit<PlatformClass>(std::move(objects));
  }
  static Optional<Collection<T>> fromObject(const Retained<NSObject>& object) {
    const Optional<Retained<PlatformClass>> platformCollection = cast<PlatformClass>(object);
    if (!platformCollection) return nil;
    Collection<T> collection;
    for (const Retained<NSObject>& element : (*platformCollection)->objects()) {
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
  static Retained<NSDictionary> toObject(const Dictionary<K, V>& table) {
    NSDictionary::Entries entries;
    for (const auto& [key, value] : table) {
      entries.assign(Bridging<K>::toObject(key), Retained<NSObject>(Bridging<V>::toObject(value)));
    }
    return allocInit<NSDictionary>(std::move(entries));
  }
  static Optional<Dictionary<K, V>> fromObject(const Retained<NSObject>& object) {
    const Optional<Retained<NSDictionary>> platformTable = cast<NSDictionary>(object);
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

}  // namespace platform

/*
 * Defines the number, list, set and table objects on the runtime and turns them into program
 * values and back. A class registers itself when objcClass() is first called; allocInit then runs
 * an init that fills the C++ fields before NSObject's init. Literals are gathered in a program
 * collection first and handed over whole, so equality between elements is settled by isEqual: and
 * hash before the object exists. Conversions back to a program value test the class with cast and
 * then read the object, giving nil on a mismatch, while duplicate literal keys and unsupported Any
 * contents trap.
 */
#include "platform/Collections.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Whether the platform's table text writes the text as it stands: not empty, and only ASCII
// letters, digits, "_" and ".".
bool printsPlain(std::string_view text) {
  // Empty text counts as not plain, so it gets the debug form instead of leaving nothing visible
  // between " = " and ";".
  if (text.empty()) return false;
  for (const char c : text) {
    // Explicit ranges keep the answer independent of the locale. The bytes of a non-ASCII UTF-8
    // character fall outside them all, so such a text is not plain.
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '_' && c != '.') return false;
  }
  return true;
}

// Judges the plain text but may write another form: "Lv5" goes out as it is, while "Lv 5" fails on
// its blank and is written again in debug form.
void appendEntryPart(std::string& out, const Retained<NSObject>& object) {
  const text::Text plain = valuetext::plainText(object);
  if (printsPlain(plain.utf8())) {
    out += plain.utf8();
  } else {
    valuetext::writeValue(out, object, valuetext::Form::debug);
  }
}

// A literal's objects, in its written order (a set leaves out an element equal to an earlier one).
template <template <class> class Collection>
Collection<Retained<NSObject>> literalObjects(std::initializer_list<ObjectLiteral> elements) {
  // The add overloads append to a list and insert into a set, so {2, 2.0, 3} gives a list of three
  // but a set of two, since 2 equals 2.0.
  Collection<Retained<NSObject>> objects;
  for (const ObjectLiteral& element : elements) internal::add(objects, element.object());
  return objects;
}

// The integer a real equals exactly, if there is one.
Optional<Int> exactInteger(double real) {
  // Int holds -2^63 <= x < 2^63; both bounds are exact in a double.
  constexpr double kBound = 9223372036854775808.0;
  // The range is tested before the cast, because converting an out-of-range double to Int is
  // undefined. Negating the whole test also refuses NaN, for which each comparison is false. 2.0
  // gives 2; 2.5 truncates to 2.0, differs, and gives nil.
  if (!(real >= -kBound && real < kBound) || std::trunc(real) != real) return nil;
  return static_cast<Int>(real);
}

}  // namespace

namespace internal {

// Must not return: forcedBridged calls this when its result is absent, and its next step would
// move a value out of that empty Optional.
void cannotBridge(std::string_view from, const std::string& to) {
  std::string reason = "Could not cast value of type '";
  reason += from;
  reason += "' to '";
  reason += to;
  reason += "'";
  text::fatalError(reason);
}

// Asks for each reference type separately and widens it to NSObject. When no test matches, bridged
// answers nil and Bridging<Any>::toObject goes on to the plain value types, so a further
// collection class needs its own test here.
Optional<Retained<NSObject>> heldObject(const Any& value) {
  if (const auto* object = value.getIf<Retained<NSObject>>()) return *object;
  if (const auto* string = value.getIf<Retained<NSString>>()) return Retained<NSObject>(*string);
  if (const auto* number = value.getIf<Retained<NSNumber>>()) return Retained<NSObject>(*number);
  if (const auto* list = value.getIf<Retained<NSArray>>()) return Retained<NSObject>(*list);
  if (const auto* set = value.getIf<Retained<NSSet>>()) return Retained<NSObject>(*set);
  if (const auto* table = value.getIf<Retained<NSDictionary>>()) return Retained<NSObject>(*table);
  return nil;
}

}  // namespace internal

// --- NSNumber ----------------------------------------------------------------------------------

Class NSNumber::objcClass() {
  // The static registers the class once, on first use. isEqual: and hash have to stay overridden
  // together, since hashed collections rely on equal objects having equal hashes.
  static const Class nsNumber = ClassDefinition<NSNumber, NSObject>("NSNumber")
                                    .method<&NSNumber::isEqual>("isEqual:")
                                    .method<&NSNumber::hash>("hash")
                                    .method<&NSNumber::description>("description")
                                    .registered();
  return nsNumber;
}

// objc_msgSendSuper2 starts looking in the superclass of the class it is given, so passing
// NSNumber reaches NSObject's init and not this one again. holdsReal_ stays false, which marks
// integer_ as the value.
id NSNumber::init(Int integer) {
  integer_ = integer;
  return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
}

id NSNumber::init(double real) {
  real_ = real;
  // The flag decides which field counts; integer_ stays 0 here and is not the number's value.
  holdsReal_ = true;
  return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
}

Optional<Int> NSNumber::integerValue() const {
  // Refuses by kind, not by value: a stored 2.0 gives nil although isEqual: finds it equal to 2.
  if (holdsReal_) return nil;
  return integer_;
}

Optional<double> NSNumber::doubleValue() const {
  if (holdsReal_) return real_;
  // Converts there and back to detect rounding. 9007199254740993 (2^53 + 1) becomes
  // 9007199254740992.0, which returns as a different integer, so the result is nil. The largest
  // Int rounds up to 2^63, where exactInteger itself gives nil.
  const double real = static_cast<double>(integer_);
  if (exactInteger(real) != integer_) return nil;
  return real;
}

BOOL NSNumber::isEqual(id object) const {
  // The class test has to come before the static_cast, which checks nothing itself.
  if (!object_isKindOfClass(object, objcClass())) return false;
  const auto* number = static_cast<const NSNumber*>(object);
  if (holdsReal_ && number->holdsReal_) return real_ == number->real_;
  if (!holdsReal_ && !number->holdsReal_) return integer_ == number->integer_;
  // Mixed kinds are compared as integers. Converting the integer to double instead would round
  // 9007199254740993 and make it equal to 9007199254740992.0.
  const NSNumber& real = holdsReal_ ? *this : *number;
  const NSNumber& integer = holdsReal_ ? *number : *this;
  return exactInteger(real.real_) == integer.integer_;
}

// Equal numbers hash alike: a real that equals an integer hashes as that integer.
std::size_t NSNumber::hash() const {
  if (!holdsReal_) return std::hash<Int>{}(integer_);
  if (const Optional<Int> integer = exactInteger(real_)) return std::hash<Int>{}(*integer);
  // Reached only by reals with no exact Int, such as 2.5, infinities, NaN or 1e300, so none of
  // them has an equal integer whose hash it must match.
  return std::hash<double>{}(real_);
}

Retained<NSString> NSNumber::description() const {
  return NSString::withText(holdsReal_ ? valuetext::plainText(real_)
                                       : valuetext::plainText(integer_));
}

// --- NSArray, NSSet ------------------------------------------------------------------------------

Class NSArray::objcClass() {
  // Registers no isEqual: or hash, so NSObject's identity versions apply: two lists made from the
  // same literal are different elements of a set.
  static const Class nsArray = ClassDefinition<NSArray, NSObject>("NSArray").registered();
  return nsArray;
}

id NSArray::init(Array<Retained<NSObject>> elements) {
  elements_ = std::move(elements);
  return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
}

Retained<NSArray> NSArray::fromLiteral(std::initializer_list<ObjectLiteral> elements) {
  return allocInit<NSArray>(literalObjects<Array>(elements));
}

Class NSSet::objcClass() {
  static const Class nsSet = ClassDefinition<NSSet, NSObject>("NSSet").registered();
  return nsSet;
}

id NSSet::init(Set<Retained<NSObject>> elements) {
  elements_ = std::move(elements);
  return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
}

Retained<NSSet> NSSet::fromLiteral(std::initializer_list<ObjectLiteral> elements) {
  return allocInit<NSSet>(literalObjects<Set>(elements));
}

// --- NSDictionary --------------------------------------------------------------------------------

Class NSDictionary::objcClass() {
  // description has to be registered for the runtime to find it; the C++ member alone would leave
  // NSObject's version, the class name, in use.
  static const Class nsDictionary = ClassDefinition<NSDictionary, NSObject>("NSDictionary")
                                        .method<&NSDictionary::description>("description")
                                        .registered();
  return nsDictionary;
}

id NSDictionary::init(Entries entries) {
  entries_ = std::move(entries);
  return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
}

Retained<NSDictionary> NSDictionary::fromLiteral(
    std::initializer_list<std::pair<ObjectLiteral, ObjectLiteral>> entries) {
  Entries objects;
  for (const auto& [key, value] : entries) {
    // Keys are matched by isEqual:, so a literal with the keys 2 and 2.0 traps too. Testing before
    // assign keeps a later entry from meeting an equal key.
    if (objects.contains(key.object()))
      text::fatalError("Dictionary literal contains duplicate keys");
    objects.assign(key.object(), value.object());
  }
  return allocInit<NSDictionary>(std::move(objects));
}

Retained<NSString> NSDictionary::description() const {
  std::string out = "{\n";
  // The key "Lv5" with the real 163.0 gives the line "    Lv5 = 163.0;". An empty table skips the
  // loop and prints "{", a line break and "}".
  for (const auto& [key, value] : entries_) {
    out += "    ";
    appendEntryPart(out, key);
    out += " = ";
    appendEntryPart(out, value);
    out += ";\n";
  }
  out += '}';
  return NSString::withText(text::Text(std::move(out)));
}

// --- Conversions ---------------------------------------------------------------------------------

Optional<text::Text> Bridging<text::Text>::fromObject(const Retained<NSObject>& object) {
  const Optional<Retained<NSString>> string = cast<NSString>(object);
  if (!string) return nil;
  return (*string)->text();
}

Optional<Int> Bridging<Int>::fromObject(const Retained<NSObject>& object) {
  const Optional<Retained<NSNumber>> number = cast<NSNumber>(object);
  if (!number) return nil;
  return (*number)->integerValue();
}

// Accepts either kind of number: 3 converts to 3.0, while an integer that a double would round
// gives nil, as does an object that is no NSNumber.
Optional<double> Bridging<double>::fromObject(const Retained<NSObject>& object) {
  const Optional<Retained<NSNumber>> number = cast<NSNumber>(object);
  if (!number) return nil;
  return (*number)->doubleValue();
}

Retained<NSObject> Bridging<Any>::toObject(const Any& value) {
  // Objects are looked for first so that one already held is returned as itself. An Any holding,
  // say, an Array<Int> matches none of the tests and traps, as its element type cannot be
  // recovered here.
  if (const Optional<Retained<NSObject>> object = internal::heldObject(value)) return *object;
  if (const auto* text = value.getIf<text::Text>()) return Bridging<text::Text>::toObject(*text);
  if (const auto* integer = value.getIf<Int>()) return Bridging<Int>::toObject(*integer);
  if (const auto* real = value.getIf<double>()) return Bridging<double>::toObject(*real);
  text::fatalError("a value of this type has no platform object");
}

}  // namespace platform

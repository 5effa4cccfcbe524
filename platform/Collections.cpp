#include "platform/Collections.h"

#include <cmath>
#include <limits>

namespace platform::collections {

namespace {

// Whether the platform's table text writes the text as it stands: not empty, and only ASCII
// letters, digits, "_" and ".".
bool printsPlain(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '_' && c != '.') return false;
  }
  return true;
}

void appendEntryPart(std::string& out, const PlatformObject& object) {
  const text::Text plain = valuetext::plainText(object);
  if (printsPlain(plain.utf8())) {
    out += plain.utf8();
  } else {
    valuetext::writeValue(out, object, valuetext::Form::debug);
  }
}

// The integer a real equals exactly, if there is one.
Optional<Int> exactInteger(double real) {
  // Int holds -2^63 <= x < 2^63; both bounds are exact in a double.
  constexpr double kBound = 9223372036854775808.0;
  if (!(real >= -kBound && real < kBound) || std::trunc(real) != real) return nil;
  return static_cast<Int>(real);
}

}  // namespace

namespace internal {

void cannotBridge(std::string_view from, const std::string& to) {
  std::string reason = "Could not cast value of type '";
  reason += from;
  reason += "' to '";
  reason += to;
  reason += "'";
  text::fatalError(reason);
}

Optional<Ref<PlatformObject>> heldObject(const Any& value) {
  if (const auto* object = value.getIf<Ref<PlatformObject>>()) return *object;
  if (const auto* string = value.getIf<Ref<NSString>>()) return Ref<PlatformObject>(*string);
  if (const auto* number = value.getIf<Ref<NSNumber>>()) return Ref<PlatformObject>(*number);
  if (const auto* list = value.getIf<Ref<NSArray>>()) return Ref<PlatformObject>(*list);
  if (const auto* set = value.getIf<Ref<NSSet>>()) return Ref<PlatformObject>(*set);
  if (const auto* table = value.getIf<Ref<NSDictionary>>()) return Ref<PlatformObject>(*table);
  return nil;
}

}  // namespace internal

bool NSString::isEqual(const PlatformObject& other) const {
  const auto* string = dynamic_cast<const NSString*>(&other);
  return string != nullptr && string->text() == text();
}

std::size_t NSString::hash() const { return static_cast<std::size_t>(text().hashValue()); }

Optional<Int> NSNumber::integerValue() const {
  if (holdsReal_) return nil;
  return integer_;
}

Optional<double> NSNumber::doubleValue() const {
  if (holdsReal_) return real_;
  const double real = static_cast<double>(integer_);
  if (exactInteger(real) != integer_) return nil;
  return real;
}

bool NSNumber::isEqual(const PlatformObject& other) const {
  const auto* number = dynamic_cast<const NSNumber*>(&other);
  if (number == nullptr) return false;
  if (holdsReal_ && number->holdsReal_) return real_ == number->real_;
  if (!holdsReal_ && !number->holdsReal_) return integer_ == number->integer_;
  const NSNumber& real = holdsReal_ ? *this : *number;
  const NSNumber& integer = holdsReal_ ? *number : *this;
  return exactInteger(real.real_) == integer.integer_;
}

// Equal numbers hash alike: a real that equals an integer hashes as that integer.
std::size_t NSNumber::hash() const {
  if (!holdsReal_) return std::hash<Int>{}(integer_);
  if (const Optional<Int> integer = exactInteger(real_)) return std::hash<Int>{}(*integer);
  return std::hash<double>{}(real_);
}

text::Text NSNumber::description() const {
  return holdsReal_ ? valuetext::plainText(real_) : valuetext::plainText(integer_);
}

Ref<NSArray> NSArray::fromLiteral(std::initializer_list<ObjectLiteral> elements) {
  Array<Ref<PlatformObject>> objects;
  for (const ObjectLiteral& element : elements) objects.append(element.object());
  return valuetext::make<NSArray>(std::move(objects));
}

Ref<NSSet> NSSet::fromLiteral(std::initializer_list<ObjectLiteral> elements) {
  Set<Ref<PlatformObject>> objects;
  for (const ObjectLiteral& element : elements) objects.insert(element.object());
  return valuetext::make<NSSet>(std::move(objects));
}

Ref<NSDictionary> NSDictionary::fromLiteral(
    std::initializer_list<std::pair<ObjectLiteral, ObjectLiteral>> entries) {
  Entries objects;
  for (const auto& [key, value] : entries) {
    if (objects.contains(key.object()))
      text::fatalError("Dictionary literal contains duplicate keys");
    objects.assign(key.object(), value.object());
  }
  return valuetext::make<NSDictionary>(std::move(objects));
}

text::Text NSDictionary::description() const {
  std::string out = "{\n";
  for (const auto& [key, value] : entries_) {
    out += "    ";
    appendEntryPart(out, *key);
    out += " = ";
    appendEntryPart(out, *value);
    out += ";\n";
  }
  out += '}';
  return text::Text(std::move(out));
}

Optional<text::Text> Bridging<text::Text>::fromObject(const Ref<PlatformObject>& object) {
  const auto* string = dynamic_cast<const NSString*>(&*object);
  if (string == nullptr) return nil;
  return string->text();
}

Optional<Int> Bridging<Int>::fromObject(const Ref<PlatformObject>& object) {
  const auto* number = dynamic_cast<const NSNumber*>(&*object);
  if (number == nullptr) return nil;
  return number->integerValue();
}

Optional<double> Bridging<double>::fromObject(const Ref<PlatformObject>& object) {
  const auto* number = dynamic_cast<const NSNumber*>(&*object);
  if (number == nullptr) return nil;
  return number->doubleValue();
}

Ref<PlatformObject> Bridging<Any>::toObject(const Any& value) {
  if (const Optional<Ref<PlatformObject>> object = internal::heldObject(value)) return *object;
  if (const auto* text = value.getIf<text::Text>()) return Bridging<text::Text>::toObject(*text);
  if (const auto* integer = value.getIf<Int>()) return Bridging<Int>::toObject(*integer);
  if (const auto* real = value.getIf<double>()) return Bridging<double>::toObject(*real);
  text::fatalError("a value of this type has no platform object");
}

}  // namespace platform::collections

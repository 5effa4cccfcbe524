/*
 * Holds the text object's methods and the helpers that the header's templates call to trap or to
 * print an object. Text results leave as owned references, which the receiving side adopts and
 * later releases.
 */
#include "platform/NSObject.h"

#include "valuetext/Print.h"

namespace platform {

using text::fatalError;

Class NSString::objcClass() {
  static const Class nsString = ClassDefinition<NSString, NSObject>("NSString")
                                    .method<&NSString::isEqual>("isEqual:")
                                    .method<&NSString::hash>("hash")
                                    .method<&NSString::description>("description")
                                    .method<&NSString::debugDescription>("debugDescription")
                                    .registered();
  return nsString;
}

id NSString::init(const text::Text& text) {
  text_ = PlatformText(text);
  // The super send names NSString's own class, not the object's, so the method search starts above
  // NSString even for a subclass instance.
  return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
}

BOOL NSString::isEqual(id object) const {
  // The class check must come first: the cast is valid only for an NSString or a subclass of it.
  return object_isKindOfClass(object, objcClass()) &&
         static_cast<const NSString*>(object)->text() == text();
}

std::size_t NSString::hash() const { return static_cast<std::size_t>(text().hashValue()); }

// Retains because the caller will release the result as a reference of its own.
Retained<NSString> NSString::description() { return Retained<NSString>::retaining(this); }

Retained<NSString> NSString::debugDescription() const {
  return withText(valuetext::debugText(text()));
}

void unimplementedInitializer(id object, std::string_view initializer) {
  fatalError("Use of unimplemented initializer '" + std::string(initializer) + "' for class '" +
             object_getClassName(object) + "'");
}

namespace internal {

// Has the plain shape of a method implementation, so the new reference goes out as a raw id.
id NSObject_description(id self, SEL) {
  return NSString::withText(text::Text(object_getClassName(self))).handOver();
}

void notOfClass(id object, Class cls) {
  if (object == nullptr)
    fatalError(std::string("no object where a ") + class_getName(cls) + " is expected");
  fatalError(std::string("an object of class ") + object_getClassName(object) + " where a " +
             class_getName(cls) + " is expected");
}

void fieldsOverUnknownLayout(std::string_view className) {
  fatalError(
      "class " + std::string(className) +
      ": its C++ type adds fields to a superclass whose instance its C++ base doesn't lay out");
}

void writeObjectText(std::string& out, NSObject* object, valuetext::Form form) {
  // Called through NSObject, these are sends, so overrides run. The local reference keeps the text
  // alive while its bytes are appended.
  const Retained<NSString> text =
      form == valuetext::Form::debug ? object->debugDescription() : object->description();
  out += text->text().utf8();
}

}  // namespace internal

}  // namespace platform

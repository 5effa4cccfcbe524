#include "platform/NSObject.h"

namespace platform {

using text::fatalError;

Class NSString::objcClass() {
  static const Class nsString = ClassDefinition<NSString, NSObject>("NSString").registered();
  return nsString;
}

id NSString::init(const text::Text& text) {
  text_ = PlatformText(text);
  return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
}

void unimplementedInitializer(id object, std::string_view initializer) {
  fatalError("Use of unimplemented initializer '" + std::string(initializer) + "' for class '" +
             object_getClassName(object) + "'");
}

namespace internal {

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

void writeObjectText(std::string& out, id object) {
  if (object_isKindOfClass(object, NSString::objcClass())) {
    out += static_cast<const NSString*>(object)->text().utf8();
  } else {
    out += object_getClassName(object);
  }
}

}  // namespace internal

}  // namespace platform

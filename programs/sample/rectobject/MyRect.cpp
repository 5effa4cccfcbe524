// MyRect at the level of the object runtime: its class data and its five method bodies, laid out
// as the platform's compiler lays out a class, and built alone into rectobject.o. Everything here
// is constant data or code: nothing runs before main, and the runtime realizes the class (fills
// in its selector references) the first time it is used. The object defines the class, its
// metaclass and the two offset words, and refers to nothing but NSObject's class and metaclass,
// objc_copyStruct and objc_msgLookupSuper2.

#include "programs/sample/rectobject/MyRect.h"

namespace {

using namespace platform;

// The selectors that the methods send.
objc_selector_reference selectorReferences[] = {{"init", nullptr}};
objc_selector_reference& initSelector = selectorReferences[0];

// An instance variable, at the offset that its word holds.
template <class T>
T* ivarOf(id object, std::ptrdiff_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
}

constexpr char kSuperInitTypes[] = "@16@0:8";
static_assert(methodTypeEncoding<id(id, SEL)>() == kSuperInitTypes);

// -initWithOrigin:upperRight: NSObject's init, then the two points, stored as they are (the
// object is not shared yet).
id initWithOriginUpperRight(id self, SEL, CGPoint origin, CGPoint upperRight) {
  const objc_super toSuperclass{self, &zelva_objc_class_MyRect};
  const SEL init = initSelector.selector;
  const id object = reinterpret_cast<id (*)(id, SEL)>(
      objc_msgLookupSuper2(&toSuperclass, init, kSuperInitTypes))(self, init);
  if (object != nullptr) {
    *ivarOf<CGPoint>(object, zelva_objc_ivar_MyRect_origin) = origin;
    *ivarOf<CGPoint>(object, zelva_objc_ivar_MyRect_upperRight) = upperRight;
  }
  return object;
}

// The accessors: each copies the point as one unit.
CGPoint readPoint(id self, std::ptrdiff_t offset) {
  CGPoint point;
  objc_copyStruct(&point, ivarOf<CGPoint>(self, offset), sizeof point, true, false);
  return point;
}

void writePoint(id self, std::ptrdiff_t offset, CGPoint point) {
  objc_copyStruct(ivarOf<CGPoint>(self, offset), &point, sizeof point, true, false);
}

CGPoint origin(id self, SEL) { return readPoint(self, zelva_objc_ivar_MyRect_origin); }
void setOrigin(id self, SEL, CGPoint point) {
  writePoint(self, zelva_objc_ivar_MyRect_origin, point);
}
CGPoint upperRight(id self, SEL) { return readPoint(self, zelva_objc_ivar_MyRect_upperRight); }
void setUpperRight(id self, SEL, CGPoint point) {
  writePoint(self, zelva_objc_ivar_MyRect_upperRight, point);
}

// The type encodings, as the published rules give them for the signatures above.
constexpr char kInitTypes[] = "@48@0:8{CGPoint=dd}16{CGPoint=dd}32";
constexpr char kGetterTypes[] = "{CGPoint=dd}16@0:8";
constexpr char kSetterTypes[] = "v32@0:8{CGPoint=dd}16";
static_assert(methodTypeEncoding<decltype(initWithOriginUpperRight)>() == kInitTypes);
static_assert(methodTypeEncoding<decltype(origin)>() == kGetterTypes);
static_assert(methodTypeEncoding<decltype(setOrigin)>() == kSetterTypes);
static_assert(methodTypeEncoding<decltype(upperRight)>() == kGetterTypes);
static_assert(methodTypeEncoding<decltype(setUpperRight)>() == kSetterTypes);

const objc_method methods[] = {
    {"initWithOrigin:upperRight:", kInitTypes, reinterpret_cast<IMP>(&initWithOriginUpperRight)},
    {"origin", kGetterTypes, reinterpret_cast<IMP>(&origin)},
    {"setOrigin:", kSetterTypes, reinterpret_cast<IMP>(&setOrigin)},
    {"upperRight", kGetterTypes, reinterpret_cast<IMP>(&upperRight)},
    {"setUpperRight:", kSetterTypes, reinterpret_cast<IMP>(&setUpperRight)},
};

constexpr char kPointIvarTypes[] = "{CGPoint=\"x\"d\"y\"d}";
constinit const objc_ivar ivars[] = {
    {&zelva_objc_ivar_MyRect_origin, "origin", kPointIvarTypes, alignof(CGPoint), sizeof(CGPoint)},
    {&zelva_objc_ivar_MyRect_upperRight, "upperRight", kPointIvarTypes, alignof(CGPoint),
     sizeof(CGPoint)},
};

constinit const objc_property properties[] = {
    {"origin", "T{CGPoint=dd},Vorigin"},
    {"upperRight", "T{CGPoint=dd},VupperRight"},
};

constinit const objc_class_data classData = {
    0, 8, 40, "MyRect", methods, ivars, properties, selectorReferences, nullptr, nullptr};
constinit const objc_class_data metaclassData = {objc_class_data::metaclass,
                                                 sizeof(objc_class),
                                                 sizeof(objc_class),
                                                 "MyRect",
                                                 {},
                                                 {},
                                                 {},
                                                 {},
                                                 nullptr,
                                                 nullptr};

}  // namespace

extern "C" {

std::ptrdiff_t zelva_objc_ivar_MyRect_origin = 8;
std::ptrdiff_t zelva_objc_ivar_MyRect_upperRight = 24;

constinit platform::objc_class zelva_objc_metaclass_MyRect = {
    {&zelva_objc_metaclass_NSObject}, &zelva_objc_metaclass_NSObject, &metaclassData};
constinit platform::objc_class zelva_objc_class_MyRect = {
    {&zelva_objc_metaclass_MyRect}, &zelva_objc_class_NSObject, &classData};
}

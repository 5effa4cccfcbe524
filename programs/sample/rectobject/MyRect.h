#pragma once

// MyRect: a rectangle of two corner points, a class of the object runtime defined at the
// runtime's own level (MyRect.cpp, delivered alone as the relocatable object rectobject.o), and
// its face for C++ code, where each member function sends the message of its name.
//
// Class data: the instance variables origin (offset 8) and upperRight (offset 24), each a
// CGPoint, in an instance of 40 bytes, class pointer first; atomic read-write properties of the
// same names; the methods initWithOrigin:upperRight:, origin, setOrigin:, upperRight and
// setUpperRight:. The initializer stores the two points as they are; the accessors copy a point
// as one unit (objc_copyStruct), so a reader on another thread never sees half of a write.

#include <cstddef>

#include "platform/NSObject.h"

// What rectobject.o exports (ObjectRuntime.h gives the naming scheme).
extern "C" {
extern platform::objc_class zelva_objc_class_MyRect;
extern platform::objc_class zelva_objc_metaclass_MyRect;
extern std::ptrdiff_t zelva_objc_ivar_MyRect_origin;
extern std::ptrdiff_t zelva_objc_ivar_MyRect_upperRight;
}

namespace sample {

class MyRect : public platform::NSObject {
 public:
  static platform::Class objcClass() { return &zelva_objc_class_MyRect; }

  // initWithOrigin:upperRight:
  platform::id init(platform::CGPoint origin, platform::CGPoint upperRight) {
    return platform::objc_msgSend<platform::id>(
        this, platform::sel_registerName("initWithOrigin:upperRight:"), origin, upperRight);
  }
  platform::CGPoint origin() {
    return platform::objc_msgSend<platform::CGPoint>(this, platform::sel_registerName("origin"));
  }
  void setOrigin(platform::CGPoint origin) {
    platform::objc_msgSend<void>(this, platform::sel_registerName("setOrigin:"), origin);
  }
  platform::CGPoint upperRight() {
    return platform::objc_msgSend<platform::CGPoint>(this,
                                                     platform::sel_registerName("upperRight"));
  }
  void setUpperRight(platform::CGPoint upperRight) {
    platform::objc_msgSend<void>(this, platform::sel_registerName("setUpperRight:"), upperRight);
  }
};

}  // namespace sample

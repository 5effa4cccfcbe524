#pragma once

// ARect: MyRect with its area, a class of the object runtime written in C++ (module Sample). It
// adds no fields, so its instances are MyRect's 40 bytes.

#include "platform/NSObject.h"
#include "programs/sample/rectobject/MyRect.h"

namespace sample {

using namespace platform;

class ARect : public MyRect {
 public:
  static Class objcClass() {
    static const Class aRect = ClassDefinition<ARect, MyRect>("ARect")
                                   .method<&ARect::area>("area")
                                   .property("area", "Td,N,R")
                                   .initializer<CGPoint, CGPoint>("initWithOrigin:upperRight:")
                                   .initializer<>("init")
                                   .registered();
    return aRect;
  }

  // init(origin:upperRight:): MyRect's initializer.
  id init(CGPoint origin, CGPoint upperRight) {
    return objc_msgSendSuper2<id>(
        {this, objcClass()}, sel_registerName("initWithOrigin:upperRight:"), origin, upperRight);
  }
  // init(): NSObject's.
  id init() { return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init")); }

  // The width times the height, each corner read through its getter, in the order upperRight,
  // origin, upperRight, origin; negative when the upper-right corner lies left of or below the
  // origin (no absolute value is taken).
  CGFloat area() {
    const CGFloat right = upperRight().x;
    const CGFloat left = origin().x;
    const CGFloat top = upperRight().y;
    const CGFloat bottom = origin().y;
    return (right - left) * (top - bottom);
  }
};

}  // namespace sample

#pragma once

// The foods of Folio16-8: classes of the object runtime written in C++ (module main). A fruit
// makes a juice; a juice says when it is destroyed.

#include "platform/NSObject.h"
#include "valuetext/ValueText.h"

namespace folio16_8 {

using namespace valuetext;
using namespace platform;

class Food : public NSObject {
 public:
  static Class objcClass() {
    static const Class food = ClassDefinition<Food, NSObject>("Food")
                                  .ivar<&Food::_name>("_name")
                                  .initializer<Text>("init:")
                                  .initializer<>("init")
                                  .registered();
    return food;
  }

  // init(_:): keeps the name, then gives NSObject's init its turn and hands on its result.
  id init(Text name) {
    _name = std::move(name);
    return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
  }
  // init(), inherited from NSObject, is not implemented.
  id init() { unimplementedInitializer(this, "init()"); }

  Text _name;
};

class Fruit : public Food {
 public:
  static Class objcClass() {
    static const Class fruit = ClassDefinition<Fruit, Food>("Fruit")
                                   .method<&Fruit::name>("name")
                                   .property("name", "T@\"NSString\",N,R")
                                   .method<&Fruit::makeJuice>("makeJuice")
                                   .registered();
    return fruit;
  }

  Text name() const { return _name; }
  // A new juice of the same name, held by the caller alone.
  Retained<Food> makeJuice() const;
};

class Juice : public Food {
 public:
  static Class objcClass() {
    static const Class juice = ClassDefinition<Juice, Food>("Juice")
                                   .method<&Juice::name>("name")
                                   .property("name", "T@\"NSString\",N,R")
                                   .method<&Juice::dealloc>("dealloc")
                                   .registered();
    return juice;
  }

  Text name() const { return _name + "ジュース"_t; }

  // The deinitializer says so, then Food's dealloc (NSObject's) finishes the destruction.
  void dealloc() {
    printItems(interpolated("deinit: ", name()));
    objc_msgSendSuper2<void>({this, objcClass()}, sel_registerName("dealloc"));
  }
};

inline Retained<Food> Fruit::makeJuice() const { return allocInit<Juice>(_name); }

}  // namespace folio16_8

#pragma once

// The creatures of Folio16-7: classes of the object runtime written in C++ (module main). A
// creature speaks; a human also speaks to another creature. Neither says anything when it dies.

#include "platform/NSObject.h"
#include "valuetext/ValueText.h"

namespace folio16_7 {

using namespace valuetext;
using namespace platform;

class Creature : public NSObject {
 public:
  static Class objcClass() {
    static const Class creature = ClassDefinition<Creature, NSObject>("Creature")
                                      .ivar<&Creature::name>("name")
                                      .property("name", "T@\"NSString\",N,R,Vname")
                                      .initializer<Text>("init:")
                                      .initializer<>("init")
                                      .method<&Creature::speak>("speak")
                                      .registered();
    return creature;
  }

  // init(_:): keeps the name, then gives NSObject's init its turn and hands on its result.
  id init(Text initialName) {
    name = std::move(initialName);
    return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
  }
  // init(), inherited from NSObject, is not implemented.
  id init() { unimplementedInitializer(this, "init()"); }

  void speak() const { printItems(interpolated(name, ": . . .")); }

  Text name;  // set by the initializer, never changed
};

class Human : public Creature {
 public:
  static Class objcClass() {
    static const Class human =
        ClassDefinition<Human, Creature>("Human").method<&Human::speakTo>("speakTo:").registered();
    return human;
  }

  // The speaker's name first, then the one spoken to.
  void speakTo(const Creature* other) const {
    printItems(interpolated(name, ": こんにちは、", other->name, "さん。"));
  }
};

}  // namespace folio16_7

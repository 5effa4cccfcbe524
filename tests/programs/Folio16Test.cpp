// Folio16-8 and Folio16-7: the classes that the two scripts drive by selector, and the
// ownership of the references that the selector calls hand back.

#include <gtest/gtest.h>

#include <string>

#include "programs/folio16-7/Creatures.h"
#include "programs/folio16-8/Foods.h"
#include "support/CapturedOutput.h"
#include "support/TextForms.h"

namespace {

// --- Folio16-8 -----------------------------------------------------------------------------

namespace foods {

using namespace folio16_8;

// The text of a name that a selector call hands back, taken over.
std::string nameBySelector(const Retained<NSObject>& object) {
  // The call hands back a reference that the caller already owns, so adopt() takes it without
  // another retain and the temporary releases it once the text is copied out.
  return plain(forced(object->performSelector(sel_registerName("name"))).adopt());
}

TEST(Folio168Test, AFruitIsNamedAsItIsAndItsJuiceAddsジュース) {
  const Retained<Fruit> pear = allocInit<Fruit>("梨"_t);
  EXPECT_EQ(nameBySelector(pear), "梨");
  const Retained<Food> juice = pear->makeJuice();
  // The static type is only Food, so the runtime class has to be asked to see that a Juice was
  // made.
  EXPECT_EQ(object_getClass(juice.get()), Juice::objcClass());
  std::string name;
  // juice still holds its reference outside the capture, so output here could come only from the
  // name call itself; a deinit line would mean that one release too many had happened.
  const std::string said = capturedOutput([&] { name = nameBySelector(juice); });
  EXPECT_EQ(name, "梨ジュース");
  EXPECT_EQ(said, "");
}

TEST(Folio168Test, TheJuiceSaysItDiesWhenItsLastReferenceGoes) {
  const Retained<Fruit> peach = allocInit<Fruit>("モモ"_t);
  const std::string said = capturedOutput([&] {
    Retained<NSObject> adopted =
        forced(peach->performSelector(sel_registerName("makeJuice"), peach.get())).adopt();
    // The copy retains, so the juice now has two references and the reset below must not end it.
    const Retained<NSObject> second = adopted;
    adopted.reset();
    // The dash marks the moment after the first release. If the juice died at the reset, its
    // deinit line would come before the dash and the comparison would fail.
    std::printf("-\n");
  });  // the second reference goes here
  EXPECT_EQ(said, "-\ndeinit: モモジュース\n");
}

TEST(Folio168Test, AJuiceTakenByCopyNeverDies) {
  const Retained<Fruit> orange = allocInit<Fruit>("みかん"_t);
  const std::string said = capturedOutput([&] {
    // copy() retains on top of the reference that the call already handed over. The reset gives
    // back one of the two, so the count stays at one and no deinit line is printed.
    Retained<NSObject> copied =
        forced(orange->performSelector(sel_registerName("makeJuice"), orange.get())).copy();
    copied.reset();
  });
  EXPECT_EQ(said, "");
}

TEST(Folio168Test, ClassesAreRegisteredWithTheirNameFieldAndProperty) {
  const Ivar name = class_getInstanceVariable(Juice::objcClass(), "_name");
  ASSERT_NE(name, nullptr);
  // The field comes right after the 8-byte class pointer that starts the object.
  EXPECT_EQ(ivar_getOffset(name), 8);
  for (const Class cls : {Fruit::objcClass(), Juice::objcClass()}) {
    EXPECT_EQ(class_getSuperclass(cls), Food::objcClass());
    // T gives the type, N means nonatomic and R read-only. There is no V part, so the attributes
    // name no backing variable.
    EXPECT_STREQ(property_getAttributes(class_getProperty(cls, "name")), "T@\"NSString\",N,R");
    // An object is returned and the arguments take 16 bytes: the receiver at 0 and the selector at
    // 8. The init: encoding below adds an object at 16, which makes 24.
    EXPECT_STREQ(method_getTypeEncoding(class_getInstanceMethod(cls, sel_registerName("name"))),
                 "@16@0:8");
  }
  EXPECT_STREQ(method_getTypeEncoding(
                   class_getInstanceMethod(Fruit::objcClass(), sel_registerName("init:"))),
               "@24@0:8@16");
}

TEST(Folio168DeathTest, TheInitializerWithoutArgumentsIsNotImplemented) {
  // The pattern is a regular expression, so the parentheses of init() are escaped.
  EXPECT_DEATH(objc_msgSend<id>(objc_allocWithZone(Fruit::objcClass()), sel_registerName("init")),
               "Fatal error: Use of unimplemented initializer 'init\\(\\)' for class 'Fruit'");
}

TEST(Folio168Test, InitWithATextArgumentGoesThroughAnNSString) {
  const id allocated = objc_allocWithZone(Fruit::objcClass());
  const Retained<NSString> name = NSString::withText("\u30E2\u30E2"_t);
  // The initializer takes over the allocated reference and gives one back, so the result is
  // adopted; retaining it here would leave the fruit with a reference that nobody releases.
  const Retained<Fruit> fruit = Retained<Fruit>::adopt(
      checkedCast<Fruit>(objc_msgSend<id>(allocated, sel_registerName("init:"), name.get())));
  EXPECT_EQ(fruit->name().utf8(), "\u30E2\u30E2");
}

}  // namespace foods

// --- Folio16-7 -----------------------------------------------------------------------------

namespace creatures {

using namespace folio16_7;

TEST(Folio167Test, OnlyAHumanAnswersSpeakToButEveryCreatureSpeaks) {
  const Retained<Creature> giant = allocInit<Creature>("巨人"_t);
  const Retained<Human> human = allocInit<Human>("遊太"_t);
  const SEL speak = sel_registerName("speak");
  const SEL speakTo = sel_registerName("speakTo:");
  EXPECT_FALSE(giant->respondsToSelector(speakTo));
  EXPECT_TRUE(giant->respondsToSelector(speak));
  EXPECT_TRUE(human->respondsToSelector(speakTo));
  EXPECT_TRUE(human->respondsToSelector(speak));
  // speak goes through the selector as a script would send it, and the line begins with the
  // receiver's name.
  EXPECT_EQ(capturedOutput([&] { human->performSelector(speak); }), "遊太: . . .\n");
}

TEST(Folio167Test, TheSpeakerNamesItselfBeforeTheOneItSpeaksTo) {
  const Retained<Human> me = allocInit<Human>("良田"_t);
  const Retained<Human> other = allocInit<Human>("瀬能"_t);
  const Retained<Creature> giant = allocInit<Creature>("巨人"_t);
  const SEL speakTo = sel_registerName("speakTo:");
  EXPECT_EQ(capturedOutput([&] {
              // speakTo: has no result to give, and performSelector reports that as nil.
              EXPECT_EQ(other->performSelector(speakTo, me.get()), nil);
              me->performSelector(speakTo, giant.get());  // any creature may be spoken to
            }),
            "瀬能: こんにちは、良田さん。\n良田: こんにちは、巨人さん。\n");
}

TEST(Folio167DeathTest, SpeakingToAnObjectThatIsNoCreatureTraps) {
  const Retained<Human> me = allocInit<Human>("良田"_t);
  const Retained<NSString> text = NSString::withText("巨人"_t);
  // The argument's class is checked at run time, because a selector call accepts an object of any
  // class. The NSString holds a plausible name, so it is the class and not the content that is
  // refused.
  EXPECT_DEATH(me->performSelector(sel_registerName("speakTo:"), text.get()),
               "Fatal error: an object of class NSString where a Creature is expected");
}

TEST(Folio167Test, TheNameIsAnInstanceVariableAndAReadOnlyProperty) {
  // Here the variable is called name, without the underscore of Folio16-8, and the property's
  // attributes end in Vname to point at it.
  const Ivar name = class_getInstanceVariable(Human::objcClass(), "name");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(ivar_getName(name), "name");
  EXPECT_STREQ(property_getAttributes(class_getProperty(Human::objcClass(), "name")),
               "T@\"NSString\",N,R,Vname");
}

}  // namespace creatures

}  // namespace

// The object runtime and its root class: class data, messages through the class chain, super
// sends, typed sends, reference counts and dealloc, the ownership of selector results, equality
// and hashing, descriptions and the text forms, casts, NSString, and the atomic struct copy.

#include "platform/ObjectRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/NSObject.h"
#include "support/TextForms.h"
#include "valuetext/Dictionary.h"

namespace {

using namespace platform;
using text::Text;
using text::operator""_t;
using valuetext::forced;
using valuetext::Optional;

// What happened, in order.
std::vector<std::string> events;

// A native field that says when it is destroyed.
struct Tag {
  // Empty unless a test sets it, and an unnamed tag goes silently, so objects a test isn't
  // watching leave no destruction event among those it compares.
  std::string name;
  ~Tag() {
    if (!name.empty()) events.push_back(name + " destroyed");
  }
};

// The top of the test's class chain. It overrides the root's messages nowhere, so an Animal's last
// release runs NSObject's dealloc alone, and its tag is the witness that the native fields were
// destroyed.
class Animal : public NSObject {
 public:
  static Class objcClass() {
    // A static local, so the class is registered once, on the first call, and later calls return
    // the same Class. Registering the name a second time would trap.
    static const Class animal = ClassDefinition<Animal, NSObject>("Animal")
                                    .ivar<&Animal::legs>("legs")
                                    .ivar<&Animal::tag>("tag")
                                    .initializer<long>("initWithLegs:")
                                    .method<&Animal::sound>("sound")
                                    .method<&Animal::legCount>("legCount")
                                    .method<&Animal::describe>("describe")
                                    .method<&Animal::rest>("rest")
                                    .method<&Animal::greet>("greet:")
                                    .method<&Animal::offspring>("offspring")
                                    .property("legs", "Tq,N,R,Vlegs")
                                    .registered();
    return animal;
  }

  // Registered as initWithLegs:, but what it sends on is plain init. The pair names the class this
  // method is written in, so the search starts at NSObject even when the receiver is a Dog or a
  // Runt.
  id init(long count) {
    legs = count;
    return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
  }

  // The Text result crosses the message boundary as an NSString object, so the registered encoding
  // is "@16@0:8" and a sender asks for an id.
  Text sound() const { return "..."_t; }
  long legCount() const { return legs; }
  Text describe() const { return "Animal"_t; }
  void rest() { events.push_back("rest"); }
  // Records the legs of the argument, not of the receiver, so "greet 2" in the events shows that
  // the right object was passed.
  void greet(const Animal* other) { events.push_back("greet " + std::to_string(other->legs)); }
  // Makes a plain Animal even when the receiver is a Dog. The sender receives a reference that it
  // must take over, which is what the adopt and copy tests work with.
  Retained<Animal> offspring() const { return allocInit<Animal>(legs); }

  long legs = 0;
  Tag tag;
};

// Adds methods but no fields, so its instances are exactly as large as an Animal. The methods
// aren't virtual: a send picks Dog's because the same selector is registered again lower in the
// chain.
class Dog : public Animal {
 public:
  static Class objcClass() {
    static const Class dog = ClassDefinition<Dog, Animal>("Dog")
                                 .method<&Dog::sound>("sound")
                                 .method<&Dog::describe>("describe")
                                 .method<&Dog::dealloc>("dealloc")
                                 .registered();
    return dog;
  }

  Text sound() const { return "ワン"_t; }
  // The superclass's description, then its own: a super send from here starts at Animal, also
  // when the receiver is a Puppy, which inherits this method.
  Text describe() {
    // The class given here must be Dog's own, not the receiver's. For a Puppy, starting above the
    // receiver's class would find this very method again, and the call would recurse without end.
    const id described = objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("describe"));
    // The answer to the send belongs to this caller. Adopting it without a further retain lets it
    // be released when text goes out of scope, after the string has been built.
    const Retained<NSString> text = Retained<NSString>::adopt(checkedCast<NSString>(described));
    return text->text() + " Dog"_t;
  }
  // The event is recorded before the super send because NSObject's dealloc destroys the fields:
  // that gives the order "Dog dealloc", then "tag destroyed". Nothing may touch the object after
  // the super send.
  void dealloc() {
    events.push_back("Dog dealloc");
    objc_msgSendSuper2<void>({this, objcClass()}, sel_registerName("dealloc"));
  }
};

// Adds nothing of its own. It exists so that methods written in Dog run with a receiver of another
// class, the case in which a wrong starting point for a super send shows.
class Puppy : public Dog {
 public:
  static Class objcClass() {
    static const Class puppy = ClassDefinition<Puppy, Dog>("Puppy").registered();
    return puppy;
  }
};

// One level further down, so that a lookup has to pass two classes without methods before it
// reaches Dog, and three classes before it reaches Animal.
class Runt : public Puppy {
 public:
  static Class objcClass() {
    static const Class runt = ClassDefinition<Runt, Puppy>("Runt").registered();
    return runt;
  }
};

class RuntimeTest : public testing::Test {
 protected:
  // The events are global, and objects that live to the end of a test still record their dealloc
  // after its last check. Without the clearing, those entries would show up in the next test.
  void SetUp() override { events.clear(); }
};

// The text of a message's NSString result, which the caller owns.
std::string textAnswer(id receiver, SEL selector) {
  // The result type is part of what a send checks, so this works for methods whose encoding starts
  // with "@", Text results among them.
  const id answer = objc_msgSend<id>(receiver, selector);
  // The adopted reference is a temporary that lives to the end of the statement, so the bytes are
  // copied into the string before the object can be released.
  return std::string(Retained<NSString>::adopt(checkedCast<NSString>(answer))->text().utf8());
}

// --- Selectors and encodings ---------------------------------------------------------------------

TEST(ObjectRuntimeSelectorTest, OneSelectorPerName) {
  // Selectors compare by pointer. The second name is put together at run time, so equality can't
  // come from two equal literals sharing one address.
  const SEL speak = sel_registerName("speak");
  EXPECT_EQ(sel_registerName(std::string("spe") + "ak"), speak);
  EXPECT_NE(sel_registerName("speakTo:"), speak);
  EXPECT_STREQ(sel_getName(speak), "speak");
}

// An encoding is the result type, the size of the whole argument frame, then the type and offset
// of each argument. In "v24@0:8@16" the receiver is at 0, the selector at 8 and an object at 16,
// which ends the frame at 24.
TEST(ObjectRuntimeEncodingTest, MethodEncodingsFollowThePublishedRules) {
  struct Case {
    TypeEncoding derived;
    std::string_view expected;
  };
  // A struct passed by value takes its full size: two points of 16 bytes at 16 and 32 make a frame
  // of 48. Nothing is padded to an eight-byte boundary: a float at 16 takes 4 bytes, so the
  // unsigned long follows at 20 and the class at 28, for 36 in all.
  const Case cases[] = {
      {methodTypeEncoding<id(id, SEL)>(), "@16@0:8"},
      {methodTypeEncoding<void(id, SEL)>(), "v16@0:8"},
      {methodTypeEncoding<void(id, SEL, id)>(), "v24@0:8@16"},
      {methodTypeEncoding<id(id, SEL, SEL, id)>(), "@32@0:8:16@24"},
      {methodTypeEncoding<BOOL(id, SEL, SEL)>(), "c24@0:8:16"},
      {methodTypeEncoding<CGPoint(id, SEL)>(), "{CGPoint=dd}16@0:8"},
      {methodTypeEncoding<void(id, SEL, CGPoint)>(), "v32@0:8{CGPoint=dd}16"},
      {methodTypeEncoding<id(id, SEL, CGPoint, CGPoint)>(), "@48@0:8{CGPoint=dd}16{CGPoint=dd}32"},
      {methodTypeEncoding<double(id, SEL)>(), "d16@0:8"},
      // Integers narrower than an int take an int's room in the frame.
      {methodTypeEncoding<void(id, SEL, char, bool, short)>(), "v28@0:8c16B20s24"},
      {methodTypeEncoding<long(id, SEL, float, unsigned long, Class)>(), "q36@0:8f16Q20#28"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.derived.view(), c.expected);
}

// --- Class data
// ------------------------------------------------------------------------------------

TEST_F(RuntimeTest, AClassWrittenInCppIsRegisteredWithItsLayoutPropertiesAndMethods) {
  const Class animal = Animal::objcClass();
  EXPECT_STREQ(class_getName(animal), "Animal");
  EXPECT_EQ(class_getSuperclass(animal), NSObject::objcClass());
  // The instance size is that of the C++ object, with no room added for bookkeeping.
  EXPECT_EQ(class_getInstanceSize(animal), sizeof(Animal));

  // The metaclass: its superclass is NSObject's metaclass; every metaclass's class is the root's.
  const Class metaclass = object_getClass(animal);
  EXPECT_TRUE(class_isMetaClass(metaclass));
  EXPECT_EQ(class_getSuperclass(metaclass), object_getClass(NSObject::objcClass()));
  EXPECT_EQ(object_getClass(metaclass), object_getClass(NSObject::objcClass()));
  // The root's metaclass is its own class, so following the class pointers ends in a loop there
  // and not in a null.
  EXPECT_EQ(object_getClass(object_getClass(NSObject::objcClass())),
            object_getClass(NSObject::objcClass()));
  // The methods of the definition are instance methods and belong to the class itself, so the
  // metaclass has none.
  EXPECT_TRUE(class_copyMethodList(metaclass).empty());

  // The instance variables sit where C++ put the fields.
  const Retained<Animal> animalObject = allocInit<Animal>(4L);
  // Measured on a live object because Animal has fields in both a base and a derived class. Such a
  // type isn't standard layout, and offsetof isn't guaranteed to work on it.
  const auto offsetOf = [&](const void* field) {
    return static_cast<const char*>(field) - reinterpret_cast<const char*>(animalObject.get());
  };
  const Ivar legs = class_getInstanceVariable(animal, "legs");
  ASSERT_NE(legs, nullptr);
  EXPECT_EQ(ivar_getOffset(legs), offsetOf(&animalObject->legs));
  EXPECT_STREQ(ivar_getTypeEncoding(legs), "q");
  EXPECT_EQ(legs->size, sizeof(long));
  EXPECT_EQ(legs->alignment, alignof(long));
  const Ivar tag = class_getInstanceVariable(animal, "tag");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(ivar_getOffset(tag), offsetOf(&animalObject->tag));
  EXPECT_STREQ(ivar_getTypeEncoding(tag), "?");  // a native type

  // The attribute text comes back exactly as it was given to the definition.
  EXPECT_STREQ(property_getAttributes(class_getProperty(animal, "legs")), "Tq,N,R,Vlegs");

  // The methods in the order of the definition, each with the encoding of its bridged
  // signature: a Text goes out as an object, an object comes in as one.
  std::vector<std::string> methods;
  // The list holds the class's own methods: NSObject's, such as isEqual: and hash, don't appear
  // although an Animal answers them.
  for (const Method method : class_copyMethodList(animal)) {
    methods.push_back(std::string(sel_getName(method_getName(method))) + " " +
                      method_getTypeEncoding(method));
  }
  EXPECT_EQ(methods,
            (std::vector<std::string>{"initWithLegs: @24@0:8q16", "sound @16@0:8",
                                      "legCount q16@0:8", "describe @16@0:8", "rest v16@0:8",
                                      "greet: v24@0:8@16", "offspring @16@0:8"}));
}

TEST_F(RuntimeTest, InstanceBeginsWithItsClassPointerAndItsCountLivesOutsideIt) {
  const Retained<Dog> dog = allocInit<Dog>(4L);
  Class first8Bytes;
  // Copying the bytes reads the start of the object as raw memory, without an access through a
  // pointer of an unrelated type.
  std::memcpy(&first8Bytes, dog.get(), sizeof first8Bytes);
  EXPECT_EQ(first8Bytes, Dog::objcClass());
  // A class that adds no fields keeps its superclass's size; nothing is added for the count.
  EXPECT_EQ(class_getInstanceSize(Dog::objcClass()), sizeof(Animal));
  // A root instance is the class pointer and nothing more, which is why the first field of a
  // direct subclass can sit at offset 8.
  EXPECT_EQ(class_getInstanceSize(NSObject::objcClass()), sizeof(objc_object));
}

// --- Messages
// --------------------------------------------------------------------------------------

TEST_F(RuntimeTest, SendFindsOwnInheritedAndOverridingMethodsThroughTheChain) {
  const SEL sound = sel_registerName("sound");
  const SEL legCount = sel_registerName("legCount");
  struct Case {
    id object;
    const char* sound;
  };
  const Retained<Animal> animal = allocInit<Animal>(4L);
  const Retained<Dog> dog = allocInit<Dog>(4L);
  const Retained<Runt> runt = allocInit<Runt>(3L);  // Dog's sound is two classes up
  for (const Case& c :
       {Case{animal.get(), "..."}, Case{dog.get(), "ワン"}, Case{runt.get(), "ワン"}}) {
    EXPECT_EQ(textAnswer(c.object, sound), c.sound);
  }
  // The result type must be long to match the "q" in the method's encoding; asking for an int
  // would trap.
  EXPECT_EQ(objc_msgSend<long>(runt.get(), legCount), 3);  // three classes up

  for (const SEL selector : {sound, legCount, sel_registerName("respondsToSelector:")}) {
    EXPECT_TRUE(runt->respondsToSelector(selector)) << sel_getName(selector);
  }
  EXPECT_FALSE(runt->respondsToSelector(sel_registerName("fly")));
  // The colon is part of a selector's name: "dealloc:" is another selector than "dealloc", which
  // the class does answer.
  EXPECT_FALSE(class_respondsToSelector(Animal::objcClass(), sel_registerName("dealloc:")));
  // No class answers no selector.
  EXPECT_FALSE(runt->respondsToSelector(nullptr));
  EXPECT_EQ(class_getInstanceMethod(Runt::objcClass(), nullptr), nullptr);
}

TEST_F(RuntimeTest, SuperSendStartsAboveTheClassItIsWrittenInSoAnInheritedOneDoesNotRecurse) {
  const SEL describe = sel_registerName("describe");
  // The temporary reference lives until the whole check is done, so the raw pointer taken from it
  // stays valid during the send.
  EXPECT_EQ(textAnswer(allocInit<Dog>(4L).get(), describe), "Animal Dog");
  EXPECT_EQ(textAnswer(allocInit<Puppy>(4L).get(), describe), "Animal Dog");  // Dog's, inherited
  EXPECT_EQ(textAnswer(allocInit<Runt>(4L).get(), describe), "Animal Dog");
}

using RuntimeDeathTest = RuntimeTest;

// Each death check runs its statement in a child process, so a trap ends the child and the dog
// stays usable for the next check. The encoding the sender implies is compared with the method's
// as a whole: an int result where a long is declared is refused, and so is a long argument where
// an object is expected.
TEST_F(RuntimeDeathTest, UnknownSelectorsMismatchedEncodingsAndNoReceiverTrap) {
  const Retained<Dog> dog = allocInit<Dog>(4L);
  EXPECT_DEATH(objc_msgSend<void>(dog.get(), sel_registerName("fly")),
               "Fatal error: -\\[Dog fly\\]: unrecognized selector sent to instance");
  EXPECT_DEATH(objc_msgSend<int>(dog.get(), sel_registerName("legCount")),
               "Fatal error: -\\[Dog legCount\\]: sent as i16@0:8, but the method's type is "
               "q16@0:8");
  EXPECT_DEATH(objc_msgSend<void>(dog.get(), sel_registerName("greet:"), 4L),
               "sent as v24@0:8q16, but the method's type is v24@0:8@16");
  // A message to null is an error in this runtime; it doesn't quietly return zero, as one might
  // expect from Objective-C.
  EXPECT_DEATH(objc_msgSend<void>(nullptr, sel_registerName("rest")),
               "Fatal error: message rest sent to no object");
  EXPECT_DEATH(objc_msgSendSuper2<void>({dog.get(), Dog::objcClass()}, sel_registerName("fly")),
               "unrecognized selector");
  // Here the lookup succeeds, in Animal, and the type check still applies: a super send is held to
  // the same encoding rule as an ordinary one.
  EXPECT_DEATH(objc_msgSendSuper2<int>({dog.get(), Dog::objcClass()}, sel_registerName("rest")),
               "sent as i16@0:8, but the method's type is v16@0:8");
}

TEST_F(RuntimeDeathTest, AMessageWithNoSelectorTrapsOnEveryPathThatSendsOne) {
  const Retained<Dog> dog = allocInit<Dog>(4L);
  struct Case {
    const char* path;
    std::function<void()> send;
    const char* trap;
  };
  // A class can receive messages too, and the trap then says "class Dog" where an object gives
  // "instance of Dog". With both receiver and selector missing, the selector is what gets
  // reported, unlike a send of rest to null, which complains of no object.
  const Case cases[] = {
      {"send", [&] { objc_msgSend<void>(dog.get(), nullptr); },
       "Fatal error: message with no selector sent to instance of Dog"},
      {"send to a class", [] { objc_msgSend<id>(Dog::objcClass(), nullptr); },
       "Fatal error: message with no selector sent to class Dog"},
      {"send to no object", [] { objc_msgSend<void>(nullptr, nullptr); },
       "Fatal error: message with no selector sent to no object"},
      {"super send",
       [&] {
         objc_msgSendSuper2<void>({dog.get(), Dog::objcClass()}, nullptr);
       },
       "Fatal error: message with no selector sent to instance of Dog"},
      {"performSelector:", [&] { dog->performSelector(nullptr); },
       "Fatal error: message with no selector sent to instance of Dog"},
      {"performSelector:withObject:", [&] { dog->performSelector(nullptr, dog.get()); },
       "Fatal error: message with no selector sent to instance of Dog"},
  };
  for (const Case& c : cases) EXPECT_DEATH(c.send(), c.trap) << c.path;
}

// Unlike a question about no selector, which no class answers, one about no class has no one to
// answer it; and a managed reference always holds an object.
TEST_F(RuntimeDeathTest, AQuestionAboutNoClassAndAManagedReferenceToNoObjectTrap) {
  // A properly registered selector, so that in the calls taking both, the missing class is the one
  // thing wrong.
  const SEL rest = sel_registerName("rest");
  struct Case {
    const char* call;
    std::function<void()> make;
    const char* trap;
  };
  const Case cases[] = {
      {"class_getInstanceSize", [] { class_getInstanceSize(nullptr); }, "Fatal error: no class"},
      {"class_getInstanceMethod", [&] { class_getInstanceMethod(nullptr, rest); },
       "Fatal error: no class"},
      {"class_respondsToSelector", [&] { class_respondsToSelector(nullptr, rest); },
       "Fatal error: no class"},
      {"class_copyMethodList", [] { class_copyMethodList(nullptr); }, "Fatal error: no class"},
      {"Retained::adopt", [] { Retained<Dog>::adopt(nullptr); },
       "Fatal error: a managed reference to no object"},
      {"Retained::retaining", [] { Retained<Dog>::retaining(nullptr); },
       "Fatal error: a managed reference to no object"},
  };
  for (const Case& c : cases) EXPECT_DEATH(c.make(), c.trap) << c.call;
}

TEST_F(RuntimeDeathTest, AnObjectArgumentOfAnotherClassTraps) {
  const Retained<Dog> dog = allocInit<Dog>(4L);
  const Retained<NSString> text = NSString::withText("x"_t);
  // Both classes are encoded as "@", so the encodings match and the send gets past that check. The
  // argument's class is checked separately, before greet can read legs from an object that has
  // none.
  EXPECT_DEATH(objc_msgSend<void>(dog.get(), sel_registerName("greet:"), text.get()),
               "Fatal error: an object of class NSString where a Animal is expected");
  EXPECT_DEATH(checkedCast<Dog>(allocInit<Animal>(4L).get()),
               "an object of class Animal where a Dog is expected");
}

// --- Reference counts --------------------------------------------------------------------------

TEST_F(RuntimeTest, LastReleaseSendsDeallocSoTheOverrideRunsThenTheFieldsAreDestroyed) {
  // The count goes from 1 to 2 with the copy, back to 1 at the first reset, where no event may
  // appear, and to 0 at the second. That last release sends dealloc as a message, which is how
  // Dog's override is reached.
  Retained<Dog> dog = allocInit<Dog>(4L);
  dog->tag.name = "tag";
  Retained<Dog> second = dog;
  dog.reset();
  EXPECT_TRUE(events.empty());
  second.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"Dog dealloc", "tag destroyed"}));

  events.clear();
  Retained<Animal> animal = allocInit<Animal>(2L);  // NSObject's dealloc alone
  animal->tag.name = "animal";
  animal.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"animal destroyed"}));
}

TEST_F(RuntimeTest, AdoptTakesTheHandedReferenceOverAndCopyKeepsItForGood) {
  const Retained<Dog> parent = allocInit<Dog>(4L);
  const SEL offspring = sel_registerName("offspring");

  // adopt() takes over the reference that the method handed out without adding one, so the count
  // is 1 and a single reset destroys the object.
  Retained<NSObject> adopted = forced(parent->performSelector(offspring)).adopt();
  // The cast down is valid because offspring makes an Animal, whatever the class of the parent.
  static_cast<Animal*>(adopted.get())->tag.name = "adopted";
  adopted.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"adopted destroyed"}));

  events.clear();
  // copy() takes a reference of its own and leaves the handed one outstanding. With the second
  // reference below the count is 3, and releasing both managed references still leaves 1, so no
  // destruction is recorded.
  Retained<NSObject> copied = forced(parent->performSelector(offspring)).copy();
  static_cast<Animal*>(copied.get())->tag.name = "copied";
  const Retained<NSObject> second = copied;
  copied.reset();
  EXPECT_TRUE(events.empty());  // the handed reference is never given back
}

// adopt() and copy() consume the handed reference: they are called on an Unmanaged that goes, so
// that a second use can't be written.
template <class Handed>
concept CanAdopt = requires(Handed&& handed) {
  // The cast restores the value category named by Handed: an lvalue reference type tests the call
  // on a named handle, a plain type tests it on one that is going away.
  static_cast<Handed&&>(handed).adopt();
};
template <class Handed>
concept CanCopy = requires(Handed&& handed) {
  static_cast<Handed&&>(handed).copy();
};
// The handle stands for exactly one reference. Taking it from a named handle, or copying the
// handle, could give that reference back twice. A const handle is refused as well, since it
// couldn't be emptied by the call.
static_assert(CanAdopt<Unmanaged<NSObject>> && CanCopy<Unmanaged<NSObject>>);
static_assert(!CanAdopt<Unmanaged<NSObject>&> && !CanCopy<Unmanaged<NSObject>&>);
static_assert(!CanAdopt<const Unmanaged<NSObject>&> && !CanCopy<const Unmanaged<NSObject>&>);
static_assert(!CanAdopt<const Unmanaged<NSObject>> && !CanCopy<const Unmanaged<NSObject>>);
static_assert(!std::is_copy_constructible_v<Unmanaged<NSObject>>);

TEST_F(RuntimeDeathTest, AnUnmanagedMovedFromOrTakenHoldsNoObjectAndTakingItAgainTraps) {
  const Retained<Dog> parent = allocInit<Dog>(4L);
  Unmanaged<NSObject> handed = forced(parent->performSelector(sel_registerName("offspring")));
  // The move empties handed, and the adopt() after it empties movedTo. The one reference ends up
  // in adopted, so a further take from either handle has nothing to give.
  Unmanaged<NSObject> movedTo = std::move(handed);
  const Retained<NSObject> adopted = std::move(movedTo).adopt();
  for (Unmanaged<NSObject>* empty : {&handed, &movedTo}) {
    EXPECT_DEATH(std::move(*empty).adopt(),
                 "Fatal error: read of a reference that holds no object");
    EXPECT_DEATH(std::move(*empty).copy(), "Fatal error: read of a reference that holds no object");
  }
}

TEST_F(RuntimeTest, KeptObjectIsNeverDestroyed) {
  Retained<Animal> kept = allocInit<Animal>(4L);
  kept->tag.name = "kept";
  // Adds a reference that isn't given back, so the reset below can't bring the count to zero and
  // "kept destroyed" isn't recorded.
  keepToEndOfRun(kept);
  kept.reset();
  EXPECT_TRUE(events.empty());
}

// Gives up, in its dealloc, a reference that it never took.
class Overreleasing : public NSObject {
 public:
  static Class objcClass() {
    static const Class overreleasing = ClassDefinition<Overreleasing, NSObject>("Overreleasing")
                                           .initializer<>("init")
                                           .method<&Overreleasing::dealloc>("dealloc")
                                           .registered();
    return overreleasing;
  }
  id init() { return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init")); }
  void dealloc() {
    // Shows that dealloc may retain and release its own object in pairs without starting a second
    // dealloc.
    objc_release(objc_retain(this));  // paired: nothing happens
    // Has no retain to match it. This is the release that the death test expects to trap.
    objc_release(this);
    objc_msgSendSuper2<void>({this, objcClass()}, sel_registerName("dealloc"));
  }
};

TEST_F(RuntimeDeathTest, ReleaseWithoutAReferenceToGiveUpTraps) {
  EXPECT_DEATH(allocInit<Overreleasing>().reset(),
               "Fatal error: an object of class Overreleasing released more often than it was "
               "retained");
}

TEST_F(RuntimeDeathTest, ReadingAnEmptyReferenceTraps) {
  Retained<Animal> animal = allocInit<Animal>(4L);
  // reset() leaves the reference empty. Reading through it must trap before legCount runs with a
  // null object.
  animal.reset();
  EXPECT_DEATH(animal->legCount(), "Fatal error: read of a reference that holds no object");
}

// --- performSelector -------------------------------------------------------------------------

TEST_F(RuntimeTest, PerformSelectorCallsMethodsOfNoOrOneObjectArgument) {
  const Retained<Dog> dog = allocInit<Dog>(4L);
  const Retained<Animal> friendAnimal = allocInit<Animal>(2L);
  const SEL sound = sel_registerName("sound");
  const SEL rest = sel_registerName("rest");
  const SEL greet = sel_registerName("greet:");

  // An object result reaches the caller; a method that returns nothing gives no object.
  EXPECT_EQ(plain(forced(dog->performSelector(sound)).adopt()), "ワン");
  EXPECT_EQ(dog->performSelector(rest), valuetext::nil);
  // With an object: a method of one object argument gets it; one of none goes without it.
  EXPECT_EQ(dog->performSelector(greet, friendAnimal.get()), valuetext::nil);
  EXPECT_EQ(plain(forced(dog->performSelector(sound, friendAnimal.get())).adopt()), "ワン");
  EXPECT_EQ(dog->performSelector(rest, friendAnimal.get()), valuetext::nil);
  // The 2 is the friend's leg count, not the dog's 4. The sends of sound leave no event.
  EXPECT_EQ(events, (std::vector<std::string>{"rest", "greet 2", "rest"}));
}

TEST_F(RuntimeDeathTest, PerformSelectorOfAnyOtherShapeTraps) {
  const Retained<Dog> dog = allocInit<Dog>(4L);
  // What can be called is a method that returns an object or nothing and takes at most one object.
  // Here the long result is the obstacle, below a missing object argument, then an argument that
  // is a long where an object would be passed.
  EXPECT_DEATH(dog->performSelector(sel_registerName("legCount")),
               "Fatal error: -\\[Dog legCount\\]: performSelector: can't call a method of type "
               "q16@0:8");
  EXPECT_DEATH(dog->performSelector(sel_registerName("greet:")),
               "performSelector: can't call a method of type v24@0:8@16");
  EXPECT_DEATH(dog->performSelector(sel_registerName("initWithLegs:"), dog.get()),
               "performSelector:withObject: can't call a method of type @24@0:8q16");
  EXPECT_DEATH(dog->performSelector(sel_registerName("fly")), "unrecognized selector");
}

// --- Defining classes --------------------------------------------------------------------------

class Impostor : public NSObject {
 public:
  static Class objcClass() {
    // Deliberately registers under the name that Animal uses.
    static const Class impostor = ClassDefinition<Impostor, NSObject>("Animal").registered();
    return impostor;
  }
};

TEST_F(RuntimeDeathTest, ANameTakenTwiceTraps) {
  // Animal has to be registered first: when this test runs alone, nothing else has done it and the
  // impostor's name would still be free.
  Animal::objcClass();
  EXPECT_DEATH(Impostor::objcClass(),
               "Fatal error: class Animal: a class of that name is already registered");
}

TEST_F(RuntimeDeathTest, AClassDescriptionThatDoesNotFitOrOverlapsTrapsAtRegistration) {
  // Two to the power of 32. Cut to 32 bits, the oversized numbers below would look harmless:
  // 4294967312 becomes 16, and 4294967304 becomes 8. The checks therefore have to see the full
  // values.
  constexpr std::size_t beyond32Bits = std::size_t{1} << 32;
  struct Case {
    std::size_t instanceSize;
    // Each is given as name, offset, size, alignment and type encoding.
    std::vector<ClassDescription::Ivar> ivars;
    const char* trap;
  };
  // A direct subclass of NSObject owns the bytes from 8 up to its instance size, so an offset of 0
  // lies in the inherited class pointer. In the overlap cases "whole" covers 8 to 16 and "part" 12
  // to 16. In the last one "third" covers 12 to 20 and collides with "first", which isn't its
  // neighbour in the list.
  const Case cases[] = {
      {beyond32Bits + 16, {}, "Fatal error: class Bad: its instance size is too large: 4294967312"},
      {16,
       {{"wide", 8, beyond32Bits + 8, 8, "?"}},
       "Fatal error: class Bad: the size of its instance variable wide is too large: 4294967304"},
      {16,
       {{"aligned", 8, 8, beyond32Bits + 8, "q"}},
       "Fatal error: class Bad: the alignment of its instance variable aligned is too large: "
       "4294967304"},
      {24,
       {{"far", static_cast<std::ptrdiff_t>(beyond32Bits + 8), 8, 8, "q"}},
       "Fatal error: class Bad: its instance variable far lies outside its own part"},
      {16,
       {{"inherited", 0, 8, 8, "#"}},
       "Fatal error: class Bad: its instance variable inherited lies outside its own part"},
      {24,
       {{"whole", 8, 8, 8, "q"}, {"part", 12, 4, 4, "i"}},
       "Fatal error: class Bad: its instance variables whole and part overlap"},
      {32,
       {{"first", 8, 8, 8, "q"}, {"second", 16, 8, 8, "q"}, {"third", 12, 8, 4, "?"}},
       "Fatal error: class Bad: its instance variables first and third overlap"},
  };
  for (const Case& c : cases) {
    ClassDescription description;
    description.name = "Bad";
    description.superclass = NSObject::objcClass();
    description.instanceSize = c.instanceSize;
    description.ivars = c.ivars;
    EXPECT_DEATH(objc_registerClass(description), c.trap) << c.trap;
  }
}

// Class data written ahead of time, as for MyRect, with instance variables that overlap.
std::ptrdiff_t overlappingWholeOffset = 8;
std::ptrdiff_t overlappingPartOffset = 12;
// Each entry points to a variable holding the offset instead of containing the offset itself.
const objc_ivar overlappingIvars[] = {{&overlappingWholeOffset, "whole", "q", 8, 8},
                                      {&overlappingPartOffset, "part", "i", 4, 4}};
// The class's own part starts at 8, after the class pointer, and instances end at 24. Both
// variables fit inside that range, so their overlap is the one thing to object to.
const objc_class_data overlappingData = {0,  8,  24,      "Overlapping", {}, overlappingIvars,
                                         {}, {}, nullptr, nullptr};
const objc_class_data overlappingMetaclassData = {objc_class_data::metaclass,
                                                  sizeof(objc_class),
                                                  sizeof(objc_class),
                                                  "Overlapping",
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  nullptr,
                                                  nullptr};
// Wired like a registered metaclass: the root's metaclass is both its class and its superclass.
objc_class overlappingMetaclass = {
    {&zelva_objc_metaclass_NSObject}, &zelva_objc_metaclass_NSObject, &overlappingMetaclassData};
objc_class overlapping = {{&overlappingMetaclass}, &zelva_objc_class_NSObject, &overlappingData};

TEST_F(RuntimeDeathTest, ClassDataWhoseInstanceVariablesOverlapTrapsWhenRealized) {
  // Data written ahead doesn't pass through objc_registerClass, so its layout is checked when the
  // class is first used. Asking for the instance size is enough to bring that about.
  EXPECT_DEATH(class_getInstanceSize(&overlapping),
               "Fatal error: class Overlapping: its instance variables whole and part overlap");
}

// --- Equality, descriptions, casts ---------------------------------------------------------------

// A coin equals a coin of the same value, and describes itself by its value.
class Coin : public NSObject {
 public:
  static Class objcClass() {
    static const Class coin = ClassDefinition<Coin, NSObject>("Coin")
                                  .method<&Coin::isEqual>("isEqual:")
                                  .method<&Coin::hash>("hash")
                                  .method<&Coin::description>("description")
                                  .registered();
    return coin;
  }

  id init(long coinValue) {
    value = coinValue;
    return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init"));
  }

  // The class check must come first, as it makes the cast valid. It accepts subclasses, and
  // OldCoin inherits this method, so a Coin and an OldCoin of the same value are equal whichever
  // one is asked.
  BOOL isEqual(id object) const {
    return object_isKindOfClass(object, objcClass()) &&
           static_cast<const Coin*>(object)->value == value;
  }
  // Built from the one field that isEqual compares: equal coins must hash alike, or a set would
  // keep both.
  std::size_t hash() const { return std::hash<long>{}(value); }
  Retained<NSString> description() const {
    return NSString::withText(Text(std::to_string(value) + " yen"));
  }

  long value = 0;
};

// Inherits all of Coin's.
class OldCoin : public Coin {
 public:
  static Class objcClass() {
    static const Class oldCoin = ClassDefinition<OldCoin, Coin>("OldCoin").registered();
    return oldCoin;
  }
};

// Describes itself with an object that is no text.
class Mislabelled : public NSObject {
 public:
  static Class objcClass() {
    static const Class mislabelled = ClassDefinition<Mislabelled, NSObject>("Mislabelled")
                                         .initializer<>("init")
                                         .method<&Mislabelled::description>("description")
                                         .registered();
    return mislabelled;
  }
  id init() { return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init")); }
  // The encoding is the same as for a real description, so the send itself finds nothing wrong.
  // The mistake shows only when the class of the result is checked.
  Retained<Animal> description() const { return allocInit<Animal>(4L); }
};

TEST_F(RuntimeTest, EveryObjectAnswersTheRootClassesMessages) {
  // Runt is the class furthest from the root, so each of these selectors is found through the
  // whole chain.
  for (const char* selector :
       {"init", "dealloc", "isEqual:", "hash", "description", "debugDescription",
        "respondsToSelector:", "performSelector:", "performSelector:withObject:"}) {
    EXPECT_TRUE(class_respondsToSelector(Runt::objcClass(), sel_registerName(selector)))
        << selector;
  }
}

TEST_F(RuntimeTest, EqualityIsIdentityUnlessTheClassOverridesIsEqualAndHashThroughTheSend) {
  const Retained<Animal> animal = allocInit<Animal>(4L);
  const Retained<Animal> sameAnimal = animal;
  EXPECT_TRUE(animal == sameAnimal);
  EXPECT_EQ(animal->hash(), sameAnimal->hash());
  EXPECT_FALSE(animal == allocInit<Animal>(4L));  // equal fields, another object
  EXPECT_FALSE(animal->isEqual(nullptr));

  // Through references to NSObject, the sends reach Coin's methods, also when inherited.
  const Retained<NSObject> five = allocInit<Coin>(5L);
  const Retained<NSObject> oldFive = allocInit<OldCoin>(5L);
  EXPECT_TRUE(five == oldFive);
  EXPECT_EQ(five->hash(), oldFive->hash());
  EXPECT_EQ(std::hash<Retained<NSObject>>{}(five), five->hash());
  EXPECT_FALSE(five == Retained<NSObject>(allocInit<Coin>(10L)));
  // An Animal is no Coin, so Coin's isEqual stops at the class check and reads no value from it,
  // although both were made with 5.
  EXPECT_FALSE(five == Retained<NSObject>(allocInit<Animal>(5L)));

  // So references fill a set and key a table as their objects compare.
  const valuetext::Set<Retained<NSObject>> coins = {five, oldFive, allocInit<Coin>(10L)};
  // Five and oldFive are equal through Coin's methods and count as one element, beside the ten.
  // The lookup below succeeds with a newly made coin because its value matches, not its identity.
  EXPECT_EQ(coins.count(), 2);
  EXPECT_TRUE(coins.contains(allocInit<Coin>(10L)));
}

TEST_F(RuntimeTest, AnObjectPrintsItsDescriptionAndInDebugFormItsDebugDescription) {
  struct Case {
    Retained<NSObject> object;
    const char* plain;
    const char* debug;
  };
  const Case cases[] = {
      {allocInit<Dog>(4L), "Dog", "Dog"},          // NSObject's: the class's name
      {allocInit<Coin>(5L), "5 yen", "5 yen"},     // debugDescription falls back on description
      {allocInit<OldCoin>(1L), "1 yen", "1 yen"},  // inherited
      {NSString::withText("say \"hi\"\n"_t), "say \"hi\"\n", "\"say \\\"hi\\\"\\n\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain(c.object), c.plain);
    EXPECT_EQ(debug(c.object), c.debug);
    EXPECT_EQ(c.object->description()->text().utf8(), c.plain);
    EXPECT_EQ(c.object->debugDescription()->text().utf8(), c.debug);
  }
  // Whatever the reference's type.
  EXPECT_EQ(plain(allocInit<Dog>(4L)), "Dog");
  EXPECT_EQ(debug(allocInit<OldCoin>(2L)), "2 yen");
}

TEST_F(RuntimeDeathTest, ADescriptionThatIsNoTextObjectTraps) {
  EXPECT_DEATH(plain(allocInit<Mislabelled>()),
               "Fatal error: an object of class Animal where a NSString is expected");
}

TEST_F(RuntimeTest, CastGivesTheObjectAsAClassItIsOfAndClassOfNamesItsClass) {
  const Retained<NSObject> runt = allocInit<Runt>(3L);
  const Optional<Retained<Dog>> dog = cast<Dog>(runt);
  ASSERT_TRUE(dog.has_value());
  // The cast gives another reference to the same object, not a new object.
  EXPECT_EQ(dog->get(), runt.get());
  EXPECT_EQ((*dog)->legCount(), 3);
  EXPECT_TRUE(cast<Runt>(runt).has_value());
  EXPECT_TRUE(cast<NSObject>(runt).has_value());
  EXPECT_FALSE(cast<NSString>(runt).has_value());
  // A cast succeeds for the object's class and those above it. A Puppy isn't a Runt, although Runt
  // derives from Puppy.
  EXPECT_FALSE(cast<Runt>(Retained<NSObject>(allocInit<Puppy>(3L))).has_value());
  // A cast takes a reference of its own.
  events.clear();
  // The reference the cast was made from is a temporary and is gone after this statement. Had the
  // cast not retained the object, "Dog dealloc" would already be among the events.
  Retained<Dog> kept = forced(cast<Dog>(Retained<NSObject>(allocInit<Dog>(4L))));
  kept->tag.name = "kept";
  EXPECT_TRUE(events.empty());
  kept.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"Dog dealloc", "kept destroyed"}));

  EXPECT_EQ(classOf(runt).cls, Runt::objcClass());
  EXPECT_EQ(plain(classOf(runt)), "Runt");
  EXPECT_EQ(debug(classOf(NSString::withText("x"_t))), "NSString");
}

// --- NSString ------------------------------------------------------------------------------------

TEST(ObjectRuntimeTextTest, NSStringCrossesToAndFromTextUnchangedAndPrintsAsItsText) {
  // The third text spells its voiced kana as a base letter and a combining mark. A conversion that
  // normalised would join them and change the bytes.
  for (const Text& text :
       {""_t, "Zelva"_t, "\u30AD\u3099\u30E2\u30FC\u30A6\u3099"_t, "実は私は\U0001F47D"_t}) {
    const Retained<NSString> object = NSString::withText(text);
    EXPECT_EQ(object->text().utf8(), text.utf8());  // byte for byte, not normalised
    EXPECT_EQ(plain(object), text.utf8());
    EXPECT_EQ(debug(object), debug(text));                      // the text's debug form
    EXPECT_EQ(plain(Retained<NSObject>(object)), text.utf8());  // whatever the reference's type
    EXPECT_EQ(debug(Retained<NSObject>(object)), debug(text));
  }
  // Any other object prints its class's name.
  EXPECT_EQ(plain(allocInit<Dog>(4L)), "Dog");
  EXPECT_EQ(plain(Retained<NSObject>(allocInit<Dog>(4L))), "Dog");
}

TEST(ObjectRuntimeTextTest, NSStringsAreEqualByCanonicalEquivalenceAndCountUTF16Units) {
  struct Case {
    Text a, b;
    bool equal;
  };
  const Case cases[] = {
      {"\u30B0"_t, "\u30AF\u3099"_t, true},  // グ, precomposed and decomposed
      {"e\u0301"_t, "\u00E9"_t, true},      {"Zelva"_t, "Zelva"_t, true},
      {"Zelva"_t, "zelva"_t, false},        {""_t, " "_t, false},
  };
  for (const Case& c : cases) {
    // Held as references to NSObject, so the comparison has to reach NSString's own equality
    // through a message.
    const Retained<NSObject> a = NSString::withText(c.a), b = NSString::withText(c.b);
    EXPECT_EQ(a == b, c.equal) << c.a.utf8() << " / " << c.b.utf8();
    // Equal strings must hash alike, but unequal ones are allowed to collide, so nothing is asked
    // of their hashes.
    if (c.equal) {
      EXPECT_EQ(a->hash(), b->hash()) << c.a.utf8();
    }
  }
  EXPECT_FALSE(Retained<NSObject>(NSString::withText("Dog"_t)) ==
               Retained<NSObject>(allocInit<Dog>(4L)));

  EXPECT_EQ(NSString::withText(""_t)->length(), 0);
  EXPECT_EQ(NSString::withText("Zelva"_t)->length(), 5);
  EXPECT_EQ(NSString::withText("\u30AF\u3099"_t)->length(), 2);    // one character, two scalars
  EXPECT_EQ(NSString::withText("実は\U0001F47D"_t)->length(), 4);  // a surrogate pair
}

// --- The atomic struct copy -------------------------------------------------------------------

TEST(ObjectRuntimeCopyStructThreadsTest, AtomicCopiesNeverInterleave) {
  // Far larger than a processor stores in one step, so without exclusion a reader could catch a
  // copy half done.
  struct Wide {
    long values[16];
  };
  // One number in all sixteen places makes a mixture of two rounds recognisable: any value that
  // differs from the first belongs to another round.
  const auto filled = [](long value) {
    Wide wide;
    for (long& v : wide.values) v = value;
    return wide;
  };
  Wide shared = filled(0);
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (long round = 1; round <= 200000; ++round) {
      const Wide next = filled(round);
      // The shared struct is the destination here and the source in the reading loop. The two
      // copies must exclude each other although it stands on a different side in each.
      objc_copyStruct(&shared, &next, sizeof next, true, false);
    }
    done = true;
  });
  long torn = 0;
  while (!done) {
    Wide seen;
    objc_copyStruct(&seen, &shared, sizeof seen, true, false);
    // Adds one for each value that differs from the first, so a single torn copy is enough to fail
    // the test.
    for (const long v : seen.values) torn += v != seen.values[0];
  }
  // The join must come before the last check, which reads the shared struct directly and without
  // an atomic copy.
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(shared.values[15], 200000);
}

}  // namespace

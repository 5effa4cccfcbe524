#pragma once

// ObjectRuntime: our layer in place of the platform's object runtime, the dynamic class system
// under the root class NSObject. This header is the runtime level: classes, selectors, messages,
// reference counts and the atomic struct copy. NSObject.h is the root class as C++ code uses it
// (classes written in C++, managed references, the text object NSString).
//
// Classes. A class is itself an object (objc_class): its class is its metaclass, and it names its
// superclass and its class data (objc_class_data): its name, instance size, instance variables
// (name, offset word, size, alignment, type encoding), properties (name, attributes) and methods
// (selector name, type encoding, implementation). A class written ahead of time as data (NSObject,
// MyRect) is set up by the runtime on first use ("realized"); a class that C++ code defines at run
// time is registered whole with objc_registerClass.
//
// Selectors are interned: sel_registerName gives one SEL per name, so SELs compare by address.
// Code written as class data refers to selectors through objc_selector_reference slots, which the
// runtime fills in when it realizes the class (before any of the class's methods can run).
//
// Messages. Realizing a class builds its dispatch table: every method that its instances answer,
// its own and those it inherits (found by walking the superclass chain once, nearest first),
// hashed by SEL, each in the slot its selector hashes to where room allows, and kept in the class
// itself. A send is one probe of the receiver's class's table: no walk, no string compare.
// A super send names the class its code is written in (objc_super::currentClass) and starts at
// that class's superclass, so a method that a subclass inherits never reaches itself again.
//
// Typed sends. objc_msgSend<R>(receiver, selector, arguments...) derives the type encoding of its
// C++ signature R(id, SEL, arguments...) under the platform's published rules (methodTypeEncoding
// below), and traps unless the method found was registered with exactly that encoding; only then
// does it call the implementation, as that function type. Encodings are interned too, so the check
// is one pointer compare.
//
// Instances. objc_allocWithZone gives a zero-filled instance of the class's instance size whose
// first 8 bytes are its class pointer. Its reference count lives in a header just before it,
// outside the instance's own bytes. The release of the last reference sends the object dealloc as
// a message, so a class's override runs; NSObject's dealloc destroys the object's native (C++)
// fields and frees it. Class objects are not counted.
//
// The root class. NSObject answers init (the receiver), dealloc, isEqual: (the same object),
// hash (the object's address, so that equal objects hash alike), description (its class's name,
// as a text object: NSObject.cpp writes it, beside the text class), debugDescription (its
// description, as the class gives it), respondsToSelector:, performSelector: and
// performSelector:withObject:. A class overrides isEqual: and hash together, and description
// or debugDescription for its texts.
//
// Ownership. Every method that returns an object hands the caller one reference that the caller
// owns and must release (NSObject.h's Retained does). A method of the init family takes over the
// reference to its receiver and hands back its result: an init that returns its receiver leaves
// the count as it was. Arguments are borrowed.
//
// Symbols. C++ code names the runtime's entries as the platform does; the linker sees them under a
// scheme of our own, so nothing clashes with another runtime that the machine may have:
//   zelva_objc_class_<Class>            a class object              zelva_objc_class_MyRect
//   zelva_objc_metaclass_<Class>        its metaclass               zelva_objc_metaclass_MyRect
//   zelva_objc_ivar_<Class>_<ivar>      an instance variable's      zelva_objc_ivar_MyRect_origin
//                                       offset word (ptrdiff_t)
//   zelva_objc_<function>               a runtime function that     zelva_objc_copyStruct
//                                       class data's code calls     zelva_objc_msgLookupSuper2
// A super send from class data's code is the send in two steps: objc_msgLookupSuper2 (which
// checks the call's encoding), then a call of the implementation it gives, as its own type.
//
// Traps (fatalError):
// - messages: one that the receiver doesn't answer, one with no selector (a null SEL, through
//   objc_msgSend, a super send, performSelector: or performSelector:withObject:), one to no
//   object, a typed send whose encoding differs from the method's, a super send from the root
//   class or to an object that is not of the sending class, and performSelector: of a method of
//   a shape it can't call;
// - classes whose data doesn't hold together: no superclass (but for the root class), an
//   instance smaller than its superclass's, an instance variable outside the class's own part of
//   the instance (which begins where its superclass's ends) or overlapping another, a name
//   already taken, one selector twice, a C++ type that doesn't begin with its class pointer; and
//   for objc_registerClass an instance size, or an instance variable's size or alignment, too
//   large for its 32-bit field (never cut to fit);
// - objc_allocWithZone of no class or of a metaclass, or without the memory; objc_copyStruct of
//   a negative size;
// - a question about no class (a null Class) that the class itself must answer:
//   class_getInstanceSize, class_getInstanceMethod, class_respondsToSelector and
//   class_copyMethodList ("no class"); class_getName, class_getSuperclass, class_isMetaClass,
//   class_getInstanceVariable and class_getProperty answer it ("nil", none, no);
// - a managed reference made to no object: Retained<T>::adopt or retaining of a null pointer
//   (NSObject.h);
// - a release for which no reference is left while the object is still there: while its dealloc
//   runs (what dealloc's code retains it releases again, and no more), or while the last release
//   is on its way to dealloc.
// A question about no selector is answered, not trapped: no class answers it
// (class_getInstanceMethod gives no method; class_respondsToSelector and respondsToSelector: say
// no).
//
// Undefined, and not checked (as a dangling pointer is in C++):
// - any use of an object once it is freed: a message, objc_retain, objc_release (so a second
//   release of a freed object; telling one apart would mean keeping freed memory around);
// - a release by code that holds no reference while others still hold theirs: the count can't
//   tell whose reference goes, so the object is freed while still held;
// - a reference that dealloc's code retains and keeps: the object goes regardless;
// - an object, class or selector that the runtime didn't give.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "text/Fatal.h"

namespace platform {

struct objc_class;
struct objc_selector;

using Class = objc_class*;
using SEL = const objc_selector*;
// A method's implementation, called as the function type that its encoding names.
using IMP = void (*)();
// The platform's boolean of the runtime level, a signed char (encoded "c").
using BOOL = signed char;

// Every object begins with its class pointer.
struct objc_object {
  Class isa;
};
using id = objc_object*;

// A selector that code written as class data sends: its name, and the SEL that the runtime fills
// in when it realizes the class.
struct objc_selector_reference {
  const char* name;
  SEL selector;
};

struct objc_method {
  const char* name;   // the selector's name
  const char* types;  // the type encoding of the implementation's signature
  IMP implementation;
};

struct objc_ivar {
  std::ptrdiff_t* offset;  // the offset word, exported by the class
  const char* name;
  const char* types;
  std::uint32_t alignment;  // in bytes
  std::uint32_t size;
};

struct objc_property {
  const char* name;
  const char* attributes;
};

using Method = const objc_method*;
using Ivar = const objc_ivar*;
using objc_property_t = const objc_property*;

// What a class is made of, written once and never changed.
struct objc_class_data {
  enum Flags : std::uint32_t { metaclass = 1, rootClass = 2 };

  std::uint32_t flags;
  std::uint32_t instanceStart;  // where the class's own instance variables begin
  std::uint32_t instanceSize;
  const char* name;
  std::span<const objc_method> methods;
  std::span<const objc_ivar> ivars;
  std::span<const objc_property> properties;
  std::span<objc_selector_reference> selectorReferences;
  // Classes written in C++: builds the object's C++ type in the instance's zero-filled memory
  // (its class pointer is set afterwards), and destroys it. Null for classes without native
  // fields; a class without its own inherits its superclass's.
  id (*constructNative)(void* memory);
  void (*destroyNative)(id object);
};

namespace internal {  // not part of the API

// One method of a class's dispatch table.
struct DispatchEntry {
  SEL selector;  // null in an empty slot
  IMP implementation;
  const char* types;  // interned
  Method method;
};

// A class as the runtime has set it up.
struct RealizedClass {
  std::size_t mask;  // the table's size minus one; the size is a power of two
  unsigned shift;    // 64 minus the table's size in bits
  const DispatchEntry* table;
  std::size_t instanceSize;
  id (*constructNative)(void* memory);
  void (*destroyNative)(id object);
  bool isMetaclass;
};

}  // namespace internal

struct objc_class : objc_object {
  Class superclass;
  const objc_class_data* data;
  // Set by the runtime when it realizes the class: what it made of the class, then, last, the
  // dispatch table and its shift (RealizedClass's own), kept here so that a send finds them in
  // the class itself.
  std::atomic<const internal::RealizedClass*> realized{nullptr};
  std::atomic<const internal::DispatchEntry*> dispatchTable{nullptr};
  unsigned dispatchShift = 0;
};

// A super send's receiver and the class whose code sends it.
struct objc_super {
  id receiver;
  Class currentClass;
};

}  // namespace platform

extern "C" {
extern platform::objc_class zelva_objc_class_NSObject;
extern platform::objc_class zelva_objc_metaclass_NSObject;
}

namespace platform {

namespace internal {  // not part of the API

// NSObject's description: its class's name, as a text object of NSObject.h, which defines it.
id NSObject_description(id self, SEL selector);

}  // namespace internal

// --- The entries that class data's code calls (C linkage) --------------------------------------

// Copies size bytes from source to destination; when atomic, as one unit against every other
// atomic copy from or to either place (a lock chosen by each address, two taken in address order).
// The runtime has no collector, so hasStrong asks nothing further.
extern "C" void objc_copyStruct(void* destination, const void* source, std::ptrdiff_t size,
                                BOOL atomic, BOOL hasStrong) __asm__("zelva_objc_copyStruct");

// The implementation that a message to super->receiver runs when it starts at the superclass of
// super->currentClass; traps on an unknown selector, and unless the method's encoding is
// callTypes, the encoding of the call that follows.
extern "C" IMP objc_msgLookupSuper2(const objc_super* super, SEL selector,
                                    const char* callTypes) __asm__("zelva_objc_msgLookupSuper2");

// --- Selectors, classes, instances
// ----------------------------------------------------------------

SEL sel_registerName(std::string_view name);
const char* sel_getName(SEL selector);

// A zero-filled instance with one reference, owned by the caller. The zone is not used.
id objc_allocWithZone(Class cls, void* zone = nullptr);
// Adds a reference; gives the object back. No object: nothing.
id objc_retain(id object);
// Drops a reference; the last one sends dealloc. No object: nothing. Traps only while the object
// is still there (see Traps above): a release of a freed object is undefined.
void objc_release(id object);
// Takes over one reference that is never released: the object lives to the end of the run, and
// the runtime's registry keeps it reachable.
void objc_keepToEndOfRun(id object);

Class object_getClass(id object);
const char* object_getClassName(id object);
// The object's class is cls or a subclass of it.
bool object_isKindOfClass(id object, Class cls);

const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);
bool class_isMetaClass(Class cls);
std::size_t class_getInstanceSize(Class cls);
// The method that an instance of the class runs for the selector, its own or inherited; null
// when it has none, as for no selector (a null SEL), which no class answers.
Method class_getInstanceMethod(Class cls, SEL selector);
bool class_respondsToSelector(Class cls, SEL selector);
// The class's own, in the order of its data.
std::vector<Method> class_copyMethodList(Class cls);
Ivar class_getInstanceVariable(Class cls, std::string_view name);
objc_property_t class_getProperty(Class cls, std::string_view name);

SEL method_getName(Method method);
const char* method_getTypeEncoding(Method method);
const char* ivar_getName(Ivar ivar);
std::ptrdiff_t ivar_getOffset(Ivar ivar);
const char* ivar_getTypeEncoding(Ivar ivar);
const char* property_getAttributes(objc_property_t property);

// --- Classes defined at run time
// --------------------------------------------------------------------

// A class that C++ code defines at run time; objc_registerClass copies what it needs.
struct ClassDescription {
  struct Ivar {
    std::string name;
    std::ptrdiff_t offset;
    std::size_t size;
    std::size_t alignment;
    std::string types;
  };
  struct Method {
    std::string selector;
    std::string types;
    IMP implementation;
  };
  struct Property {
    std::string name;
    std::string attributes;
  };

  std::string name;
  Class superclass = nullptr;
  std::size_t instanceSize = 0;
  std::vector<Ivar> ivars;
  std::vector<Method> methods;
  std::vector<Property> properties;
  id (*constructNative)(void* memory) = nullptr;
  void (*destroyNative)(id object) = nullptr;
};

// Makes the class and its metaclass and realizes them; the class lives to the end of the run.
Class objc_registerClass(const ClassDescription& description);

// --- Type encodings
// -------------------------------------------------------------------------------

// A type encoding, built at compile time. Its view borrows its characters, so a temporary gives
// none.
class TypeEncoding {
 public:
  constexpr std::string_view view() const& { return {chars_, size_}; }
  std::string_view view() const&& = delete;
  friend constexpr bool operator==(const TypeEncoding& encoding, std::string_view text) {
    return encoding.view() == text;
  }

  constexpr void append(std::string_view piece) {
    if (size_ + piece.size() > sizeof chars_) text::fatalError("type encoding too long");
    for (const char c : piece) chars_[size_++] = c;
  }
  constexpr void appendNumber(std::size_t number) {
    char digits[20] = {};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    while (count > 0) append(std::string_view(&digits[--count], 1));
  }

 private:
  char chars_[160] = {};
  std::size_t size_ = 0;
};

// The encoding of each type that crosses the runtime: the published table (on this platform long
// is "q" and BOOL, a signed char, is "c").
template <class T>
struct TypeEncodingOf;

#define ZELVA_OBJC_TYPE_ENCODING_(Type, text)       \
  template <>                                       \
  struct TypeEncodingOf<Type> {                     \
    static constexpr std::string_view value = text; \
  };
ZELVA_OBJC_TYPE_ENCODING_(void, "v")
ZELVA_OBJC_TYPE_ENCODING_(id, "@")
ZELVA_OBJC_TYPE_ENCODING_(Class, "#")
ZELVA_OBJC_TYPE_ENCODING_(SEL, ":")
ZELVA_OBJC_TYPE_ENCODING_(char, "c")
ZELVA_OBJC_TYPE_ENCODING_(signed char, "c")
ZELVA_OBJC_TYPE_ENCODING_(unsigned char, "C")
ZELVA_OBJC_TYPE_ENCODING_(short, "s")
ZELVA_OBJC_TYPE_ENCODING_(unsigned short, "S")
ZELVA_OBJC_TYPE_ENCODING_(int, "i")
ZELVA_OBJC_TYPE_ENCODING_(unsigned int, "I")
ZELVA_OBJC_TYPE_ENCODING_(long, "q")
ZELVA_OBJC_TYPE_ENCODING_(unsigned long, "Q")
ZELVA_OBJC_TYPE_ENCODING_(long long, "q")
ZELVA_OBJC_TYPE_ENCODING_(unsigned long long, "Q")
ZELVA_OBJC_TYPE_ENCODING_(float, "f")
ZELVA_OBJC_TYPE_ENCODING_(double, "d")
ZELVA_OBJC_TYPE_ENCODING_(bool, "B")
ZELVA_OBJC_TYPE_ENCODING_(CGPoint, "{CGPoint=dd}")
#undef ZELVA_OBJC_TYPE_ENCODING_

// The types that a message may take and return as they are.
template <class T>
concept MessageType = requires {
  TypeEncodingOf<T>::value;
};

namespace internal {

// A parameter's share of the argument frame: its size, integers taken at least as wide as an int.
template <class T>
constexpr std::size_t frameSize() {
  if constexpr (std::is_integral_v<T>) {
    return sizeof(T) < sizeof(int) ? sizeof(int) : sizeof(T);
  } else {
    return sizeof(T);
  }
}

template <class Signature>
struct MethodEncoding;
template <class Result, class... Parameters>
struct MethodEncoding<Result(Parameters...)> {
  static constexpr TypeEncoding make() {
    TypeEncoding encoding;
    encoding.append(TypeEncodingOf<Result>::value);
    encoding.appendNumber((std::size_t{0} + ... + frameSize<Parameters>()));
    std::size_t offset = 0;
    ((encoding.append(TypeEncodingOf<Parameters>::value), encoding.appendNumber(offset),
      offset += frameSize<Parameters>()),
     ...);
    return encoding;
  }
};

}  // namespace internal

// The encoding of a method's signature, receiver and selector included: the result's type, the
// size of the argument frame, then each parameter's type and its offset in the frame.
//   methodTypeEncoding<CGPoint(id, SEL)>()         "{CGPoint=dd}16@0:8"
//   methodTypeEncoding<void(id, SEL, CGPoint)>()   "v32@0:8{CGPoint=dd}16"
template <class Signature>
constexpr TypeEncoding methodTypeEncoding() {
  return internal::MethodEncoding<Signature>::make();
}

// --- Messages -----------------------------------------------------------------------------------

namespace internal {

// The canonical copy of an encoding, compared by address.
const char* internTypes(std::string_view types);

// Fibonacci hashing of the SEL's address.
inline std::size_t slotFor(SEL selector, unsigned shift) {
  return static_cast<std::size_t>(
      (reinterpret_cast<std::uintptr_t>(selector) * 0x9E3779B97F4A7C15u) >> shift);
}

// The selector's entry, or null. An empty slot ends the probe before its selector is compared, so
// that a null SEL never matches one; the hit stays the straight path, with no branch taken.
inline const DispatchEntry* findInTable(const DispatchEntry* table, unsigned shift, SEL selector) {
  const std::size_t mask = ~std::size_t{0} >> shift;
  for (std::size_t slot = slotFor(selector, shift);; slot = (slot + 1) & mask) {
    const DispatchEntry& entry = table[slot];
    if (entry.selector == nullptr) [[unlikely]] {
      return nullptr;
    }
    if (entry.selector == selector) [[likely]] {
      return &entry;
    }
  }
}

// The slow path: realizes the class, and traps when it has no such method or there is no
// selector.
const DispatchEntry& lookUpMethodSlowly(id receiver, Class cls, SEL selector);

// The method that a message to the receiver runs, starting at cls.
inline const DispatchEntry& lookUpMethod(id receiver, Class cls, SEL selector) {
  if (const DispatchEntry* table = cls->dispatchTable.load(std::memory_order_acquire)) {
    if (const DispatchEntry* entry = findInTable(table, cls->dispatchShift, selector)) {
      return *entry;
    }
  }
  return lookUpMethodSlowly(receiver, cls, selector);
}

[[noreturn]] void messageToNoObject(SEL selector);
[[noreturn]] void typeMismatch(id receiver, SEL selector, const char* methodTypes,
                               std::string_view callTypes);

// A pointer to an object other than a class object (classes pass as Class, encoded "#").
template <class T>
concept ObjectPointer =
    std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<T>, SEL> &&
    std::is_base_of_v<objc_object, std::remove_cv_t<std::remove_pointer_t<T>>> &&
    !std::is_base_of_v<objc_class, std::remove_cv_t<std::remove_pointer_t<T>>>;

// An argument as the message passes it: an object as id, anything else as it is.
template <class T>
struct MessageArgument {
  using Type = T;
  static T pass(T value) { return value; }
};
template <ObjectPointer T>
struct MessageArgument<T> {
  using Type = id;
  static id pass(T object) {
    return const_cast<objc_object*>(static_cast<const objc_object*>(object));
  }
};

// (Inlined: a send checks its encoding on every call.)
template <class Result, class... Arguments>
[[gnu::always_inline]] inline const char* callTypes() {
  static constexpr TypeEncoding encoding = methodTypeEncoding<Result(id, SEL, Arguments...)>();
  static const char* const interned = internTypes(encoding.view());
  return interned;
}

// A call with these C++ types: its encoding, and the call of an implementation of it.
template <class Result, class... Arguments>
struct MessageCall {
  static_assert(MessageType<Result>,
                "a message returns void, an id or a value of a type that the runtime encodes");
  static_assert((MessageType<typename MessageArgument<Arguments>::Type> && ...),
                "a message's arguments are objects or values of types that the runtime encodes");

  [[gnu::always_inline]] static const char* types() {
    return callTypes<Result, typename MessageArgument<Arguments>::Type...>();
  }
  [[gnu::always_inline]] static Result call(IMP implementation, id receiver, SEL selector,
                                            Arguments... arguments) {
    using Implementation = Result (*)(id, SEL, typename MessageArgument<Arguments>::Type...);
    return reinterpret_cast<Implementation>(implementation)(
        receiver, selector, MessageArgument<Arguments>::pass(arguments)...);
  }
};

}  // namespace internal

// Sends the message: the method that the receiver's class answers the selector with, called with
// the arguments (objects pass as id). Traps when the receiver doesn't answer it, or when the
// method's encoding is not that of this call: objc_msgSend<CGPoint>(rect, origin).
template <class Result, class... Arguments>
Result objc_msgSend(id receiver, SEL selector, Arguments... arguments) {
  using Call = internal::MessageCall<Result, Arguments...>;
  if (receiver == nullptr) internal::messageToNoObject(selector);
  const internal::DispatchEntry& method = internal::lookUpMethod(receiver, receiver->isa, selector);
  if (method.types != Call::types()) {
    internal::typeMismatch(receiver, selector, method.types, Call::types());
  }
  return Call::call(method.implementation, receiver, selector, arguments...);
}

// Sends the message to the implementation that super.currentClass inherits: the search starts at
// its superclass, whatever the receiver's class. Checked as objc_msgSend is.
template <class Result, class... Arguments>
Result objc_msgSendSuper2(const objc_super& super, SEL selector, Arguments... arguments) {
  using Call = internal::MessageCall<Result, Arguments...>;
  return Call::call(objc_msgLookupSuper2(&super, selector, Call::types()), super.receiver, selector,
                    arguments...);
}

}  // namespace platform

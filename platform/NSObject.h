#pragma once

// NSObject: the object runtime's root class as C++ code uses it (ObjectRuntime.h is the runtime
// level beneath): classes written in C++, managed references and the references that selector
// calls hand back, and the runtime's text object NSString.
//
//   class Fruit : public Food {
//    public:
//     static Class objcClass() {
//       static const Class fruit = ClassDefinition<Fruit, Food>("Fruit")
//                                      .method<&Fruit::name>("name")
//                                      .property("name", "T@\"NSString\",N,R")
//                                      .registered();
//       return fruit;
//     }
//     Text name() const { return _name; }
//   };
//
//   Retained<Fruit> pear = allocInit<Fruit>("梨"_t);        allocates, runs Fruit's init("梨")
//   Optional<Unmanaged<NSObject>> handed = pear->performSelector(sel_registerName("name"));
//   Retained<NSObject> name = std::move(*handed).adopt();   takes the handed reference over
//
// A class written in C++:
// - Its C++ type derives from its superclass's and has no virtual functions, so the instance is
//   the C++ object with the class pointer first. The runtime builds it in the instance's memory
//   (its default constructor) and NSObject's dealloc destroys it. A C++ type that adds fields
//   gives the class its size; one that adds none keeps its superclass's (ARect's is MyRect's 40).
// - Its initializers are member functions init(...) that return the result of the super init they
//   send (an id); allocInit calls one directly, and initializer<Parameters...>(selector) registers
//   it for sends too.
// - Its methods are member functions, registered by method<&T::member>(selector) with the encoding
//   of their signature as the runtime sees it: a Text crosses as an NSString, a pointer to an
//   object as an id (checked to be of its class when it comes in), a Retained<T> result as the
//   reference it hands over (the ownership rule), anything else as it is.
// - A super send names the class its code is written in: objc_msgSendSuper2<id>({this,
//   objcClass()}, ...), where C++ finds the writing class's own objcClass(). An override of
//   dealloc is the method "dealloc", and it ends with that super send.
//
// References. Retained<T> holds one reference: copying it retains, dropping it releases (the last
// release deallocates). Unmanaged<T> is the one reference that a selector call handed back:
// adopt() takes it over (the count stays); copy() takes a reference of its own (the count rises)
// and never gives the handed one back, so the object lives to the end of the run. Either consumes
// the Unmanaged, which can be taken once: both are called on one that goes (a call's result, or
// std::move(handed)), and a second use of a named or const one doesn't compile.
// keepToEndOfRun(ref) hands one more reference to the runtime for good: the object is never
// destroyed, and stays reachable.
//
// NSObject's messages as members. respondsToSelector, performSelector, isEqual, hash, description
// and debugDescription, called on an NSObject, are sent, so that a class's override runs. A class
// written in C++ overrides one with a member of the same name that it registers as the method;
// called through a reference of that class's own type, C++ runs that member directly.
//
// Equality. a == b on references means a->isEqual(b): NSObject's is identity (the same object), an
// NSString's the canonical equivalence of the texts (as Text compares). A class that overrides
// isEqual: overrides hash to match, and std::hash of a reference is its object's hash, so that
// references key a Dictionary and fill a Set as their objects compare. Identity is
// a.get() == b.get().
//
// Text forms, one way for every object of the runtime: the plain form is the text of its
// description, the debug form the text of its debugDescription (its description, unless its
// class says otherwise). NSObject's description is its class's name. An NSString's is its text,
// its debug description the text's debug form ("\"Mental\""); it crosses to and from Text
// unchanged, decomposed marks included, and its length counts UTF-16 units. The class of an
// object, classOf(ref), prints as the class's name in both forms.
//
// Casts: cast<T>(ref) is the object as a T when it is one (of T's class or a subclass), else
// absent; checkedCast<T>(object) traps instead.
//
// Traps (fatalError): making a Retained of no object (adopt or retaining a null pointer), reading
// a Retained that holds no object (after reset() or a move), taking an Unmanaged that holds none
// (moved from, or taken already), an object that is not of the class expected of it (a checked
// cast, an argument, an initializer's result, a description that is no text object), an
// initializer that a class declares but doesn't implement, and the runtime's own
// (ObjectRuntime.h).
//
// Undefined, as in the runtime: using an object after its last reference has gone (through a
// pointer kept from get(), say), and giving up a reference that its holder doesn't own
// (objc_release of a pointer from get(), a pointer from handOver() released twice).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/ObjectRuntime.h"
#include "platform/PlatformText.h"
#include "text/Text.h"
#include "valuetext/Forms.h"
#include "valuetext/Optional.h"

namespace platform {

template <class T>
class Retained;
template <class T>
class Unmanaged;
class NSString;

// The root class: every class of the runtime derives from it, and so does every C++ type of one.
class NSObject : public objc_object {
 public:
  NSObject() = default;  // the runtime sets the class pointer once the object is built
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;

  static Class objcClass() { return &zelva_objc_class_NSObject; }

  // The messages of NSObject, sent, so that a class's override runs.
  bool respondsToSelector(SEL selector);
  // The object that the method returns (one reference, handed to the caller), or absent when it
  // returns none.
  valuetext::Optional<Unmanaged<NSObject>> performSelector(SEL selector);
  valuetext::Optional<Unmanaged<NSObject>> performSelector(SEL selector, id object);
  bool isEqual(id object);
  std::size_t hash();
  Retained<NSString> description();
  Retained<NSString> debugDescription();
};

namespace internal {

[[noreturn]] void notOfClass(id object, Class cls);

// The object that a reference holds; traps when it holds none (it was moved from, reset or taken).
template <class T>
T* heldObject(T* object) {
  if (object == nullptr) text::fatalError("read of a reference that holds no object");
  return object;
}

}  // namespace internal

// The object as a T; traps unless it is one (of T's class or a subclass).
template <class T>
T* checkedCast(id object) {
  if (!object_isKindOfClass(object, T::objcClass())) internal::notOfClass(object, T::objcClass());
  return static_cast<T*>(object);
}

// A managed reference: holds one reference to its object.
template <class T>
class Retained {
 public:
  // Takes over a reference that the caller owns: the count stays as it is.
  static Retained adopt(T* object) { return Retained(object); }
  // A reference of its own: the count rises by one.
  static Retained retaining(T* object) {
    objc_retain(object);
    return Retained(object);
  }

  Retained(const Retained& other) : object_(other.object_) { objc_retain(object_); }
  Retained(Retained&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Retained(const Retained<U>& other)
      : object_(other.object_) {
    objc_retain(object_);
  }
  template <class U>
  requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Retained(Retained<U>&& other)
      : object_(std::exchange(other.object_, nullptr)) {}
  Retained& operator=(Retained other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Retained() { objc_release(object_); }

  T* get() const { return internal::heldObject(object_); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // Gives up this reference now; the object dies if it was the last one.
  void reset() { objc_release(std::exchange(object_, nullptr)); }
  // Hands this reference on as it is, to an owner that will release it (a method's result).
  [[nodiscard]] T* handOver() && { return std::exchange(object_, nullptr); }

  // Equal objects, as the class of a's object decides (isEqual:, sent).
  friend bool operator==(const Retained& a, const Retained& b) {
    return a.get()->NSObject::isEqual(b.get());
  }

 private:
  template <class>
  friend class Retained;

  explicit Retained(T* object) : object_(object) {
    if (object_ == nullptr) text::fatalError("a managed reference to no object");
  }

  T* object_;
};

// The object as a To when it is one (of To's class or a subclass), else absent.
template <class To, class From>
valuetext::Optional<Retained<To>> cast(const Retained<From>& object) {
  NSObject* const base = object.get();
  if (!object_isKindOfClass(base, To::objcClass())) return valuetext::nil;
  return Retained<To>::retaining(static_cast<To*>(base));
}

// A class of the runtime as a value (ValueText prints no pointer): it prints as the class's name.
struct RuntimeClass {
  Class cls;
  friend bool operator==(RuntimeClass, RuntimeClass) = default;
};

// The object's class.
template <class T>
RuntimeClass classOf(const Retained<T>& object) {
  return {object_getClass(object.get())};
}

// The reference that a selector call handed to its caller, taken once: adopt() or copy() consumes
// it, so each is called on an Unmanaged that goes (std::move(handed).adopt()); on a named or const
// one neither compiles. It moves but never copies; one moved from or taken holds no object.
template <class T>
class Unmanaged {
 public:
  explicit Unmanaged(T* handed) : object_(handed) {}
  Unmanaged(Unmanaged&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Unmanaged(const Unmanaged&) = delete;
  Unmanaged& operator=(const Unmanaged&) = delete;

  // Takes the handed reference over: the count stays as it is.
  Retained<T> adopt() && { return Retained<T>::adopt(take()); }
  // A new reference: the count rises by one, and the handed reference is never given back, so
  // the object lives to the end of the run.
  Retained<T> copy() && {
    T* const object = take();
    Retained<T> copied = Retained<T>::retaining(object);
    objc_keepToEndOfRun(object);
    return copied;
  }

 private:
  T* take() { return internal::heldObject(std::exchange(object_, nullptr)); }

  T* object_;
};

// Keeps the object alive to the end of the run: it is never destroyed.
template <class T>
void keepToEndOfRun(const Retained<T>& object) {
  objc_keepToEndOfRun(objc_retain(object.get()));
}

// Allocates an instance of T's class and runs T's initializer init(arguments...) on it, as the
// language does for T(arguments...): the result holds the reference that the initializer hands on.
template <class T, class... Arguments>
Retained<T> allocInit(Arguments&&... arguments) {
  T* object = static_cast<T*>(objc_allocWithZone(T::objcClass()));
  return Retained<T>::adopt(checkedCast<T>(object->init(std::forward<Arguments>(arguments)...)));
}

// For an initializer that a class declares (or inherits from the platform) but doesn't
// implement: stops the program.
[[noreturn]] void unimplementedInitializer(id object, std::string_view initializer);

// --- The runtime's text object -------------------------------------------------------------------

// An object of the runtime that holds a text, as the platform's text class (PlatformText) holds
// it; it crosses to and from Text unchanged, decomposed marks included.
class NSString : public NSObject {
 public:
  static Class objcClass();
  static Retained<NSString> withText(const text::Text& text) { return allocInit<NSString>(text); }

  // Keeps the text, then lets NSObject's init finish.
  id init(const text::Text& text);

  text::Text text() const { return text_.text(); }
  // In UTF-16 units: a scalar above U+FFFF is two.
  std::int64_t length() const { return text_.length(); }

  // Its methods. Equal to a text object whose text is canonically equivalent, and hashed as
  // that text hashes.
  BOOL isEqual(id object) const;
  std::size_t hash() const;
  // Itself; and its text's debug form.
  Retained<NSString> description();
  Retained<NSString> debugDescription() const;

 private:
  PlatformText text_{text::Text()};
};

// --- Classes written in C++ ------------------------------------------------------------------

namespace internal {

// A native type as the runtime passes it, and the crossings between the two.
template <class T>
struct Bridge;

template <>
struct Bridge<void> {
  using Runtime = void;
};

// The types that a message takes as they are.
template <MessageType T>
requires(!std::is_void_v<T>) struct Bridge<T> {
  using Runtime = T;
  static T toNative(T value) { return value; }
  static T toRuntime(T value) { return value; }
};

// An object that comes in, checked to be of its class (an id comes in as it is).
template <class T>
requires(ObjectPointer<T> && !MessageType<T>) struct Bridge<T> {
  using Runtime = id;
  static T toNative(id object) { return checkedCast<std::remove_pointer_t<T>>(object); }
};

// A text crosses as an NSString; one that goes out is a new object, handed over.
template <>
struct Bridge<text::Text> {
  using Runtime = id;
  static text::Text toNative(id object) { return checkedCast<NSString>(object)->text(); }
  static id toRuntime(const text::Text& text) { return NSString::withText(text).handOver(); }
};

// An object that goes out is the reference its Retained hands over.
template <class T>
struct Bridge<Retained<T>> {
  using Runtime = id;
  static id toRuntime(Retained<T> object) { return std::move(object).handOver(); }
};

template <class T>
using RuntimeType = typename Bridge<std::remove_cvref_t<T>>::Runtime;

// A member function as a method: its implementation and its encoding.
template <auto member>
struct MethodOf;

// The method of a member function of Object (a const Owner for a const member function).
template <class Object, auto member, class Result, class... Parameters>
struct MemberMethod {
  using OwnerType = std::remove_const_t<Object>;
  using ResultType = Result;

  static constexpr TypeEncoding encoding() {
    return methodTypeEncoding<RuntimeType<Result>(id, SEL, RuntimeType<Parameters>...)>();
  }
  static RuntimeType<Result> call(id self, SEL, RuntimeType<Parameters>... arguments) {
    Object& object = *static_cast<Object*>(self);
    if constexpr (std::is_void_v<Result>) {
      (object.*member)(Bridge<std::remove_cvref_t<Parameters>>::toNative(arguments)...);
    } else {
      return Bridge<std::remove_cvref_t<Result>>::toRuntime(
          (object.*member)(Bridge<std::remove_cvref_t<Parameters>>::toNative(arguments)...));
    }
  }
};

template <class Owner, class Result, class... Parameters, Result (Owner::*member)(Parameters...)>
struct MethodOf<member> : MemberMethod<Owner, member, Result, Parameters...> {};

template <class Owner, class Result, class... Parameters,
          Result (Owner::*member)(Parameters...) const>
struct MethodOf<member> : MemberMethod<const Owner, member, Result, Parameters...> {};

template <class Field>
constexpr std::string_view ivarEncoding() {
  if constexpr (MessageType<Field>) {
    return TypeEncodingOf<Field>::value;
  } else {
    return "?";  // a native type that the runtime doesn't know
  }
}

[[noreturn]] void fieldsOverUnknownLayout(std::string_view className);

}  // namespace internal

// The definition of a class written in C++, T, of superclass Superclass (T's C++ base).
// registered() registers it with the runtime; call it once (a function-local static).
template <class T, class Superclass>
class ClassDefinition {
  static_assert(std::is_base_of_v<NSObject, Superclass> && std::is_base_of_v<Superclass, T>,
                "a class's C++ type derives from its superclass's, and every class from NSObject");
  static_assert(!std::is_polymorphic_v<T>,
                "an instance begins with its class pointer: no virtual functions");
  static_assert(alignof(T) <= 16, "instances are aligned to 16 bytes");

 public:
  explicit ClassDefinition(std::string_view name) {
    description_.name = name;
    description_.superclass = Superclass::objcClass();
    const std::size_t superclassSize = class_getInstanceSize(description_.superclass);
    if (sizeof(T) > sizeof(Superclass)) {
      // Fields of its own, which C++ lays out after its base's.
      if (sizeof(Superclass) != superclassSize) internal::fieldsOverUnknownLayout(name);
      description_.instanceSize = sizeof(T);
    } else {
      description_.instanceSize = superclassSize;
    }
    if constexpr (!std::is_trivially_default_constructible_v<T> ||
                  !std::is_trivially_destructible_v<T>) {
      description_.constructNative = [](void* memory) -> id { return new (memory) T; };
      description_.destroyNative = [](id object) { static_cast<T*>(object)->~T(); };
    }
  }

  // A field as an instance variable. (This platform's C++ ABI gives a pointer to a data member
  // as the member's offset.)
  template <auto field>
  ClassDefinition& ivar(std::string_view name) {
    using Field = std::remove_reference_t<decltype(std::declval<T&>().*field)>;
    const Field T::*own = field;
    static_assert(sizeof own == sizeof(std::ptrdiff_t));
    description_.ivars.push_back({std::string(name), std::bit_cast<std::ptrdiff_t>(own),
                                  sizeof(Field), alignof(Field),
                                  std::string(internal::ivarEncoding<Field>())});
    return *this;
  }

  // A member function as a method. Its object result is a Retained (handed over) or a Text.
  template <auto member>
  ClassDefinition& method(std::string_view selector) {
    using Thunk = internal::MethodOf<member>;
    static_assert(!std::is_same_v<typename Thunk::ResultType, id> &&
                      !internal::ObjectPointer<typename Thunk::ResultType>,
                  "a method hands its object result over: return a Retained");
    return add<member>(selector);
  }

  // The member function init(Parameters...) as an initializer: it hands on the reference that
  // it took over.
  template <class... Parameters>
  ClassDefinition& initializer(std::string_view selector) {
    constexpr id (T::*init)(Parameters...) = &T::init;
    return add<init>(selector);
  }

  ClassDefinition& property(std::string_view name, std::string_view attributes) {
    description_.properties.push_back({std::string(name), std::string(attributes)});
    return *this;
  }

  Class registered() { return objc_registerClass(description_); }

 private:
  template <auto member>
  ClassDefinition& add(std::string_view selector) {
    using Thunk = internal::MethodOf<member>;
    static_assert(std::is_base_of_v<typename Thunk::OwnerType, T>,
                  "a method of the class or of one of its C++ bases");
    const TypeEncoding encoding = Thunk::encoding();
    description_.methods.push_back(
        {std::string(selector), std::string(encoding.view()), reinterpret_cast<IMP>(&Thunk::call)});
    return *this;
  }

  ClassDescription description_;
};

// --- The messages of NSObject
// ---------------------------------------------------------------------

namespace internal {

inline valuetext::Optional<Unmanaged<NSObject>> handed(id object) {
  if (object == nullptr) return valuetext::nil;
  return Unmanaged<NSObject>(static_cast<NSObject*>(object));
}

void writeObjectText(std::string& out, NSObject* object, valuetext::Form form);

// The text object that a method handed back, taken over; traps when it is none.
inline Retained<NSString> adoptedText(id text) {
  return Retained<NSString>::adopt(checkedCast<NSString>(text));
}

}  // namespace internal

inline bool NSObject::respondsToSelector(SEL selector) {
  return objc_msgSend<BOOL>(this, sel_registerName("respondsToSelector:"), selector) != 0;
}

inline valuetext::Optional<Unmanaged<NSObject>> NSObject::performSelector(SEL selector) {
  return internal::handed(objc_msgSend<id>(this, sel_registerName("performSelector:"), selector));
}

inline valuetext::Optional<Unmanaged<NSObject>> NSObject::performSelector(SEL selector, id object) {
  return internal::handed(
      objc_msgSend<id>(this, sel_registerName("performSelector:withObject:"), selector, object));
}

inline bool NSObject::isEqual(id object) {
  static const SEL selector = sel_registerName("isEqual:");
  return objc_msgSend<BOOL>(this, selector, object) != 0;
}

inline std::size_t NSObject::hash() {
  static const SEL selector = sel_registerName("hash");
  return objc_msgSend<std::size_t>(this, selector);
}

inline Retained<NSString> NSObject::description() {
  static const SEL selector = sel_registerName("description");
  return internal::adoptedText(objc_msgSend<id>(this, selector));
}

inline Retained<NSString> NSObject::debugDescription() {
  static const SEL selector = sel_registerName("debugDescription");
  return internal::adoptedText(objc_msgSend<id>(this, selector));
}

}  // namespace platform

// The text of the object's description; in the debug form, of its debugDescription.
template <class T>
struct valuetext::Formatter<platform::Retained<T>> {
  static void write(std::string& out, const platform::Retained<T>& object, Form form) {
    platform::internal::writeObjectText(out, object.get(), form);
  }
  static void writeTypeName(std::string& out, bool) {
    out += platform::class_getName(T::objcClass());
  }
};

// A class: its name, in both forms.
template <>
struct valuetext::Formatter<platform::RuntimeClass> {
  static void write(std::string& out, platform::RuntimeClass value, Form) {
    out += platform::class_getName(value.cls);
  }
};

// The hash of the object, as its class gives it (hash, sent).
template <class T>
struct std::hash<platform::Retained<T>> {
  std::size_t operator()(const platform::Retained<T>& object) const {
    return object.get()->platform::NSObject::hash();
  }
};

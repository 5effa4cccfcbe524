#pragma once

// Reference-counted objects: the class instances of the course's programs, shared through strong,
// weak and unowned references.
//
//   class Person : public Object {
//    public:
//     VALUE_TEXT_CLASS(Person)
//     explicit Person(Text initialName) : name(std::move(initialName)) {}
//     ~Person() override { printItems(interpolated(name, ": deinit")); }
//     Text name;
//   };
//
//   Ref<Person> p = make<Person>("勇太"_t);   a strong reference: the object lives while one exists
//   Weak<Person> w = p;                       owns nothing; w.get() is absent once the object died
//   Unowned<Person> u = p;                    owns nothing and is never absent; u->name reads the
//                                             object, and traps once it has died
//   p.reset();                                drops p's share here: the last one kills the object
//
// Lifetime. An object dies the moment its last strong reference goes, inside the statement that
// drops it: its destructor body runs first (so its message comes before anything its fields
// print), then C++ releases its fields, last declared first, and then runs the base class's
// destructor; a destructor that must release its fields in another order resets them itself. From
// that moment every weak reference to it reads as absent and every unowned reference traps when
// read. Array and Dictionary release their elements first to last, so the objects a dying list
// owned die in list order.
//
// Objects are neither copied nor moved (Object forbids it), so no copy ever runs a second
// destructor; every object is made by make<T>, and every class declares VALUE_TEXT_CLASS for
// itself (make checks it), so that printing a reference prints the object as its dynamic class
// does: its own description() when it has one, else its qualified class name.
//
// Initializers that a subclass overrides, or that may fail, are a member function
// `initialize(...)` run on a default-made object by makeInitialized<T>(arguments...); an override
// calls its base's as `Base::initialize(...)`. A failable one returns bool, and when it says
// false the object is dropped at once (its destructor runs, as for an initializer that failed
// after it began) and the result is absent; one that returns nothing always gives the object.
//
// Inside a method, refTo(*this) is a strong reference to the object itself.
//
// Objects kept on purpose to the end of the run (an object caught in a reference cycle of its
// own making, objects left in a buffer that is never freed): keepToEndOfRun(ref) hands a share to
// a registry that is never destroyed, so the object never dies, prints no destructor message, and
// stays reachable (a leak checker sees it held, not lost).
//
// Identity: identical(a, b) is whether two references hold one and the same object.
//
// Casts: cast<T>(ref) is the object as a T when it is one (a T or a subclass of T), else absent;
// forcedCast<T>(ref) traps instead; isInstance<T>(ref) tests. A reference converts to a
// reference of any base class.
//
// Traps (fatalError): reading an unowned reference whose object has died, a forced cast that
// fails, reading a strong reference that holds no object (after reset() or a move), and refTo
// inside the object's destructor.

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "text/Fatal.h"
#include "valuetext/Forms.h"
#include "valuetext/Optional.h"

namespace valuetext {

// The root of every class whose instances are shared by reference.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;
};

template <class T>
class Ref;
template <class T>
class Weak;
template <class T>
class Unowned;

namespace internal {  // not part of the API

template <class T>
concept DeclaresItsOwnClassText = requires {
  requires std::is_same_v<decltype(&T::valueTextWriteObject),
                          void (T::*)(std::string&, Form) const>;
};

}  // namespace internal

// A strong reference: a share in the object's life.
template <class T>
class Ref {
 public:
  // From a reference to a subclass.
  template <class U>
  requires(std::derived_from<U, T> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
      : object_(other.object_) {}
  template <class U>
  requires(std::derived_from<U, T> && !std::is_same_v<U, T>) Ref(Ref<U>&& other)
      : object_(std::move(other.object_)) {}
  Ref(const Ref&) = default;
  Ref(Ref&&) noexcept = default;
  Ref& operator=(const Ref&) = default;
  Ref& operator=(Ref&&) noexcept = default;

  T& operator*() const {
    if (!object_) fatalError("read of a reference that holds no object");
    return *object_;
  }
  T* operator->() const { return &**this; }

  // Gives up this reference's share now; the object dies if it was the last one.
  void reset() { object_.reset(); }

 private:
  template <class>
  friend class Ref;
  template <class>
  friend class Weak;
  template <class>
  friend class Unowned;
  template <class U, class... Arguments>
  friend Ref<U> make(Arguments&&... arguments);
  template <class U>
  friend Ref<U> refTo(U& object);
  template <class To, class From>
  friend Optional<Ref<To>> cast(const Ref<From>& object);
  template <class U>
  friend void keepToEndOfRun(const Ref<U>& object);

  explicit Ref(std::shared_ptr<T> object) : object_(std::move(object)) {}

  std::shared_ptr<T> object_;
};

// Makes an object; the result is its first strong reference.
template <class T, class... Arguments>
Ref<T> make(Arguments&&... arguments) {
  static_assert(std::derived_from<T, Object>, "objects shared by reference derive from Object");
  static_assert(internal::DeclaresItsOwnClassText<T>,
                "every class of objects declares VALUE_TEXT_CLASS(itself), so that it prints as "
                "its own class");
  return Ref<T>(std::make_shared<T>(std::forward<Arguments>(arguments)...));
}

// Makes a T and runs its initialize(arguments...): Optional<Ref<T>> when that returns bool
// (absent when it returned false), Ref<T> when it returns nothing.
template <class T, class... Arguments>
auto makeInitialized(Arguments&&... arguments) {
  Ref<T> object = make<T>();
  using Result = decltype(object->initialize(std::forward<Arguments>(arguments)...));
  if constexpr (std::is_void_v<Result>) {
    object->initialize(std::forward<Arguments>(arguments)...);
    return object;
  } else {
    static_assert(std::is_same_v<Result, bool>, "a failable initialize() says whether it worked");
    if (!object->initialize(std::forward<Arguments>(arguments)...)) return Optional<Ref<T>>();
    return Optional<Ref<T>>(std::move(object));
  }
}

// A strong reference to an object that is already shared, for a method that hands its own object
// on; traps inside the object's destructor, where no share is left to take.
template <class T>
Ref<T> refTo(T& object) {
  std::shared_ptr<Object> shared = object.weak_from_this().lock();
  if (!shared) fatalError("a reference to an object that is not shared (or is dying)");
  return Ref<T>(std::shared_ptr<T>(std::move(shared), &object));
}

namespace internal {

// The shares that keepToEndOfRun hands on; the list itself is never destroyed.
inline std::vector<std::shared_ptr<Object>>& immortalObjects() {
  static auto* objects = new std::vector<std::shared_ptr<Object>>();
  return *objects;
}

}  // namespace internal

// Keeps the object alive to the end of the run: it is never destroyed.
template <class T>
void keepToEndOfRun(const Ref<T>& object) {
  internal::immortalObjects().push_back(object.object_);
}

// A weak reference: owns nothing, and reads as absent from the moment the object's last strong
// reference went.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullopt_t) {}
  template <class U>
  requires std::derived_from<U, T> Weak(const Ref<U>& object) : object_(object.object_) {}

  // A strong reference for as long as the caller keeps it, or absent.
  Optional<Ref<T>> get() const {
    std::shared_ptr<T> object = object_.lock();
    if (!object) return nil;
    return Ref<T>(std::move(object));
  }

 private:
  std::weak_ptr<T> object_;
};

// An unowned reference: owns nothing and is never absent; it may be read only while its object
// lives, and reading it afterwards traps (it never dangles).
template <class T>
class Unowned {
 public:
  template <class U>
  requires std::derived_from<U, T> Unowned(const Ref<U>& object) : object_(object.object_) {}

  // A strong reference for the expression that reads the object.
  Ref<T> get() const {
    std::shared_ptr<T> object = object_.lock();
    if (!object) {
      fatalError("Attempted to read an unowned reference but the object was already deallocated");
    }
    return Ref<T>(std::move(object));
  }
  Ref<T> operator->() const { return get(); }

 private:
  std::weak_ptr<T> object_;
};

// The object as a To when it is one (its class is To or a subclass of To), else absent.
template <class To, class From>
Optional<Ref<To>> cast(const Ref<From>& object) {
  std::shared_ptr<To> converted = std::dynamic_pointer_cast<To>(object.object_);
  if (!converted) return nil;
  return Ref<To>(std::move(converted));
}

// Whether the two references hold one and the same object (identity, not equal contents).
template <class A, class B>
bool identical(const Ref<A>& a, const Ref<B>& b) {
  return static_cast<const Object*>(&*a) == static_cast<const Object*>(&*b);
}

template <class To, class From>
bool isInstance(const Ref<From>& object) {
  return dynamic_cast<const To*>(&*object) != nullptr;
}

// The object as a To; traps when it is not one.
template <class To, class From>
Ref<To> forcedCast(const Ref<From>& object) {
  Optional<Ref<To>> converted = cast<To>(object);
  if (!converted) {
    std::string reason = "Could not cast value of type '";
    writeTypeName<From>(reason, true);
    reason += "' to '";
    writeTypeName<To>(reason, true);
    reason += "'";
    fatalError(reason);
  }
  return std::move(*converted);
}

// A reference prints its object.
template <class T>
struct Formatter<Ref<T>> {
  static void write(std::string& out, const Ref<T>& object, Form form) {
    writeValue(out, *object, form);
  }
  static void writeTypeName(std::string& out, bool qualified) {
    valuetext::writeTypeName<T>(out, qualified);
  }
};

}  // namespace valuetext

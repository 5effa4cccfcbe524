#pragma once

// Existential<Protocol>: a value of protocol type. A protocol that values are held as (the elements
// of a list of Human values, a variable of type Dateable) is an abstract class, and its adopters,
// records and classes of objects alike, derive from it; its property requirements are accessor
// functions (name(), setPetPhrase()), and a record keeps the field behind one as name_. An
// Existential holds one adopter and reaches it through the protocol:
//
//   Array<Existential<Human>> people{make<Citizen>("島村"_t), Person("茜"_t)};
//   people[0]->name()                 the held value's own member
//   dynamic_cast<const HealthInfo*>(&*people[1])    whether it adopts another protocol too
//   printItems(people[1])             the held value's text, as its own type prints it
//
// A record is held as a copy, so an Existential of a record is a value like the record: copying the
// Existential copies the record, and a change through one copy leaves the others alone. An object
// is held by a strong reference and shared, like every reference: a change through one Existential
// shows through all. An Existential always holds an adopter; reading one that was moved from traps.
//
// A protocol with associated types is never a type of values: it is a concept, and its adopters
// are checked against it at compile time.

#include <concepts>
#include <memory>
#include <string>
#include <utility>

#include "text/Fatal.h"
#include "valuetext/Forms.h"
#include "valuetext/Object.h"

namespace valuetext {

template <class Protocol>
class Existential {
 public:
  // A record, copied in.
  template <class Adopter>
  requires(std::derived_from<Adopter, Protocol> && !std::derived_from<Adopter, Object>)
      Existential(Adopter value)
      : held_(std::make_unique<HeldValue<Adopter>>(std::move(value))) {}
  // An object, shared.
  template <class Adopter>
  requires std::derived_from<Adopter, Protocol> Existential(Ref<Adopter> object)
      : held_(std::make_unique<HeldObject<Adopter>>(std::move(object))) {}

  Existential(const Existential& other) : held_(other.held().copy()) {}
  Existential(Existential&&) noexcept = default;
  Existential& operator=(const Existential& other) {
    if (this != &other) held_ = other.held().copy();
    return *this;
  }
  Existential& operator=(Existential&&) noexcept = default;
  ~Existential() = default;

  Protocol& operator*() { return held().adopter(); }
  const Protocol& operator*() const { return held().adopter(); }
  Protocol* operator->() { return &**this; }
  const Protocol* operator->() const { return &**this; }

  // The held value's plain or debug form.
  void write(std::string& out, Form form) const { held().write(out, form); }

 private:
  struct Held {
    virtual ~Held() = default;
    virtual Protocol& adopter() = 0;
    virtual std::unique_ptr<Held> copy() const = 0;
    virtual void write(std::string& out, Form form) const = 0;
  };
  template <class Adopter>
  struct HeldValue final : Held {
    explicit HeldValue(Adopter held) : value(std::move(held)) {}
    Protocol& adopter() override { return value; }
    std::unique_ptr<Held> copy() const override { return std::make_unique<HeldValue>(value); }
    void write(std::string& out, Form form) const override { writeValue(out, value, form); }
    Adopter value;
  };
  template <class Adopter>
  struct HeldObject final : Held {
    explicit HeldObject(Ref<Adopter> held) : object(std::move(held)) {}
    Protocol& adopter() override { return *object; }
    std::unique_ptr<Held> copy() const override { return std::make_unique<HeldObject>(object); }
    void write(std::string& out, Form form) const override { writeValue(out, object, form); }
    Ref<Adopter> object;
  };

  Held& held() const {
    if (!held_) fatalError("read of an Existential that holds no value (it was moved from)");
    return *held_;
  }

  std::unique_ptr<Held> held_;
};

// The held value's own form; the type is named after its protocol.
template <class Protocol>
struct Formatter<Existential<Protocol>> {
  static void write(std::string& out, const Existential<Protocol>& value, Form form) {
    value.write(out, form);
  }
  static void writeTypeName(std::string& out, bool qualified) {
    valuetext::writeTypeName<Protocol>(out, qualified);
  }
};

}  // namespace valuetext

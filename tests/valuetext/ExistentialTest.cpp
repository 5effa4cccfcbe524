// Values of protocol type: an Existential holds a record as a copy and an object as a shared
// reference, reaches either through the protocol, and prints as the held value does. The test
// binary's module name is "Tests".

#include "valuetext/Existential.h"

#include <gtest/gtest.h>

#include "support/TextForms.h"
#include "valuetext/ValueText.h"

namespace {

using namespace valuetext;

class Named {
 public:
  VALUE_TEXT_NAME(Named)
  virtual ~Named() = default;
  virtual Text name() const = 0;
  virtual void setName(Text name) = 0;

 protected:
  Named() = default;
  Named(const Named&) = default;
  Named& operator=(const Named&) = default;
};

class Tagged {
 public:
  virtual ~Tagged() = default;
  virtual Int tag() const = 0;
};

// A record that keeps its field behind the protocol's accessors.
class Label : public Named {
 public:
  VALUE_TEXT_RECORD(Label, name_, size)
  explicit Label(Text initialName) : name_(std::move(initialName)) {}
  Text name() const override { return name_; }
  void setName(Text name) override { name_ = std::move(name); }
  Int size = 12;

 private:
  Text name_;
};

class Badge : public Object, public Named, public Tagged {
 public:
  VALUE_TEXT_CLASS(Badge)
  explicit Badge(Text initialName) : name_(std::move(initialName)) {}
  Text name() const override { return name_; }
  void setName(Text name) override { name_ = std::move(name); }
  Int tag() const override { return 7; }

 private:
  Text name_;
};

class Pennant : public Object, public Named {
 public:
  VALUE_TEXT_CLASS(Pennant)
  Text name() const override { return "旗"_t; }
  void setName(Text) override {}
  Text description() const { return "<pennant>"_t; }
};

TEST(ExistentialTest, RecordIsHeldAsACopyAndObjectAsASharedReference) {
  Label label("cap"_t);
  Existential<Named> first = label;
  Existential<Named> second = first;
  second->setName("hat"_t);
  EXPECT_EQ(first->name(), "cap"_t);
  EXPECT_EQ(second->name(), "hat"_t);
  EXPECT_EQ(label.name(), "cap"_t);  // the Existential holds its own copy
  first = second;
  second->setName("tie"_t);
  EXPECT_EQ(first->name(), "hat"_t);

  const Ref<Badge> badge = make<Badge>("gold"_t);
  Existential<Named> shared = badge;
  const Existential<Named> alias = shared;
  shared->setName("silver"_t);
  EXPECT_EQ(alias->name(), "silver"_t);
  EXPECT_EQ(badge->name(), "silver"_t);
}

TEST(ExistentialTest, PrintsTheHeldValueAsItsOwnTypeDoes) {
  const Array<Existential<Named>> values{Label("cap"_t), make<Badge>("gold"_t), make<Pennant>()};
  EXPECT_EQ(plain(values[0]), "Label(name: \"cap\", size: 12)");  // name_ prints as name
  EXPECT_EQ(debug(values[0]), "Tests.Label(name: \"cap\", size: 12)");
  EXPECT_EQ(plain(values[1]), "Tests.Badge");
  EXPECT_EQ(plain(values[2]), "<pennant>");
  EXPECT_EQ(plain(values), "[Tests.Label(name: \"cap\", size: 12), Tests.Badge, <pennant>]");
  EXPECT_EQ(plain(typeValue<Array<Existential<Named>>>), "Array<Named>");
}

TEST(ExistentialTest, HeldValueCanBeAskedForAnotherProtocol) {
  const Existential<Named> badge = make<Badge>("gold"_t);
  const Existential<Named> label = Label("cap"_t);
  const auto* tagged = dynamic_cast<const Tagged*>(&*badge);
  ASSERT_NE(tagged, nullptr);
  EXPECT_EQ(tagged->tag(), 7);
  EXPECT_EQ(dynamic_cast<const Tagged*>(&*label), nullptr);
}

TEST(ExistentialDeathTest, ReadingAnExistentialThatWasMovedFromTraps) {
  const auto readMovedFrom = [] {
    Existential<Named> value = Label("cap"_t);
    const Existential<Named> taken = std::move(value);
    return value->name();  // read after the move, on purpose
  };
  EXPECT_DEATH(readMovedFrom(), "Fatal error: read of an Existential that holds no value");
}

}  // namespace

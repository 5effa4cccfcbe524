// Zelvor08: classes and properties. A class tree with type tests and casts, class-level members,
// a calendar date with a weekday, failable and overriding initializers, overridden and observed
// properties, subscripts, class methods, a method that makes an object of its receiver's class,
// the words of a text file, and a lazily computed file size.

#include <any>

#include "programs/zelvor08/Classes.h"
#include "programs/zelvor08/WordReader.h"

using namespace zelvor08;

int main() {
  // A clock moved on by one minute.
  {
    using namespace clocks;
    const Ref<Time<1>> time = make<Time<1>>(13, 20);
    printItems(time->toString());
    time->inc();
    printItems(time->toString());
  }

  // A base class and a subclass in one list; type tests and casts.
  {
    using namespace clocks;
    const Array<Ref<Time<2>>> times{make<Time<2>>(13, 10), make<Time12>(1, 20, true),
                                    make<Time12>(1, 30, true)};
    for (const Ref<Time<2>>& time : times) {
      if (isInstance<Time12>(time)) {
        printItems(time);
      } else {
        printItems(">"_t, time->toString());
      }
    }
    printItems(meridiem(forcedCast<Time12>(times[1])->pm));
    if (const Optional<Ref<Time12>> time12 = cast<Time12>(times[2])) {
      printItems(meridiem((*time12)->pm));
    }
    if (const Optional<Ref<Time12>> time12 = cast<Time12>(times[2])) {
      printItems(meridiem((*time12)->pm));
    }
    if (isInstance<Time12>(times[2])) printItems("All Right"_t);
    printItems("-----"_t);
    for (Int pass = 0; pass < 3; ++pass) {
      for (const Ref<Time<2>>& time : times) {
        if (const Optional<Ref<Time12>> time12 = cast<Time12>(time)) {
          printItems("Time12: "_t, *time12);
        } else {
          printItems("Time: "_t, time->toString());
        }
      }
      printItems("-----"_t);
    }
    printItems(typeValue<Array<Ref<Time<2>>>>);
    printItems(forcedCast<Time12>(make<Time12>(4, 30, true)));

    // A list of values of any type.
    const Array<std::any> values{make<Time12>(1, 16, false), "駅前"_t, Int{15532}};
    printItems(std::any_cast<const Ref<Time12>&>(values[0]));
  }

  // Class-level counters, class properties, class methods.
  {{using namespace classMembers::counters;
  printItems(make<A<1>>());
  printItems(make<B<1>>());
  printItems(make<A<2>>());
  printItems(make<B<2>>());
}
{
  using namespace classMembers::instanceMethods;
  make<A>()->show();
  make<B>()->show();
}
{
  using namespace classMembers::classMethods;
  A::show();
  B::show();
}
{
  using namespace classMembers::classMethodsThroughObject;
  const Ref<A> a = make<A>();
  const Ref<A> b = make<B>();
  a->myclass();
  b->myclass();
}
}

// A calendar date with a weekday and an observer.
{
  using namespace calendar;
  const Ref<CalendarDate> date = make<CalendarDate>(2010, 7, 30);
  printItems(date);
  date->setDay(checkedAdd(date->day(), 1));
  printItems(date);
}

// Subclasses of a card class; a class-level serial number.
{
  using namespace cards;
  printItems(make<Suiica<1>>(1500)->money);
  Icocai<1>::serial = checkedAdd(Icocai<1>::serial, 1);
  printItems(make<Icocai<1>>(Icocai<1>::serial, 1500)->money);
  printItems(make<Suiica<2>>(1500)->money);
  Icocai<2>::serial = checkedAdd(Icocai<2>::serial, 1);
  printItems(make<Icocai<2>>(Icocai<2>::serial, 1500)->money);
}

// Failable and overriding initializers.
{
  using namespace namePlates;
  const Array<Optional<Ref<NamePlate<1>>>> plates{
      makeInitialized<NamePlate<1>>("緒川 慎次"_t, "司会"_t),
      makeInitialized<NamePlate<1>>(""_t, "照明"_t),
      makeInitialized<SpeakerNamePlate>("加藤 恵"_t, "主演"_t),
      makeInitialized<SpeakerNamePlate>("平塚 静"_t, ""_t),
      makeInitialized<SpeakerNamePlate>("桐生 冴子"_t, "講演者"_t),
      makeInitialized<SpeakerNamePlate>(""_t, "講演者"_t)};
  for (const Optional<Ref<NamePlate<1>>>& plate : plates) {
    if (plate) printItems(*plate);
  }
  printItems(makeInitialized<GuestNamePlate>("紺野 あおい"_t, ""_t));
  printItems(makeInitialized<GuestNamePlate>(""_t, ""_t));
  printItems(makeInitialized<GuestNamePlate>("平塚 静"_t, "オブザーバ"_t));
}

// An overridden stored property.
{
  using namespace overriddenProperty;
  const Ref<PropA> a = make<PropA>();
  a->setAttr(105);
  printItems(a->attr());
  const Ref<PropB> b = make<PropB>();
  b->setAttr(2040);
  printItems(b->attr());
}

// Subscripts, and restoring an element through the subclass's subscript.
{
  const Ref<Arrange> arrange = make<Arrange>();
  printItems(arrange);
  arrange->assign(1, 100.0);
  arrange->assign(3, 100.0);
  printItems(arrange);
  arrange->recall(1);
  printItems(arrange);
}

// Observers along three classes.
{
  using namespace observers;
  make<Propγ>()->setAttr(10);
}

// A set and a character.
printItems(Set<Text>(Array<Text>{"John"_t, "Smith"_t}));
printItems("字"_ch);

// Class methods and a subclass.
{
  using namespace avatars;
  Player::say();
  printItems(make<Player>("(none)"_t)->name);
  make<Avatar>()->sayOfOwnClass();
}

// A method that returns an object of the receiver's class.
{
  using namespace ownClass;
  printItems(make<Time>(11, 45)->added(30)->toString());
  printItems(make<Time12>(11, 45, false)->added(30));
}

// The words of the data file.
readIt();

// A lazily computed file size.
{
  const Ref<FileAttribute> attribute = make<FileAttribute>("Zelvor01.Start.zelva"_t);
  printItems(attribute->filename);
  printItems(attribute->size.get());
  printItems(attribute->size.get());
  const Ref<FileAttribute2> attribute2 = make<FileAttribute2>("Zelvor01.Start.zelva"_t);
  printItems(attribute2->filename);
  printItems(attribute2->size.get());
  printItems(attribute2->size.get());
}
return 0;
}

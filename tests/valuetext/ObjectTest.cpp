// Reference-counted objects: when they die, what weak and unowned references read then, casts,
// initializers, how references print, and lazy fields. The test binary's module name is "Tests".

#include "valuetext/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "valuetext/ValueText.h"

namespace {

using namespace valuetext;

// What happened, in order: the objects' destructor messages and the tests' own notes.
std::vector<std::string> events;

// Writes its name to the event list when it dies, so a test can compare the exact order of deaths
// with the order of its own notes.
class Tracked : public Object {
 public:
  VALUE_TEXT_CLASS(Tracked)
  explicit Tracked(std::string initialName) : name(std::move(initialName)) {}
  ~Tracked() override { events.push_back(name + ": deinit"); }
  std::string name;
};

// Owns its fields: a member and a list of members.
class Owner : public Object {
 public:
  VALUE_TEXT_CLASS(Owner)
  explicit Owner(Ref<Tracked> initialKeeper) : keeper(std::move(initialKeeper)) {}
  ~Owner() override { events.push_back("club: deinit"); }
  // The order of these two fields matters: C++ destroys members in reverse order of declaration,
  // so the list lets go of its elements before keeper is released.
  Ref<Tracked> keeper;
  Array<Ref<Tracked>> members;
};

class LifetimeTestBase : public testing::Test {
 protected:
  // The event list is global, so each test has to start by emptying it of what earlier tests left.
  void SetUp() override { events.clear(); }
};

using ObjectLifetimeTest = LifetimeTestBase;

TEST_F(ObjectLifetimeTest, DestructorRunsTheMomentTheLastStrongReferenceGoes) {
  Ref<Tracked> first = make<Tracked>("a");
  Ref<Tracked> second = first;
  // One of two strong references goes, so the object lives on and no event may appear yet.
  first.reset();
  EXPECT_TRUE(events.empty());
  second.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"a: deinit"}));

  events.clear();
  Optional<Ref<Tracked>> held = make<Tracked>("b");
  // Assigning nil must destroy the object within this statement, before the note on the next line
  // is written.
  held = nil;
  events.push_back("after nil");
  EXPECT_EQ(events, (std::vector<std::string>{"b: deinit", "after nil"}));
}

TEST_F(ObjectLifetimeTest, DestructorMessageComesBeforeTheFieldsAreReleasedAndListsReleaseInOrder) {
  {
    Ref<Owner> owner = make<Owner>(make<Tracked>("keeper"));
    for (const char* name : {"first", "second", "third"})
      owner->members.append(make<Tracked>(name));
    // A second strong reference to the middle member. It outlives the owner's list, so "second"
    // dies only when this block ends, after the "club dropped" note.
    const Ref<Tracked> kept = owner->members[1];
    owner.reset();
    events.push_back("club dropped");
  }
  // The destructor body first, then the list (in order), then the field declared before it.
  EXPECT_EQ(events, (std::vector<std::string>{"club: deinit", "first: deinit", "third: deinit",
                                              "keeper: deinit", "club dropped", "second: deinit"}));
}

TEST_F(ObjectLifetimeTest, TableReleasesTheObjectsItOwnsInItsOrder) {
  {
    // Assigning to a key that is already present keeps the key's place. 会長 therefore stays first
    // with its new value, and 井上 is released before 星奈.
    Dictionary<Text, Ref<Tracked>> roles;
    roles.assign("会長"_t, make<Tracked>("日高"));
    roles.assign("副会長"_t, make<Tracked>("星奈"));
    roles.assign("会長"_t, make<Tracked>("井上"));  // replaces 日高, who dies now
    events.push_back("assigned");
  }
  EXPECT_EQ(events,
            (std::vector<std::string>{"日高: deinit", "assigned", "井上: deinit", "星奈: deinit"}));
}

// A key that notes when its last copy goes.
struct NotedKey {
  // Held through a shared_ptr, so all copies of a key share one Note and the event is written
  // once, when the last copy goes, however often the table copies or moves its keys.
  struct Note {
    explicit Note(std::string initialName) : name(std::move(initialName)) {}
    ~Note() { events.push_back(name + ": key released"); }
    std::string name;
  };
  explicit NotedKey(std::string name) : note(std::make_shared<Note>(std::move(name))) {}
  // Hashes the same name that equality compares, so equal keys hash alike.
  Int hashValue() const { return static_cast<Int>(std::hash<std::string>{}(note->name)); }
  friend bool operator==(const NotedKey& a, const NotedKey& b) {
    return a.note->name == b.note->name;
  }
  std::shared_ptr<Note> note;
};

TEST_F(ObjectLifetimeTest, TableAndSetReleaseTheirKeysInTheirOrderToo) {
  const std::vector<std::string> names = {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8"};
  std::vector<std::string> expected;
  // The keys must be released in the order they were inserted. With eight of them, an order that
  // followed their hashes would be unlikely to match by chance.
  for (const std::string& name : names) expected.push_back(name + ": key released");
  {
    Dictionary<NotedKey, Int> table;
    for (const std::string& name : names) table.assign(NotedKey(name), 1);
  }
  EXPECT_EQ(events, expected);
  events.clear();
  {
    Set<NotedKey> set;
    for (const std::string& name : names) set.insert(NotedKey(name));
  }
  EXPECT_EQ(events, expected);
}

// Reads a weak reference from inside a destructor.
Weak<Tracked> watched;
// A derived destructor body runs before the base one, so this class's note comes ahead of the "w:
// deinit" that Tracked writes.
class Watcher : public Tracked {
 public:
  VALUE_TEXT_CLASS(Watcher)
  using Tracked::Tracked;
  // The object's memory still exists at this point, yet a weak reference to it must already read
  // as absent.
  ~Watcher() override { events.push_back(watched.get() ? "watched present" : "watched absent"); }
};

TEST_F(ObjectLifetimeTest, WeakReferenceReadsAbsentFromTheMomentTheObjectDies) {
  Ref<Tracked> object = make<Watcher>("w");
  watched = object;
  ASSERT_NE(watched.get(), nil);
  EXPECT_EQ(forced(watched.get())->name, "w");
  EXPECT_TRUE(events.empty());  // the strong reference a read gives is gone with its expression
  object.reset();
  EXPECT_EQ(watched.get(), nil);
  EXPECT_EQ(events, (std::vector<std::string>{"watched absent", "w: deinit"}));

  // Made straight into a weak reference, an object has no owner and dies at once.
  events.clear();
  const Weak<Tracked> orphan = make<Tracked>("ゆかり");
  EXPECT_EQ(events, (std::vector<std::string>{"ゆかり: deinit"}));
  EXPECT_EQ(orphan.get(), nil);
  // A weak reference that was never given an object reads as absent too.
  EXPECT_EQ(Weak<Tracked>().get(), nil);
}

TEST_F(ObjectLifetimeTest, UnownedReferenceReadsItsObjectWhileItLives) {
  Ref<Tracked> object = make<Tracked>("一美");
  const Unowned<Tracked> unowned = object;
  EXPECT_EQ(unowned->name, "一美");
  EXPECT_EQ(unowned.get()->name, "一美");
  // The unowned reference does not delay the death. From here on it must not be read, since that
  // traps, as a death test below shows.
  object.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"一美: deinit"}));  // the unowned one kept nothing
}

// A club that its members refer to weakly, through a reference the club takes to itself.
class Member;
// Ownership runs one way: the club holds its members strongly and they point back weakly. Two
// strong directions would form a cycle whose counts could not fall to zero.
class Club : public Tracked {
 public:
  VALUE_TEXT_CLASS(Club)
  using Tracked::Tracked;
  void add(const Ref<Member>& member);
  Array<Ref<Member>> members;
};
class Member : public Tracked {
 public:
  VALUE_TEXT_CLASS(Member)
  using Tracked::Tracked;
  Weak<Club> club;
};
void Club::add(const Ref<Member>& member) {
  members.append(member);
  // The strong reference that refTo makes is stored in a weak field, so it is gone once the
  // statement ends and the club is not kept alive by its own member.
  member->club = refTo(*this);
}

TEST_F(ObjectLifetimeTest, MethodTakesAReferenceToItsOwnObjectWithoutKeepingItAlive) {
  Ref<Club> club = make<Club>("昼寝同好会");
  const Ref<Member> member = make<Member>("悠二");
  club->add(member);
  EXPECT_EQ(forced(member->club.get())->name, "昼寝同好会");
  // This drops the only strong reference to the club. The member survives through the local
  // reference, so only the club's message appears.
  club.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"昼寝同好会: deinit"}));
  EXPECT_EQ(member->club.get(), nil);
}

TEST_F(ObjectLifetimeTest, ObjectKeptToTheEndOfTheRunOutlivesItsLastReference) {
  Ref<Tracked> kept = make<Tracked>("kept");
  const Weak<Tracked> watcher = kept;
  // Adds an owner beyond this test's own references, so the reset below destroys nothing and the
  // weak reference still finds the object.
  keepToEndOfRun(kept);
  kept.reset();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(forced(watcher.get())->name, "kept");
}

// A failable initializer, and a subclass that overrides it with one that cannot fail.
class Reader : public Tracked {
 public:
  VALUE_TEXT_CLASS(Reader)
  Reader() : Tracked("reader") {}
  // Returning false reports failure, which makeInitialized turns into nil. The name changes only
  // on success, so an object that failed still dies as "reader".
  bool initialize(const std::string& path) {
    if (path.empty()) return false;
    name = path;
    return true;
  }
};
// Returning void instead of bool marks an initializer that cannot fail, and makeInitialized then
// gives a plain reference instead of an optional one. An empty path is replaced before the base
// sees it, so the base's result needs no check.
class DefaultReader : public Reader {
 public:
  VALUE_TEXT_CLASS(DefaultReader)
  void initialize(const std::string& path) { Reader::initialize(path.empty() ? "default" : path); }
};

TEST_F(ObjectLifetimeTest, FailedInitializerDropsItsObjectAtOnce) {
  const Optional<Ref<Reader>> failed = makeInitialized<Reader>("");
  EXPECT_EQ(failed, nil);
  EXPECT_EQ(events, (std::vector<std::string>{"reader: deinit"}));
  const Optional<Ref<Reader>> opened = makeInitialized<Reader>("words");
  ASSERT_NE(opened, nil);
  EXPECT_EQ((*opened)->name, "words");
  const Ref<DefaultReader> fallback = makeInitialized<DefaultReader>("");
  EXPECT_EQ(fallback->name, "default");
  // Only the failed object has died; the other two are still held by opened and fallback.
  EXPECT_EQ(events.size(), 1u);
}

using ObjectLifetimeDeathTest = LifetimeTestBase;

TEST_F(ObjectLifetimeDeathTest, ReadingAnUnownedReferenceAfterItsObjectDiedTraps) {
  // Wrapped in a lambda so that the whole sequence, from creation to the read, runs inside the
  // child process of the death test.
  const auto readAfterDeath = [] {
    Ref<Tracked> object = make<Tracked>("x");
    const Unowned<Tracked> unowned = object;
    object.reset();
    return unowned->name.size();
  };
  EXPECT_DEATH(readAfterDeath(),
               "Fatal error: Attempted to read an unowned reference but the object was already "
               "deallocated");
  const auto readOrphan = [] {
    const Unowned<Tracked> orphan = make<Tracked>("y");  // dies at the end of this statement
    return orphan->name.size();
  };
  EXPECT_DEATH(readOrphan(), "Attempted to read an unowned reference");
}

TEST_F(ObjectLifetimeDeathTest, ReadingAStrongReferenceThatWasResetTraps) {
  const auto readAfterReset = [] {
    Ref<Tracked> object = make<Tracked>("x");
    // After a reset the reference holds nothing, and going through it must trap with a message
    // instead of following a null pointer.
    object.reset();
    return object->name.size();
  };
  EXPECT_DEATH(readAfterReset(), "Fatal error: read of a reference that holds no object");
}

// --- Casts and texts -------------------------------------------------------------------------

class Time : public Object {
 public:
  VALUE_TEXT_CLASS(Time)
  Int hour = 13;
};
// Supplies a description, which replaces the qualified class name that a plain Time prints.
class Time12 : public Time {
 public:
  VALUE_TEXT_CLASS(Time12)
  Text description() const { return "1:20 PM"_t; }
};
// Inherits the description and adds a debug form, so its plain and debug texts differ.
class Alarm : public Time12 {
 public:
  VALUE_TEXT_CLASS(Alarm)
  Text debugDescription() const { return "Alarm(1:20 PM)"_t; }
};

TEST(ObjectCastTest, CastsFindTheClassOfTheObject) {
  // All three are held as Ref<Time>, so the casts below can only be decided by the class the
  // object was made as.
  const Ref<Time> time = make<Time>();
  const Ref<Time> time12 = make<Time12>();
  const Ref<Time> alarm = make<Alarm>();
  EXPECT_EQ(cast<Time12>(time), nil);
  ASSERT_NE(cast<Time12>(time12), nil);
  EXPECT_EQ(forced(cast<Time12>(alarm))->hour, 13);  // a subclass is one too
  EXPECT_EQ((*cast<Time>(alarm))->hour, 13);
  EXPECT_FALSE(isInstance<Time12>(time));
  EXPECT_TRUE(isInstance<Time12>(time12));
  EXPECT_TRUE(isInstance<Time12>(alarm));
  EXPECT_FALSE(isInstance<Alarm>(time12));
  EXPECT_EQ(forcedCast<Time12>(time12)->hour, 13);
  // The message names the object's own class first, then the class asked for.
  EXPECT_DEATH(forcedCast<Time12>(time),
               "Fatal error: Could not cast value of type 'Tests.Time' to 'Tests.Time12'");
}

TEST(ObjectIdentityTest, IdenticalOnlyForOneAndTheSameObject) {
  const Ref<Time> time = make<Time>();
  const Ref<Time> sameTime = time;
  const Ref<Time> otherTime = make<Time>();  // equal contents, another object
  const Ref<Alarm> alarm = make<Alarm>();
  const Ref<Time> alarmAsTime = alarm;
  EXPECT_TRUE(identical(time, time));
  EXPECT_TRUE(identical(time, sameTime));
  EXPECT_FALSE(identical(time, otherTime));
  // Identity compares objects, not the static types of the references to them.
  EXPECT_TRUE(identical(alarm, alarmAsTime));  // held as different classes
  EXPECT_FALSE(identical(alarmAsTime, time));
}

TEST(ObjectTextTest, ReferencePrintsItsObjectAsItsDynamicClassDoes) {
  const Ref<Time> time = make<Time>();
  const Ref<Time> time12 = make<Time12>();
  const Ref<Time> alarm = make<Alarm>();
  EXPECT_EQ(plainText(time).utf8(), "Tests.Time");
  EXPECT_EQ(plainText(time12).utf8(), "1:20 PM");
  EXPECT_EQ(plainText(alarm).utf8(), "1:20 PM");
  EXPECT_EQ(debugText(alarm).utf8(), "Alarm(1:20 PM)");
  // Elements of a list print in their debug form, so the Alarm shows its debugDescription. Time12
  // has none, and its description is used instead.
  EXPECT_EQ(plainText(Array<Ref<Time>>{time, time12, alarm}).utf8(),
            "[Tests.Time, 1:20 PM, Alarm(1:20 PM)]");
  EXPECT_EQ(plainText(Optional<Ref<Time>>(time12)).utf8(), "Optional(1:20 PM)");
  EXPECT_EQ(plainText(ImplicitlyUnwrapped<Ref<Time>>(time)).utf8(), "Optional(Tests.Time)");
  EXPECT_EQ(interpolated("[", time12, "]").utf8(), "[1:20 PM]");
  // The plain form of a type leaves out the module name and the debug form includes it.
  EXPECT_EQ(plainText(typeValue<Array<Ref<Time>>>).utf8(), "Array<Time>");
  EXPECT_EQ(debugText(typeValue<Array<Ref<Time>>>).utf8(), "Array<Tests.Time>");
}

// --- Lazy fields --------------------------------------------------------------------------

class Measured : public Object {
 public:
  VALUE_TEXT_CLASS(Measured)
  Int computations = 0;
  // The increment gives the old count, so the first run yields 0 + 40 = 40 and leaves the count at
  // 1. A second run would yield 41, which makes a repeated computation visible in the value as
  // well as in the count.
  Lazy<Int> size{[this] { return checkedAdd(computations++, 40); }};
};

TEST(LazyFieldTest, ComputesAtTheFirstReadOnlyUnlessWrittenFirst) {
  const Ref<Measured> measured = make<Measured>();
  EXPECT_EQ(measured->computations, 0);
  EXPECT_EQ(measured->size.get(), 40);
  EXPECT_EQ(measured->size.get(), 40);
  EXPECT_EQ(measured->computations, 1);
  // Writing also replaces a value that was already computed.
  measured->size.set(7);
  EXPECT_EQ(measured->size.get(), 7);

  const Ref<Measured> written = make<Measured>();
  // A written 0 counts as a value, so the later read returns it and the closure does not run.
  written->size.set(0);
  EXPECT_EQ(written->size.get(), 0);
  EXPECT_EQ(written->computations, 0);
}

}  // namespace

// Zelvor09: when reference-counted objects die. Strong, weak and unowned references between
// students, clubs, a home room and a teacher; each destructor message stands where the object's
// last strong reference is dropped.

#include "valuetext/ValueText.h"

using namespace valuetext;

// Blocks A and B: a person who says when it dies.
namespace people {

class Person : public Object {
 public:
  VALUE_TEXT_CLASS(Person)
  Person(Text initialName, Int initialAge) : name(std::move(initialName)), age(initialAge) {}
  ~Person() override { printItems(interpolated(name, ": deinit")); }
  Text description() const { return interpolated(name, ", ", age); }

  const Text name;
  Int age;
};

// Holds a second share of the table only while it runs.
void temp(const Dictionary<Text, Ref<Person>>& table) {
  const Array<Dictionary<Text, Ref<Person>>> tables{table};
  printItems(interpolated(tables.count(), "個のエントリ"));
}

}  // namespace people

// Blocks D to G: a club that owns its members and says when it dies. The course declares it
// twice, alike but for its kind of student: one that would own its club, one that refers to it
// weakly.
namespace clubs {

template <class Student>
class Club : public Object {
 public:
  VALUE_TEXT_CLASS(Club)
  explicit Club(Text initialName) : name(std::move(initialName)) {}
  ~Club() override { printItems(interpolated("Club ", name, ": deinit")); }

  // The club owns the student, who points back to it.
  void add(const Ref<Student>& student) {
    members.append(student);
    student->club = refTo(*this);
  }

  const Text name;
  Array<Ref<Student>> members;
};

}  // namespace clubs

// Blocks D and E: a student who would own its club.
namespace strongClub {

class Student;
using Club = clubs::Club<Student>;

class Student : public Object {
 public:
  VALUE_TEXT_CLASS(Student)
  explicit Student(Text initialName) : name(std::move(initialName)) {}
  ~Student() override { printItems(interpolated(name, ": deinit")); }
  Text description() const { return club ? interpolated(name, ", ", (*club)->name) : name; }

  const Text name;
  Optional<Ref<Club>> club;
};

}  // namespace strongClub

// Blocks F and G: students who refer to their club weakly.
namespace weakClub {

class Student;
using Club = clubs::Club<Student>;

class Student : public Object {
 public:
  VALUE_TEXT_CLASS(Student)
  explicit Student(Text initialName) : name(std::move(initialName)) {}
  ~Student() override { printItems(interpolated(name, ": deinit")); }
  // The club's name only while the club lives.
  Text description() const {
    const Optional<Ref<Club>> current = club.get();
    return current ? interpolated(name, ", ", (*current)->name) : name;
  }

  const Text name;
  Weak<Club> club;
};

}  // namespace weakClub

// Block H: students who refer to their home room unowned: it outlives them.
namespace unownedHomeRoom {

class HomeRoom;

class Student : public Object {
 public:
  VALUE_TEXT_CLASS(Student)
  Student(Text initialName, const Ref<HomeRoom>& room)
      : name(std::move(initialName)), homeroom(room) {}
  ~Student() override { printItems(interpolated(name, ": deinit")); }
  Text description() const;

  const Text name;
  Unowned<HomeRoom> homeroom;
};

class HomeRoom : public Object {
 public:
  VALUE_TEXT_CLASS(HomeRoom)
  explicit HomeRoom(Text initialName) : name(std::move(initialName)) {}
  ~HomeRoom() override { printItems(interpolated("HomeRoom ", name, ": deinit")); }
  void add(const Ref<Student>& student) { members.append(student); }

  const Text name;
  Array<Ref<Student>> members;
};

Text Student::description() const { return interpolated(name, ", ", homeroom->name); }

}  // namespace unownedHomeRoom

// Block I: a chain of weak references from a student through its club to a teacher. Nothing
// here prints when it dies.
namespace weakChain {

class Club;

class Student : public Object {
 public:
  VALUE_TEXT_CLASS(Student)
  explicit Student(Text initialName) : name(std::move(initialName)) {}

  const Text name;
  Weak<Club> club;
};

class Teacher : public Object {
 public:
  VALUE_TEXT_CLASS(Teacher)
  explicit Teacher(Text initialName) : name(std::move(initialName)) {}

  const Text name;
  Optional<Text> subject;
};

class Club : public Object {
 public:
  VALUE_TEXT_CLASS(Club)
  explicit Club(Text initialName) : name(std::move(initialName)) {}
  void add(const Ref<Student>& student) {
    members.append(student);
    student->club = refTo(*this);
  }
  // Official with five members and a teacher.
  bool isOfficial() const { return members.count() >= 5 && teacher.get() != nil; }

  const Text name;
  Weak<Teacher> teacher;
  Int budget = 0;
  Array<Ref<Student>> members;
};

// The teacher reached through the student's club: absent when either is.
Optional<Ref<Teacher>> teacherOf(const Student& student) {
  const Optional<Ref<Club>> club = student.club.get();
  return club ? (*club)->teacher.get() : nil;
}

}  // namespace weakChain

int main() {
  // A: an implicitly unwrapped variable holds the only reference to a person.
  {
    using namespace people;
    ImplicitlyUnwrapped<Ref<Person>> p = make<Person>("勇太"_t, 16);
    printItems(p);
    (*p)->age = checkedAdd((*p)->age, 1);
    printItems(p);
    printItems(true);
    p = nil;
  }

  // B: a table owns a person; a function holds a share of the table while it runs.
  {
    using namespace people;
    const Dictionary<Text, Ref<Person>> people = {{"Natsuki"_t, make<Person>("夏希"_t, 18)}};
    temp(people);
  }

  // C: a sum over the start of a large list.
  {
    struct DoNothing {
      VALUE_TEXT_RECORD(DoNothing, array)
      Array<Int> array;
    };
    const Array<Int> numbers(Range<Int>(0, 2'097'152));
    Int sum = 0;
    for (Int i = 0; i < 500; ++i) sum = checkedAdd(sum, numbers[i]);
    printItems(sum);
  }

  // D: a club and a student, not linked: each dies when its own reference goes.
  {
    using namespace strongClub;
    Ref<Club> club = make<Club>("昼寝同好会"_t);
    Ref<Student> student = make<Student>("悠二"_t);
    printItems(student);
    student.reset();
    club.reset();
    printItems("終わり"_t);
  }

  // E: weak variables keep nothing alive.
  {
    using namespace strongClub;
    Weak<Student> w;
    Ref<Student> student = make<Student>("一美"_t);
    w = student;
    printItems(forced(w.get()));
    student.reset();
    if (w.get() == nil) printItems("nil"_t);
    [[maybe_unused]] const Weak<Student> unheld = make<Student>("ゆかり"_t);  // dies at once
    printItems("終わり"_t);
  }

  // F: students refer to their club weakly, so the club dies when the block lets it go.
  {
    using namespace weakClub;
    Ref<Club> club = make<Club>("昼寝同好会"_t);
    ImplicitlyUnwrapped<Ref<Student>> s1 = make<Student>("悠二"_t);
    club->add(s1);
    printItems(s1);
    Ref<Student> s2 = make<Student>("一美"_t);
    club->add(s2);
    club.reset();
    s2.reset();
    printItems(s1);
    s1 = nil;
    printItems("終わり"_t);
  }

  // G: unowned variables keep nothing alive either.
  {
    using namespace weakClub;
    Ref<Student> student = make<Student>("一美"_t);
    const Unowned<Student> u = student;
    printItems(u.get());
    student.reset();
    [[maybe_unused]] const Unowned<Student> unheld = make<Student>("ゆかり"_t);  // dies at once
    printItems("終わり"_t);
  }

  // H: a home room owns its students, who refer to it unowned; they die after it, in order.
  {
    using namespace unownedHomeRoom;
    Ref<HomeRoom> room = make<HomeRoom>("３年３組"_t);
    room->add(make<Student>("赤沢"_t, room));
    room->add(make<Student>("榊原"_t, room));
    room->add(make<Student>("風見"_t, room));
    printItems(room->members[0]);
    room.reset();
    printItems("終わり"_t);
  }

  // I: reaching a teacher through weak references; a roles table; a budget.
  {
    using namespace weakChain;
    Ref<Student> s = make<Student>("井上"_t);
    Ref<Club> c = make<Club>("隣人部"_t);
    c->add(s);
    Ref<Teacher> t = make<Teacher>("高山"_t);
    t->subject = "精神発達理論"_t;
    c->teacher = t;

    if (const Optional<Ref<Club>> club = s->club.get()) {
      if (const Optional<Ref<Teacher>> teacher = (*club)->teacher.get()) {
        printItems("[1]"_t, (*teacher)->name);
      }
    }
    if (const Optional<Ref<Teacher>> teacher = teacherOf(*s)) printItems("[2]"_t, (*teacher)->name);
    if (const Optional<Ref<Teacher>> teacher = teacherOf(*s)) printItems("[2]"_t, (*teacher)->name);
    {
      const Optional<Ref<Teacher>> teacher = teacherOf(*s);
      if (const Optional<Text> name = teacher ? Optional<Text>((*teacher)->name) : nil) {
        printItems("[3]"_t, *name);
      }
    }

    Dictionary<Text, Ref<Student>> roles;
    roles.assign("会長"_t, make<Student>("日高"_t));
    if (const Optional<Ref<Student>> member = roles["常任委員"_t]) {
      printItems(interpolated("常任委員: ", (*member)->name));
    } else {
      printItems("常任委員(空席)"_t);
    }

    if (const Optional<Ref<Club>> club = s->club.get()) {
      printItems(interpolated("予算: ", (*club)->budget));
    }
    if (const Optional<Ref<Club>> club = s->club.get(); club == nil) {
      printItems("クラブ自体がない"_t);
    } else {
      printItems(interpolated("クラブ: ", (*club)->isOfficial() ? "公認"_t : "非公認"_t));
    }
    if (const Optional<Ref<Teacher>> teacher = teacherOf(*s)) {
      if (const Optional<Text> subject = (*teacher)->subject) {
        printItems(interpolated("担当教科: ", *subject));
      }
    }

    Ref<Student> n = make<Student>("星奈"_t);
    if (const Optional<Ref<Club>> club = s->club.get()) {
      (*club)->add(n);
      printItems(n->name, forced(n->club.get())->name);
    }
    if (const Optional<Ref<Club>> club = s->club.get()) {
      (*club)->budget = checkedAdd((*club)->budget, 5000);
      printItems(interpolated("予算: ", forced(s->club.get())->budget));
    }

    // Let go in this order, silently: the new member, the roles table (日高), the student,
    // the club (and with it 井上 and 星奈), the teacher.
    n.reset();
    roles = {};
    s.reset();
    c.reset();
    t.reset();
  }
  return 0;
}

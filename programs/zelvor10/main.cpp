// Zelvor10: protocols. A class and a record adopt the same protocol and meet in one list; a test
// at run time whether a value adopts a refined protocol; protocols with associated types over
// vectors of several component types, lists of names and a gear.

#include "programs/zelvor10/Protocols.h"

using namespace zelvor10;

int main() {
  // An initializer required by a protocol: citizens made from their names greet each other.
  {
    const Ref<Citizen> shimamura = make<Citizen>("島村"_t);
    const Ref<Citizen> takeuchi = make<Citizen>("武内"_t);
    takeuchi->sayHello(*shimamura);
  }

  // A list of protocol values.
  {
    const Ref<Citizen> shimamura = make<Citizen>("島村"_t);
    shimamura->setPetPhrase("頑張ります。"_t);
    const Ref<Citizen> takeuchi = make<Citizen>("武内"_t);
    const Ref<Citizen> futaba = make<Citizen>("双葉"_t);
    futaba->setPetPhrase("次の休みは今日ですか"_t);
    printNames({shimamura, takeuchi, futaba});
  }

  // A run-time test for a refined protocol.
  {
    const Person akane("茜"_t, Sex::Female);
    const Person ako("亜子"_t, Sex::Female);
    const Ref<Citizen> yui = make<Citizen>("結衣"_t);
    const Person hideki("英騎"_t, Sex::Male);
    akane.sayHello(ako);
    akane.sayHello(*yui);
    akane.sayHello(hideki);
  }

  // A vector's fields, and a vector of Doubles made from it.
  {
    const VectorFloat vectorFloat{10, 12};
    printItems(interpolated("x: ", vectorFloat.x, ", y: ", vectorFloat.y));
    printItems(VectorDouble(vectorFloat));
  }

  // A vector of grades.
  {
    const VectorGrade grades{VectorGrade::Element::A, VectorGrade::Element::C};
    printItems(grades);
  }

  // A vector of integers and its sum.
  {
    const VectorInt a{10, -7};
    printItems(a);
    const VectorInt b{-2, 8};
    printItems(a + b);
  }

  // A vector without its own text.
  {
    const VectorUInt16 vector{80, 21};
    printItems(vector);
  }

  // A list of names.
  {
    const MemberList members{{"遠山"_t, "八神"_t, "飯島"_t, "葉月"_t}};
    members.printAll();
  }

  // A list of names kept in a table: its List is still a list of texts.
  {
    struct GradeList {
      using List = Array<Text>;
      VALUE_TEXT_RECORD(GradeList, list)
      void printAll() const { printItems(list); }
      Dictionary<Text, Int> list;
    };
    static_assert(NameList<GradeList>);
    const GradeList grades{{{"友利"_t, 67}, {"西森"_t, 80}, {"乙坂"_t, 100}}};
    grades.printAll();
  }

  // A gear: its record form, a text from a beat, the types of its fields.
  {
    const Gear g{1, 8};
    printItems(g);
    printItems(g.pr(100));
    printItems("g.sound: "_t, typeOf(g.sound));
    printItems("g.noise: "_t, typeOf(g.noise));
  }

  // A vector of bytes and its wrapping sum.
  {
    const VectorUInt8 a{100, 200};
    printItems(a);
    const VectorUInt8 b{156, 100};
    printItems(a + b);
  }
  return 0;
}

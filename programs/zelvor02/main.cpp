// Zelvor02: functions with argument labels, unlabelled and in-out parameters, overloads and
// results; tuples with and without labels; formatted numbers, a month calendar, a number series.

#include "programs/zelvor02/Functions.h"

using namespace zelvor02;

using SizePair = Tuple<double, double>;
using FileAndSize = Tuple<Text, Int>;
using ImageSize = Tuple<Text, Int, Int>;
using LabelledImageSize =
    Tuple<Labeled<"file", Text>, Labeled<"width", Int>, Labeled<"height", Int>>;
using ImageView = Tuple<Labeled<"image", Text>, Labeled<"x", Int>, Labeled<"y", Int>>;

// Runs its sections from top to bottom, each printing values built from constants written here, so
// the order of the statements is the order of the output. Braced blocks keep reused names such as
// x, y and tiger apart. What outlives a section is the lambda add, used again under the integers,
// and the global fontSize, which must be set before the first font call reads it.
int main() {
  const auto add = [](Int a, Int b) { return checkedAdd(a, b); };

  // Results as texts.
  printItems(interpolated(add(2, 3)));
  printItems(interpolated(add(7, 8)));
  printItems(interpolated(add(3, -5)));

  // Labelled arguments.
  buyProduct(19090, 180000, 1);
  // All three parameters are Int, so swapped arguments would still compile; the order is product,
  // price, quantity. Here the amount is 19090 * 3 = 57270.
  buyProduct(9982, 19090, 3);
  buyProduct(10031, 108, 2);

  // Reals.
  printItems(125.0);
  printItems(240.0);
  printItems(143.0);
  printItems(189.0);
  printItems(250.0 / 2);

  // Texts.
  printItems("OK"_t);
  printItems("OK"_t);

  // Ten dots on one line.
  for (Int i = 0; i < 10; ++i) printItems("."_t, terminator(""));
  // Ends the line that the empty terminators left open.
  printItems();

  // Interpolation.
  {
    Int x = 100, y = 0;
    printItems(interpolated("x=", x, ", y=", y));
    std::swap(x, y);
    printItems(interpolated("x=", x, ", y=", y));
  }

  // Fonts and grays: default arguments are spelled out.
  fontSize = 12.0f;
  setFont("RaglanPunch"_t, fontSize, false);
  // setFont2 and setFont3 forward to setFont, so these lines share its form; a true last argument
  // appends " [B]".
  setFont2("Courier"_t, fontSize, true);
  setFont3("Times"_t, 16.0f, true);
  setGray(255, 1.0f);
  setGray(240, 1.0f);
  setGray(128, 0.5f);
  printItems(""_t);
  setFont("Baskerville"_t, 18.0f, true);
  setFont("Helvetica"_t, 12.0f, true);
  setFont("Menlo"_t, 14.0f, true);
  setFont("Menlo"_t, 18.0f, false);
  setFont("Courier"_t, 12.0f, false);

  // Integers.
  printItems(add(1, 1));
  printItems(checkedDivide(Int{5}, 2));
  printItems(checkedRemainder(Int{6}, 3));

  // Greetings; the results are not used.
  sayHello("Anastasia"_t);
  sayHello("John"_t);

  // Calendars.
  printMonth(2, 31);
  // The first cell is 1 - 5 = -4, so -4 to 0 give five blanks and days 1 and 2 complete the row.
  // Three full rows follow, and the last holds 24 to 29.
  printMonth(5, 29);

  // Exchanges.
  {
    Int s = 10, t = 20;
    mySwap(s, t);
    printItems(interpolated("s=", s, ", t=", t));
    Int x = 1, y = 2, z = 3;
    // The values move one place to the left: x, y, z go from 1, 2, 3 to 2, 3, 1.
    mySwap(x, y, z);
    printItems(interpolated("x=", x, ", y=", y, ", z=", z));
    Text a = "Zodoro"_t, b = "Dozoziz"_t;
    mySwap(a, b);
    printItems(interpolated("a=", a, ", b=", b));
    // The first exchange left s = 20 and t = 10; without this reset the next call would find its
    // pair out of order and swap it.
    s = 10;
    t = 20;
    mySwap({.little = s, .great = t});
    printItems(interpolated("s=", s, ", t=", t));
    // LittleGreat holds references, so the swap reaches the variables themselves. With little = 20
    // and great = 10 they change places, leaving t = 10 and s = 20; the call before found 10 and
    // 20 in order and changed nothing.
    mySwap({.little = t, .great = s});
    printItems(interpolated("t=", t, ", s=", s));
  }

  // The Fibonacci numbers F(0) to F(50).
  {
    printItems(Int{0}, terminator(" "));
    Int previous = 0, current = 1;
    for (Int i = 0; i < 50; ++i) {
      // Round i prints F(i + 1) and prepares F(i + 2), so the last round still computes F(51) =
      // 20365011074, which Int must be able to hold although it is not printed.
      const Int next = checkedAdd(previous, current);
      printItems(current, terminator(" "));
      // This must come before current is overwritten, or both variables would hold next.
      previous = current;
      current = next;
    }
    printItems(""_t);
  }

  // Tuples.
  printItems(SizePair(25.535446391522232, 68.9238));
  printItems(SizePair(22.22222222222222, 59.895));
  printItems(SizePair(21.218317194552682, 57.026199999999996));
  printItems(FileAndSize("monkey.jpg"_t, 161022));
  {
    ImageSize cat("cat.jpg"_t, 1024, 768);
    printItems(cat);
    const auto& [file, width, height] = cat;
    printItems(interpolated(file, ": ", width, "x", height));
    // Positions count from 0, so this changes the height from 768 to 800 and the next line prints
    // 1024x800.
    cat.get<2>() = 800;
    printItems(interpolated(cat.get<1>(), "x", cat.get<2>()));
    printItems(cat.get<0>() == "cat.jpg"_t);
  }
  {
    const LabelledImageSize tiger("tiger.jpg"_t, 640, 800);
    printItems(
        interpolated(tiger.get<"file">(), ": ", tiger.get<"width">(), "x", tiger.get<"height">()));
    const ImageSize snake("snake.png"_t, 768, 1024);
    const auto& [file, width, height] = snake;
    printItems(interpolated(file, ": ", width, "x", height));
  }
  {
    Int x = 100, y = 0;
    printItems(interpolated("x=", x, ", y=", y));
    std::swap(x, y);
    printItems(interpolated("x=", x, ", y=", y));
  }
  {
    const LabelledImageSize tiger("tiger.jpg"_t, 640, 800);
    printItems(tiger);
    printItems(tiger.get<"file">());
    printItems(tiger.get<0>());
  }
  printItems(Tuple<Labeled<"subject", Text>, Int, Int, Int>("会合"_t, 1999, 7, 20));
  {
    const Tuple<Labeled<"name", Text>, Labeled<"mail", Text>, Labeled<"mail", Text>> contact(
        "Maya"_t, "may@x.jp"_t, "m@yz.com"_t);
    printItems(contact);
    // Two elements carry the label "mail", so the label alone does not tell them apart; positions
    // 1 and 2 do.
    printItems(contact.get<"mail">());
  }
  printItems(ImageSize("phoenix.png"_t, 1200, 800));
  printItems(LabelledImageSize("tiger.jpg"_t, 640, 800));

  // One value, three views.
  for (const ImageSize& image :
       {ImageSize("phoenix.png"_t, 1200, 800), ImageSize("tiger.jpg"_t, 640, 800)}) {
    printItems(interpolated("v1 = ", image));
    printItems(interpolated("v2 = ", LabelledImageSize(image)));
    // Values keep their positions and only the labels differ: for the first image, 1200 comes
    // under x and 800 under y.
    printItems(interpolated("v3 = ", ImageView(image)));
  }

  // Three integers, as a tuple and as three items.
  {
    const Tuple<Int, Int, Int> values(250, 220, 5);
    printItems(values);
    const auto& [a, b, c] = values;
    printItems(a, b, c);
  }

  // Labels in the tuple's own order.
  {
    using Color = Tuple<Labeled<"red", Int>, Labeled<"green", Int>, Labeled<"blue", Int>>;
    using OtherColor = Tuple<Labeled<"red", Int>, Labeled<"blue", Int>, Labeled<"green", Int>>;
    const Color color(0, 200, 80);
    printItems(color);
    // Reading by label puts 80 second and 200 third, as OtherColor orders them. All three are Int,
    // so copying by position would exchange blue and green without a compile error.
    const OtherColor other(color.get<"red">(), color.get<"blue">(), color.get<"green">());
    printItems(other);
    printItems(Color(other.get<"red">(), other.get<"green">(), other.get<"blue">()));
  }
  printItems(ImageSize("snake.png"_t, 768, 1024).get<0>());

  // Two results at once, read by binding and by position.
  {
    const SizePair bmi(26.041666666666668, 62.0928);
    // Without a reference, the binding names the elements of a copy of bmi.
    const auto [index, target] = bmi;
    printItems(interpolated("BMI=", index, ", target=", target));
    printItems(interpolated("BMI=", bmi.get<0>(), ", target=", bmi.get<1>()));
  }

  // Text equality.
  {
    Text word = "be"_t;
    word += "e"_t;
    printItems(word == "bee"_t);
  }

  // Booleans.
  printItems(3 < 5);
  printItems("abc"_t == "abd"_t);
  printItems(!true);

  // Labels come with the values.
  printItems(
      Tuple<Labeled<"month", Int>, Labeled<"day", Int>, Labeled<"name", Text>>(4, 24, "卯月"_t),
      Tuple<Labeled<"day", Int>, Labeled<"month", Int>, Text>(24, 4, "卯月"_t));
  printItems(Tuple<Labeled<"month", Int>, Labeled<"name", Text>>(5, "皐月"_t),
             Tuple<Labeled<"name", Text>, Labeled<"month", Int>>("皐月"_t, 5));
  return 0;
}

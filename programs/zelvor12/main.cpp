// Zelvor12: error handling. A parser that throws, a caller that catches and prints the error, a
// function that handles one kind of its own errors and lets the other out, a call whose failure
// is dropped, conversions that may give no value, a file copy, a counter changed through a
// function, actions deferred to the end of a scope, and a record with its own two texts.

#include <cmath>

#include "programs/zelvor12/FileCopy.h"
#include "programs/zelvor12/HexParser.h"
#include "text/IntegerFromText.h"

using namespace zelvor12;

// Blocks 7 to 9: three texts, a number, a word and nothing.
const Array<Text> numberTexts{"41"_t, "gown"_t, ""_t};

// Block 15: a camera and its subclass.
class USBCamera : public Object {
 public:
  VALUE_TEXT_CLASS(USBCamera)
  void take() const { printItems("take a picture"_t); }

  double aperture = 0;
  double shutterSpeed = 0;
};

class WebCamera : public USBCamera {
 public:
  VALUE_TEXT_CLASS(WebCamera)
  // The shutter speed that gives the same exposure at another aperture.
  double ss(double otherAperture) const {
    return shutterSpeed * std::pow(otherAperture / aperture, 2.0);
  }
};

// Block 16: a record with its own text and its own debug text.
struct Person {
  Text name;
  Int age;

  Text description() const { return interpolated(name, "(", age, ")"); }
  Text debugDescription() const { return interpolated("Name=", name, ", Age=", age); }
};

int main() {
  // Two error enumerations that the script declares and never uses, each in its own scope.
  {
    struct FooError : Error {
      enum Case { Baz } value;
      VALUE_TEXT_CASES(FooError, Baz)
    };
  }
  {
    struct FooError : Error {
      enum Case { baz, ainz, ooal } value;
      VALUE_TEXT_CASES(FooError, baz, ainz, ooal)
    };
  }

  // 1 to 4: the parser's result, or the error it threw.
  for (const Text& input : {"0fff80"_t, "0D 0E 10 2030"_t, "ffee aaa"_t, "00FFHH"_t}) {
    printItems(interpolated("input = \"", input, "\""));
    try {
      printItems(hexToBytes(input));
    } catch (const FormatError& error) {
      printItems(error);
    }
  }

  // 5: a failure turned into an absent result, which prints nothing.
  if (const Optional<Array<UInt8>> bytes = tryOrNil([] { return hexToBytes("2BAD 4ACE"_t); })) {
    printItems(*bytes);
  }

  // 6: a call whose failure, had there been one, is dropped.
  printItems("shall we..."_t);
  tryOrNil([] { return hexToBytes("C0 FF EE"_t); });
  printItems("success"_t);

  // 7: the empty text, no value and a value, each told apart.
  for (const Text& s : numberTexts) {
    if (s.isEmpty()) {
      printItems("Failure"_t);
    } else if (const Optional<Int> x = integerFromText(s)) {
      printItems(interpolated("x: ", *x));
    } else {
      printItems("x: nil"_t);
    }
  }

  // 8: an early exit for both kinds of failure.
  for (const Text& s : numberTexts) {
    const Optional<Int> x = s.isEmpty() ? nil : integerFromText(s);
    if (x == nil) {
      printItems("Failure"_t);
      continue;
    }
    printItems(interpolated("x: ", *x));
  }

  // 9: a fallback text for each kind of failure.
  for (const Text& s : numberTexts) {
    if (s.isEmpty()) {
      printItems("nil"_t);
      continue;
    }
    const Optional<Int> x = integerFromText(s);
    printItems(x != nil ? interpolated("x??: x=", *x) : "nil?"_t);
  }

  // 10 and 11: the data file copied twice, the two versions closing their files in opposite
  // orders; the second replaces the first one's copy.
  printItems(closingSourceFirst::copyFile("Zelvor01.Start.out"_t, "Zelvor01.Start.out.bak"_t)
                 ? "success"_t
                 : "failure"_t);
  printItems(closingDestinationFirst::copyFile("Zelvor01.Start.out"_t, "Zelvor01.Start.out.bak"_t)
                 ? "success"_t
                 : "failure"_t);

  // 12: a function that returns the counter and raises it, changing the block's own counter.
  {
    Int count = 0;
    const auto doit = [&count](Int n) {
      const Int result = count;
      if (n == 0) {
        count = checkedAdd(count, 1);
        printItems("A"_t, "中止"_t);
      } else {
        printItems("B"_t);
        count = checkedAdd(count, 1);
        printItems("A"_t, "終了"_t);
      }
      return result;
    };
    for (const Int n : {0, 99}) {
      printItems(interpolated("--- doit(", n, ") ---"));
      const Int result = doit(n);
      printItems(interpolated("doit=", result, ", count=", count));
    }
  }

  // 13: an action deferred to the end of each loop pass.
  for (const Int pass : {1, 2}) {
    const ScopeExit report([&] { printItems(interpolated("defer: ", pass)); });
    printItems(interpolated("loop: ", pass));
  }

  // 14: a deferred action reads the variable as it is when the block ends.
  printItems("------"_t);
  {
    Int value = 1;
    const ScopeExit report([&] { printItems(interpolated("end: ", value)); });
    printItems(interpolated("then: ", value));
    value = 1000;
  }

  // 15: a subclass of a camera class.
  {
    const Ref<WebCamera> camera = make<WebCamera>();
    camera->aperture = 4.0;
    camera->shutterSpeed = 0.004;
    printItems(camera->shutterSpeed);
    camera->take();
  }

  // 16: a record's own text, its own debug text, and its text in an interpolation.
  {
    const Person first{"遼太郎"_t, 24};
    printItems(first);
    const Person second{"里香"_t, 17};
    debugPrintItems(second);
    printItems(interpolated(first, ";  ", second));
  }

  // 17: a line that the build's condition lets in.
#ifdef TESTMODE2
  printItems("TESTMODE2 is ON"_t);
#endif
  return 0;
}

// Zelvor13: closures and memory. Closures kept in variables and lists and printed as values,
// counters that closures share, captured references against captured copies, objects held by
// closures and when they die, sorting and filtering with closures, the working directory's
// names, a range check that throws, fares computed by lazily made closures, an in-out argument
// that a closure copies, and a deferred argument.

#include <algorithm>
#include <functional>
#include <memory>
#include <numbers>
#include <numeric>
#include <ranges>
#include <vector>

#include "platform/FileManager.h"
#include "programs/zelvor13/TaxiFare.h"

using namespace zelvor13;

// Block A: a function that divides, to be used as a value.
double f1(Int a, Int b) { return static_cast<double>(a) / static_cast<double>(b); }

// Blocks B and E: two counters made by one function, each counting in steps of its own, and a
// count of every call to either of them.
void countWithTwoCounters() {
  Int globalCount = 0;
  const auto makeCounter = [&globalCount](Int start, Int step) {
    return [&globalCount, count = start, step]() mutable {
      count = checkedAdd(count, step);
      globalCount = checkedAdd(globalCount, 1);
      return count;
    };
  };
  auto m1 = makeCounter(10, 1);
  auto m2 = makeCounter(50, 2);
  const auto call = [&globalCount](const Text& name, auto& counter) {
    const Int value = counter();
    printItems(interpolated(name, "() = ", value, ", globalCount = ", globalCount));
  };
  call("m1"_t, m1);
  call("m1"_t, m1);
  globalCount = 1000;
  call("m1"_t, m1);
  call("m2"_t, m2);
  call("m1"_t, m1);
  call("m2"_t, m2);
}

// Blocks I, J and L: the file names, which every block leaves as they are.
const Array<Text> fileNames{"fig.pdf"_t, "filelist1.zelva"_t, "OLD"_t, "sample.zelva"_t};

// Blocks J, K and L: the elements for which the test holds, and the others, each in list order.
template <class T, class Test>
Tuple<Array<T>, Array<T>> split(const Array<T>& list, Test test) {
  Array<T> holding;
  Array<T> others;
  for (const T& element : list) (test(element) ? holding : others).append(element);
  return {std::move(holding), std::move(others)};
}

// Blocks J and L: whether a name holds the character ".".
bool containsDot(const Text& name) {
  return std::ranges::any_of(name.characters(), [](const Character& c) { return c == "."_ch; });
}

// Block T: a function that evaluates its argument where it uses it.
void evaluate(Deferred<void> auto expression) { expression(); }

int main() {
  // A: closures and functions as values, and a list of closures.
  {
    const std::function<void()> hello = [] { printItems("Hello"_t); };
    hello();
    const std::function<double(Int, Int)> divide = [](Int a, Int b) {
      return static_cast<double>(a) / static_cast<double>(b);
    };
    printItems(divide(5, 4));
    printItems(f1(5, 4));
    const std::function<void()> again = hello;  // the same closure, under another name
    again();
    const auto repeat = [](Int times, const std::function<void()>& body) {
      for (Int i = 0; i < times; ++i) body();
    };
    repeat(3, hello);
    const auto pi = [] { return std::numbers::pi; };
    printItems(pi());
    const auto answer = []() -> Int {
      printItems("What?"_t);
      return 2;
    };
    printItems(answer());
    printItems(divide(5, 2));
    printItems(divide);
    printItems(std::function<double(Int, Int)>(f1));
    printItems(divide(6, 5));
    printItems(f1(60, 5));
    const std::function<double(Int, Int)> add = [](Int a, Int b) {
      return static_cast<double>(a) + static_cast<double>(b);
    };
    const Array<std::function<double(Int, Int)>> operations{add};
    printItems(operations);
    printItems(operations[0](13, 9));
  }

  // B: counters with a count each and a shared count.
  countWithTwoCounters();

  // C: two closures sharing one counter, which outlives the function that made it.
  {
    Optional<std::function<void()>> m1;
    Optional<std::function<void()>> m2;
    const auto makerW = [&m1, &m2](Int start) {
      const auto counter = std::make_shared<Int>(start);
      m1 = [counter] {
        *counter = checkedAdd(*counter, 1);
        printItems(interpolated("m1: ", *counter));
      };
      m2 = [counter] {
        *counter = checkedAdd(*counter, 5);
        printItems(interpolated("m2: ", *counter));
      };
      forced(m1)();
      printItems(interpolated("--: ", *counter));
      forced(m2)();
      printItems(interpolated("--: ", *counter));
    };
    makerW(10);
    forced(m1)();
    forced(m2)();
    forced(m1)();
  }

  // D: closures that hold an object; it dies with the last of them.
  {
    class MyInt : public Object {
     public:
      VALUE_TEXT_CLASS(MyInt)
      explicit MyInt(Int initial) : value(initial) {}
      ~MyInt() override { printItems(interpolated("deinit: ", value)); }
      Int value;
    };
    const auto makerZ = [](const Ref<MyInt>& object, const Text& name) -> std::function<void()> {
      return [object, name] {
        object->value = checkedAdd(object->value, 1);
        printItems(interpolated(name, ": ", object->value));
      };
    };
    const Ref<MyInt> object = make<MyInt>(10);
    const std::function<void()> m1 = makerZ(object, "m1"_t);
    const std::function<void()> m2 = makerZ(object, "m2"_t);
    m1();
    m2();
    m1();
    m2();
  }

  // E: the counters of block B again, made anew.
  countWithTwoCounters();

  // F: friends who greet; the first dies right after its last use, the second as the block ends.
  {
    class Friend : public Object {
     public:
      VALUE_TEXT_CLASS(Friend)
      explicit Friend(Text initialName) : name(std::move(initialName)) {}
      ~Friend() override { printItems("deinit"_t, name); }
      virtual void sayName() const { printItems(name + "です。"_t); }
      virtual void sayHello(const Text& message) const {
        printItems(interpolated(message, "、", name, "です。"));
      }
      virtual void sayHelloTo(const Text& other) const {
        printItems(other + "さん、こんにちは。"_t);
      }
      virtual void sayHelloTo(const Friend& other) const { sayHelloTo(other.name); }

      const Text name;
    };
    const auto pr = [](const Friend& someone, const Text& msg) {
      someone.sayHello("あ"_t);
      printItems(msg + "。"_t);
    };
    Ref<Friend> sengoku = make<Friend>("千石"_t);
    sengoku->sayName();
    const Ref<Friend> onodera = make<Friend>("小野寺"_t);
    sengoku->sayHelloTo(*onodera);
    sengoku.reset();  // its last use
    onodera->sayHelloTo("坂東"_t);
    onodera->sayHello("こんばんは"_t);
    onodera->sayHello("質問があります"_t);
    pr(*onodera, "もう帰ります"_t);
  }

  // G: variables captured by reference against values copied when the closure is made.
  {
    Int number = 0;
    Text caption = "PASCAL"_t;
    const auto a = [&number, &caption] { printItems(interpolated("A: ", number, ", ", caption)); };
    const auto b = [number, &caption] { printItems(interpolated("B: ", number, ", ", caption)); };
    const auto c = [number, caption] { printItems(interpolated("C: ", number, ", ", caption)); };
    number = 1;
    caption = "Zelva"_t;
    a();
    b();
    c();
  }

  // H: one formatting closure, written four ways.
  {
    const Int numerator = 50;
    const Int denominator = 100;
    const std::function<Text(Int, Int)> declared = [](Int a, Int b) -> Text {
      return interpolated(a, "/", b);
    };
    const auto inferred = [](Int a, Int b) { return interpolated(a, "/", b); };
    const auto generic = [](auto a, auto b) { return interpolated(a, "/", b); };
    const auto constant = [](const Int a, const Int b) { return interpolated(a, "/", b); };
    printItems(declared(numerator, denominator));
    printItems(inferred(numerator, denominator));
    printItems(generic(numerator, denominator));
    printItems(denominator);
    printItems(constant(numerator, denominator));
  }

  // I: one order by four forms of the same predicate.
  {
    const auto Z = [](const Text& a, const Text& b) { return a < b; };
    printItems(fileNames.sorted([](const Text& a, const Text& b) { return a < b; }));
    printItems(fileNames.sorted([](const auto& a, const auto& b) { return a < b; }));
    printItems(fileNames.sorted(std::less<Text>()));
    printItems(fileNames.sorted(Z));
  }

  // J: names kept by their suffix, and the names split by whether they hold a dot.
  {
    printItems(Array(fileNames | std::views::filter(
                                     [](const Text& name) { return name.hasSuffix(".zelva"_t); })));
    printItems(Array(
        fileNames | std::views::filter([](const Text& name) { return name.hasSuffix(".pdf"_t); })));
    printItems(split(fileNames, containsDot));
  }

  // K: the names in the working directory that begin with "List"; nothing when it can't be read.
  {
    const auto filenames = [](const Text& path) -> Optional<Array<Text>> {
      const Optional<std::vector<Text>> names =
          platform::FileManager::defaultManager().contentsOfDirectory(path);
      if (names == nil) return nil;
      return Array<Text>(*names);
    };
    if (const Optional<Array<Text>> names = filenames("."_t)) {
      printItems(split(*names, [](const Text& name) { return name.hasPrefix("List"_t); }).get<0>());
    }
  }

  // L: the split of block J once more.
  printItems(split(fileNames, containsDot));

  // M: two reals that have no exact binary form.
  printItems(1.1);
  printItems(0.1);

  // N: squaring in place with a range check that throws, and stops where it threw.
  {
    struct XError : Error {
      enum Case { Zero, Byte } value;
      VALUE_TEXT_CASES(XError, Zero, Byte)
    };
    const auto squareEach = [](Array<Int>& list) {
      for (Int i = 0; i < list.count(); ++i) {
        const Int square = checkedMultiply(list[i], list[i]);
        if (square > 255) throw XError(XError::Byte);
        list[i] = square;
      }
    };
    Array<Int> numbers{1, 2, 3, 4, 5};
    try {
      squareEach(numbers);
      printItems(numbers);
    } catch (const XError&) {
      printItems("エラー発生 (1)"_t);
    }
    try {
      squareEach(numbers);
      printItems(numbers);
    } catch (const XError&) {
      printItems("エラー発生 (2)"_t);
    }
    printItems("------"_t);
  }

  // O: squares kept to their low eight bits instead.
  {
    struct XError : Error {  // declared here too, and not thrown
      enum Case { Zero, Byte } value;
      VALUE_TEXT_CASES(XError, Zero, Byte)
    };
    const auto squareEachToAByte = [](Array<Int>& list) {
      for (Int& element : list) element = checkedMultiply(element, element) & 255;
    };
    Array<Int> numbers{1, 2, 3, 4, 5};
    squareEachToAByte(numbers);
    printItems(numbers);
    squareEachToAByte(numbers);
    printItems(numbers);
  }

  // P: numbers turned into texts, the large ones sorted first; a sum written two ways.
  {
    const Array<Int> numbers{2, 80, 45, 13};
    const auto spelled = [](Int n) { return plainText(n); };
    printItems(Array(numbers | std::views::transform(spelled)));
    const Array<Int> large = Array(numbers | std::views::filter([](Int n) { return n >= 10; }));
    printItems(Array(large.sorted() | std::views::transform(spelled)));
    const Range<Int> oneToTen(1, 11);
    printItems(std::accumulate(oneToTen.begin(), oneToTen.end(), Int{0},
                               [](Int sum, Int n) { return checkedAdd(sum, n); }));
    printItems(std::accumulate(oneToTen.begin(), oneToTen.end(), Int{0}, checkedAdd<Int>));
  }

  // Q: fare tables from closures made lazily; which tariffs die afterwards depends on what
  // their closures hold.
  printFareTable<TaxiFare>();
  printFareTable<TaxiFare2>();
  printFareTable<TaxiFare2b>();
  printFareTable<TaxiFare3>();

  // R: a closure variable, and a function that stores a copy of its in-out argument in it.
  {
    Optional<std::function<Int(Int)>> op = [](Int n) { return checkedMultiply(n, n); };
    printItems(forced(op)(100));
    printItems(forced(op)(90));
    op = [](Int n) { return checkedAdd(n, n); };
    printItems(forced(op)(100));
    const auto dungeon = [&op](Int& level) {
      level = checkedAdd(level, 2);
      printItems(level);
      op = [copy = level](Int n) { return checkedAdd(n, copy); };
      if (op != nil) printItems((*op)(10));
    };
    Int depth = 5;
    dungeon(depth);
    printItems(depth);
  }

  // S: an object read through later calls; it lives to the end of the run.
  class MyInt : public Object {
   public:
    VALUE_TEXT_CLASS(MyInt)
    explicit MyInt(Int initial) : value(initial) {}
    Int inc() {
      value = checkedAdd(value, 1);
      return value;
    }
    Int value;
  };
  const Ref<MyInt> counted = make<MyInt>(10);
  printItems("#1"_t, counted->inc());
  printItems("#2"_t, Int{0});
  printItems("#3"_t, counted->inc());
  printItems("#4"_t, Int{0});

  // T: an argument evaluated only where the function uses it.
  {
    const Text title = "Ox Slayer"_t;
    evaluate([&title] { printItems(interpolated("[ ", title, " ]")); });
  }
  return 0;
}

// A message send of the object runtime against a C++ virtual call doing the same work: a send to
// a method of the receiver's own class, one to a method three classes up (both one probe of the
// class's dispatch table), and the virtual call.

#include <benchmark/benchmark.h>

#include "platform/NSObject.h"

namespace {

using namespace platform;

class Counter : public NSObject {
 public:
  static Class objcClass() {
    static const Class counter = ClassDefinition<Counter, NSObject>("Counter")
                                     .initializer<>("init")
                                     .method<&Counter::add>("add:")
                                     .registered();
    return counter;
  }
  id init() { return objc_msgSendSuper2<id>({this, objcClass()}, sel_registerName("init")); }
  long add(long amount) { return total += amount; }

  long total = 0;
};

// Three classes below Counter, none with methods of its own.
template <class Superclass, int level>
class Below : public Superclass {
 public:
  static Class objcClass() {
    static const Class below =
        ClassDefinition<Below, Superclass>("Below" + std::to_string(level)).registered();
    return below;
  }
};
using ThreeBelow = Below<Below<Below<Counter, 1>, 2>, 3>;

template <class Receiver>
void Send(benchmark::State& state) {
  const Retained<Receiver> receiver = allocInit<Receiver>();
  const SEL add = sel_registerName("add:");
  for (auto _ : state) benchmark::DoNotOptimize(objc_msgSend<long>(receiver.get(), add, 1L));
}

class Adder {
 public:
  virtual ~Adder() = default;
  virtual long add(long amount) = 0;
};

class CountingAdder : public Adder {
 public:
  long add(long amount) override { return total += amount; }
  long total = 0;
};

// A second kind of adder, so that the compiler can't take the call for CountingAdder's and
// inline it: the call stays an indirect one, as a send is.
class CountingTwiceAdder : public Adder {
 public:
  long add(long amount) override { return total += 2 * amount; }
  long total = 0;
};

void VirtualCall(benchmark::State& state) {
  CountingAdder counting;
  CountingTwiceAdder countingTwice;
  Adder* adder = state.range(0) == 0 ? static_cast<Adder*>(&counting) : &countingTwice;
  for (auto _ : state) {
    benchmark::DoNotOptimize(adder);
    benchmark::DoNotOptimize(adder->add(1));
  }
}

}  // namespace

BENCHMARK(Send<Counter>)->Name("SendToOwnClassMethod");
BENCHMARK(Send<ThreeBelow>)->Name("SendToMethodThreeClassesUp");
BENCHMARK(VirtualCall)->Arg(0);

#pragma once

// Sequences walked one element at a time. A LazySequence computes nothing until a walk asks for
// an element, and then only that element; every walk starts afresh from its source, so nothing is
// cached between two walks (a filter tests each element once per walk).
//
//   lazy(Range<Int>(0, 8)).filter(isEven).map(bracket)   tests and maps each element as the walk
//                                                        reaches it
//   sequenceFrom(first, next)         first, next(first), next(next(first)), ...; next is called
//                                     only when the walk asks for the element it gives, and a next
//                                     that returns nil ends the sequence
//   sequenceWithState(state, next)    next(state), next(state), ...: next changes the state and
//                                     gives the element (nil ends the sequence)
//   zip(a, b)                         unlabelled pairs position by position, until the shorter
//                                     side ends
//   for (const auto& x : s) ...       each step of the loop takes one element; break ends the walk
//   Array<Int>(s)                     the elements of one walk as a list (a generated sequence
//                                     that never ends never finishes this)
//
// Lists from sequences, computed at once:
//   filter(sequence, test), map(sequence, transform)   the elements that pass, the results
//   joined(lists, separator)                            the lists with the separator between them
//   lexicographicallyPrecedes(a, b)                     the first differing element decides; a
//                                                       proper prefix precedes

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <type_traits>
#include <utility>

#include "valuetext/Array.h"
#include "valuetext/Optional.h"
#include "valuetext/Tuple.h"

namespace valuetext {

namespace internal {  // not part of the API

// The element type of a generator's result: T for Optional<T>, else the result itself.
template <class Result>
struct GeneratedElement {
  using Type = Result;
};
template <class T>
struct GeneratedElement<std::optional<T>> {
  using Type = T;
};

}  // namespace internal

// A sequence whose walks are made by MakeWalk: a callable that gives a new walk, itself a callable
// that gives the next element each time it is called and then nil.
template <class MakeWalk>
class LazySequence {
 public:
  using Walk = std::invoke_result_t<const MakeWalk&>;
  using Element = typename std::invoke_result_t<Walk&>::value_type;

  explicit LazySequence(MakeWalk makeWalk) : makeWalk_(std::move(makeWalk)) {}

  // A new walk from the first element.
  Walk makeWalk() const { return makeWalk_(); }

  // The elements that pass the test, tested as the walk reaches them.
  template <class Test>
  auto filter(Test test) const {
    return LazySequence<FilterWalks<Test>>({*this, std::move(test)});
  }

  // The results of the transform, computed as the walk reaches each element.
  template <class Transform>
  auto map(Transform transform) const {
    return LazySequence<MapWalks<Transform>>({*this, std::move(transform)});
  }

  // A walk for range-for and std::ranges: each ++ takes one element.
  class Iterator {
   public:
    using iterator_concept = std::input_iterator_tag;
    using value_type = Element;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(Walk walk)
        : walk_(std::make_unique<Walk>(std::move(walk))), current_((*walk_)()) {}
    const Element& operator*() const { return *current_; }
    Iterator& operator++() {
      current_ = (*walk_)();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const Iterator& at, std::default_sentinel_t) { return !at.current_; }

   private:
    std::unique_ptr<Walk> walk_;  // a closure, which can't be assigned; the iterator can
    Optional<Element> current_;
  };

  Iterator begin() const { return Iterator(makeWalk()); }
  std::default_sentinel_t end() const { return {}; }

 private:
  template <class Test>
  struct FilterWalks {
    LazySequence base;
    Test test;
    auto operator()() const {
      return [walk = base.makeWalk(), test = test]() mutable -> Optional<Element> {
        while (Optional<Element> element = walk()) {
          if (test(std::as_const(*element))) return element;
        }
        return nil;
      };
    }
  };

  template <class Transform>
  struct MapWalks {
    LazySequence base;
    Transform transform;
    auto operator()() const {
      using Result = std::remove_cvref_t<std::invoke_result_t<Transform&, const Element&>>;
      return [walk = base.makeWalk(), transform = transform]() mutable -> Optional<Result> {
        const Optional<Element> element = walk();
        if (!element) return nil;
        return transform(*element);
      };
    }
  };

  MakeWalk makeWalk_;
};

// A lazy view of a collection or range, which it keeps a copy of.
template <std::ranges::input_range Base>
auto lazy(Base base) {
  using Element = std::ranges::range_value_t<Base>;
  auto source = std::make_shared<const Base>(std::move(base));
  return LazySequence([source] {
    return [source, at = std::ranges::begin(*source)]() mutable -> Optional<Element> {
      if (at == std::ranges::end(*source)) return nil;
      Optional<Element> element(*at);
      ++at;
      return element;
    };
  });
}

template <class MakeWalk>
LazySequence<MakeWalk> lazy(LazySequence<MakeWalk> sequence) {
  return sequence;
}

// first, then next(previous) for as long as next gives a value; next returns a T (the sequence
// never ends) or an Optional<T>.
template <class T, class Next>
auto sequenceFrom(T first, Next next) {
  return LazySequence([first = std::move(first), next = std::move(next)] {
    return [first, next, started = false, previous = Optional<T>()]() mutable {
      if (!started) {
        started = true;
        previous = first;
      } else if (previous) {
        previous = next(std::as_const(*previous));
      }
      return previous;
    };
  });
}

// next(state) again and again: next changes the state in place and gives the element, either a
// value (the sequence never ends) or an Optional (nil ends it). Every walk starts from the state
// given here.
template <class State, class Next>
auto sequenceWithState(State state, Next next) {
  using Element = typename internal::GeneratedElement<std::invoke_result_t<Next&, State&>>::Type;
  return LazySequence([state = std::move(state), next = std::move(next)] {
    return [state, next, ended = false]() mutable -> Optional<Element> {
      if (ended) return nil;
      Optional<Element> element = next(state);
      ended = !element;
      return element;
    };
  });
}

// The pairs (a's element, b's element) position by position, ending with the shorter sequence.
template <class A, class B>
auto zip(A a, B b) {
  auto first = lazy(std::move(a));
  auto second = lazy(std::move(b));
  using Pair = Tuple<typename decltype(first)::Element, typename decltype(second)::Element>;
  return LazySequence([first, second] {
    return [left = first.makeWalk(), right = second.makeWalk()]() mutable -> Optional<Pair> {
      auto x = left();
      if (!x) return nil;
      auto y = right();
      if (!y) return nil;
      return Pair(std::move(*x), std::move(*y));
    };
  });
}

// The elements that pass the test, as a list; every element is tested before this returns.
template <std::ranges::input_range Elements, class Test>
auto filter(const Elements& elements, Test test) {
  Array<std::ranges::range_value_t<Elements>> passed;
  for (const auto& element : elements) {
    if (test(element)) passed.append(element);
  }
  return passed;
}

// The transform's results for the elements, as a list.
template <std::ranges::input_range Elements, class Transform>
auto map(const Elements& elements, Transform transform) {
  using Result = std::remove_cvref_t<
      std::invoke_result_t<Transform&, std::ranges::range_reference_t<const Elements>>>;
  Array<Result> results;
  for (const auto& element : elements) results.append(transform(element));
  return results;
}

// The lists' elements in order, with the separator's elements between each two neighbouring
// lists (none before the first or after the last).
template <class T>
Array<T> joined(const Array<Array<T>>& lists, const Array<T>& separator) {
  Array<T> result;
  bool first = true;
  for (const Array<T>& list : lists) {
    if (!first) result += separator;
    result += list;
    first = false;
  }
  return result;
}

// Whether a orders before b: at the first position where they differ, a's element orders before
// b's, or a is a proper prefix of b. Equal sequences precede neither way.
template <std::ranges::input_range A, std::ranges::input_range B>
bool lexicographicallyPrecedes(const A& a, const B& b) {
  return std::ranges::lexicographical_compare(a, b);
}

}  // namespace valuetext

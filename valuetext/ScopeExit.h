#pragma once

// ScopeExit: an action that runs when the scope holding it ends, however it ends: at the closing
// brace, by return, break or continue, or while a thrown error leaves the scope. Several guards
// in one scope run in reverse order, the last one registered first, after everything the rest
// of the scope did. The action reads variables as they are when it runs, so it captures them by
// reference.
//
//   for (const Int pass : Range<Int>(1, 3)) {
//     const ScopeExit report([&] { printItems(interpolated("defer: ", pass)); });
//     printItems(interpolated("loop: ", pass));      loop: 1, defer: 1, loop: 2, defer: 2
//   }
//
// A guard is named: a nameless ScopeExit(...) would run its action at once (the compiler warns).
// The action must not throw, since it may run while an error is already leaving the scope; a
// throw from it ends the program.

#include <concepts>
#include <utility>

namespace valuetext {

template <std::invocable Action>
class ScopeExit {
 public:
  [[nodiscard]] explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { action_(); }

 private:
  Action action_;
};

}  // namespace valuetext

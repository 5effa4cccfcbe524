#pragma once

// Deferred arguments. Where a function decides whether it needs an argument's value at all, the
// caller passes the expression unevaluated, as a callable without parameters, and the function
// calls it at most once, and only on the path that needs the value; whatever the expression
// prints happens at that moment or not at all.
//
//   void skip(bool flag, Deferred<Int> auto value) {
//     if (!flag) printItems(interpolated("value = ", value()));
//   }
//   skip(true, [] { return highCost(5); });     highCost is never called

#include <concepts>
#include <type_traits>

namespace valuetext {

// A callable without parameters that yields a T.
template <class Expression, class T>
concept Deferred =
    std::invocable<Expression&> && std::convertible_to<std::invoke_result_t<Expression&>, T>;

}  // namespace valuetext

#pragma once

// Error values: what a function throws when it fails in a way its caller is meant to handle. An
// error value is an ordinary value (usually an enumeration) whose type also derives from Error;
// it is thrown with `throw` and caught by its type. Traps are not errors: they end the program
// (text::fatalError) and nothing catches them.
//
//   struct FormatError : Enumeration<FormatError, Case<"notHex", Character>, Case<"space">>,
//                        Error {
//     VALUE_TEXT_NAME(FormatError)
//   };
//   throw FormatError::make<"space">();
//   try { ... } catch (const FormatError& error) { printItems(error); }
//
// tryOrNil(body): the result of the call, or absent when it threw an error value; the error
// itself is dropped. Anything thrown that is not an Error passes through.
//
//   if (const auto bytes = tryOrNil([&] { return hexToBytes(input); })) printItems(*bytes);

#include <concepts>
#include <type_traits>

#include "valuetext/Optional.h"

namespace valuetext {

// The mark of an error value's type. It takes no part in comparing error values: it holds
// nothing, and its == serves only the defaulted == of a type derived from it (so that an error
// enumeration compares by its own ==, never ambiguously through its two bases).
struct Error {
  template <std::same_as<Error> Mark>
  friend bool operator==(const Mark&, const Mark&) {
    return true;
  }
};

template <std::invocable Body>
auto tryOrNil(Body&& body) -> Optional<std::invoke_result_t<Body&>> {
  static_assert(!std::is_void_v<std::invoke_result_t<Body&>>,
                "tryOrNil gives the call's result: the body returns a value");
  try {
    return body();
  } catch (const Error&) {
    return nil;
  }
}

}  // namespace valuetext

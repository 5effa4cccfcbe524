#pragma once

// Half-open (Range) and closed (ClosedRange) ranges of one ordered type. Forming a range whose
// upper bound lies below its lower bound traps. A range of integers is also a sequence:
//   for (Int i : Range<Int>(0, 10)) ...        Array<Int>(Range<Int>(0, 10))

#include <ranges>
#include <string>
#include <string_view>

#include "text/Fatal.h"
#include "valuetext/Forms.h"

namespace valuetext {

namespace internal {

template <class Bound>
void checkBounds(const Bound& lower, const Bound& upper) {
  if (upper < lower) fatalError("Can't form Range with upperBound < lowerBound");
}

}  // namespace internal

template <class Bound>
class Range {
 public:
  Range(Bound lower, Bound upper) : lower_(std::move(lower)), upper_(std::move(upper)) {
    internal::checkBounds(lower_, upper_);
  }
  const Bound& lowerBound() const { return lower_; }
  const Bound& upperBound() const { return upper_; }
  bool contains(const Bound& value) const { return !(value < lower_) && value < upper_; }

  auto begin() const requires std::integral<Bound> {
    return std::views::iota(lower_, upper_).begin();
  }
  auto end() const requires std::integral<Bound> { return std::views::iota(lower_, upper_).end(); }

 private:
  Bound lower_;
  Bound upper_;
};

template <class Bound>
class ClosedRange {
 public:
  ClosedRange(Bound lower, Bound upper) : lower_(std::move(lower)), upper_(std::move(upper)) {
    internal::checkBounds(lower_, upper_);
  }
  const Bound& lowerBound() const { return lower_; }
  const Bound& upperBound() const { return upper_; }
  bool contains(const Bound& value) const { return !(value < lower_) && !(upper_ < value); }

 private:
  Bound lower_;
  Bound upper_;
};

// The range pattern (~=): whether a pattern-matching case on the range takes the value.
template <class Bound>
bool matches(const Range<Bound>& pattern, const Bound& value) {
  return pattern.contains(value);
}
template <class Bound>
bool matches(const ClosedRange<Bound>& pattern, const Bound& value) {
  return pattern.contains(value);
}

namespace internal {

template <class R>
struct RangeForm;
template <class Bound>
struct RangeForm<Range<Bound>> {
  using Bounds = Bound;
  static constexpr std::string_view kName = "Range", kBetween = "..<";
};
template <class Bound>
struct RangeForm<ClosedRange<Bound>> {
  using Bounds = Bound;
  static constexpr std::string_view kName = "ClosedRange", kBetween = "...";
};

template <class R>
concept IsRange = requires {
  RangeForm<R>::kName;
};

}  // namespace internal

// "0.0..<3.14159", "1...5": the bounds in their debug forms.
template <internal::IsRange R>
struct Formatter<R> {
  static void write(std::string& out, const R& range, Form) {
    writeValue(out, range.lowerBound(), Form::debug);
    out += internal::RangeForm<R>::kBetween;
    writeValue(out, range.upperBound(), Form::debug);
  }
  static void writeTypeName(std::string& out, bool qualified) {
    internal::writeGenericTypeName<typename internal::RangeForm<R>::Bounds>(
        out, internal::RangeForm<R>::kName, qualified);
  }
};

}  // namespace valuetext

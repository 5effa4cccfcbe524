#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace text::unicode_internal {

// A value that a text's const operations find out and keep for the next, while other threads
// may be reading the same text. Relaxed atomic loads and stores suffice: the value is all that
// passes from one thread to another, and it follows from bytes that no thread changes while the
// text is shared. A copy takes the value along. Not part of the API.
template <class T>
class Learnt {
 public:
  constexpr explicit Learnt(T value = T{}) noexcept : value_(value) {}
  Learnt(const Learnt& other) noexcept : value_(other.get()) {}
  Learnt& operator=(const Learnt& other) noexcept {
    set(other.get());
    return *this;
  }

  T get() const { return value_.load(std::memory_order_relaxed); }
  void set(T value) { value_.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<T> value_;
};

// Where the last run of regional indicators that a character walk of a text met begins and ends
// (byte offsets; empty when start == end). Flags pair up from the start of their run, so a text
// keeps this to walk through a long run of them in linear time. Not part of the API.
struct FlagRun {
  std::size_t start = 0;
  std::size_t end = 0;
};

// A text's FlagRun, both offsets packed in one word, so that two walks of one text on two
// threads never see the start of one run with the end of another. A run that ends beyond 4 GiB
// is not kept: walks through it stay right, but each look back into it scans it again.
class KnownFlagRun {
 public:
  FlagRun get() const {
    const std::uint64_t packed = packed_.get();
    return {static_cast<std::size_t>(packed >> 32), static_cast<std::size_t>(packed & kOffsetMask)};
  }
  void set(FlagRun run) {
    if (run.end <= kOffsetMask) packed_.set(static_cast<std::uint64_t>(run.start) << 32 | run.end);
  }

 private:
  static constexpr std::uint64_t kOffsetMask = 0xFFFFFFFF;
  Learnt<std::uint64_t> packed_;
};

}  // namespace text::unicode_internal

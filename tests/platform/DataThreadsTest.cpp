// Copies of one byte buffer used on different threads: read, let go, and written, each copy by
// its own thread. Under ThreadSanitizer (./test's thread pass) a race is a failure.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Data.h"

namespace {

using platform::Data;
using valuetext::Int;
using valuetext::UInt8;

// A move hands the bytes over without touching the count of sharers, and cannot throw.
static_assert(std::is_nothrow_move_constructible_v<Data> &&
              std::is_nothrow_move_assignable_v<Data>);

// The threads tell each other when to go on through relaxed atomics only, which order nothing:
// whatever orders a write in place after the others' reads of the same bytes must be the
// buffer's own doing. Two readers read their copies and let them go; then one writer writes its
// copy (which takes bytes of its own), and then the other (which is now alone on the shared
// bytes, and writes them in place).
TEST(DataThreadsTest, CopiesReadAndWrittenOnTheirOwnThreadsKeepTheirOwnBytes) {
  constexpr Int kCount = 4096;
  std::vector<UInt8> pattern(kCount);
  for (Int i = 0; i < kCount; ++i) pattern[i] = static_cast<UInt8>(i % 251);
  std::vector<Data> copies(4, Data(std::vector<UInt8>(pattern)));

  std::atomic<int> readersDone = 0, writersDone = 0;
  const auto waitFor = [](const std::atomic<int>& counter, int value) {
    while (counter.load(std::memory_order_relaxed) < value) std::this_thread::yield();
  };
  std::vector<std::vector<UInt8>> read(2);
  std::vector<Data> written(2);
  std::vector<std::thread> threads;
  for (int r = 0; r < 2; ++r) {
    threads.emplace_back([&, r, mine = std::move(copies[r])]() mutable {
      for (const UInt8 byte : mine) read[r].push_back(byte);
      mine = Data();
      readersDone.fetch_add(1, std::memory_order_relaxed);
    });
  }
  for (int w = 0; w < 2; ++w) {
    threads.emplace_back([&, w, mine = std::move(copies[2 + w])]() mutable {
      waitFor(readersDone, 2);
      waitFor(writersDone, w);
      for (Int i = 0; i < kCount; ++i) mine[i] = static_cast<UInt8>(w + 1);
      written[w] = std::move(mine);
      writersDone.fetch_add(1, std::memory_order_relaxed);
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (int r = 0; r < 2; ++r) EXPECT_EQ(read[r], pattern) << "reader " << r;
  for (int w = 0; w < 2; ++w) {
    EXPECT_EQ(std::vector<UInt8>(written[w].begin(), written[w].end()),
              std::vector<UInt8>(kCount, static_cast<UInt8>(w + 1)))
        << "writer " << w;
  }
}

}  // namespace

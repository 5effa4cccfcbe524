// Comparing texts (equality, ordering, prefix and suffix) allocates nothing on the heap, however
// long they are, as long as their characters are ordinary (up to 32 scalars each): the canonical
// decompositions are compared stream by stream in buffers of the streams' own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CountingAllocator.h"
#include "text/Text.h"

namespace {

using namespace text;

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct Pair {
  const char* what;
  Text a, b;
  bool equal;
};

TEST(AllocationTest, ComparingOrdinaryTextsAllocatesNothing) {
  const std::string composed =
      "俺、Zelvaプロ\u30B0ラマになります。\u30AE\u30E2\u30FC\u30F4と秘\u20DD。";
  const std::string decomposed =
      "俺、Zelvaプロ\u30AF\u3099ラマになります。\u30AD\u3099\u30E2\u30FC\u30A6\u3099と秘\u20DD。";
  // A character of 32 scalars whose marks need putting in canonical order (dot below, 220,
  // before dot above, 230), against the same in order with its first mark composed in.
  std::string longCharacter = "a", longCharacterInOrder = "\u1EA1";
  longCharacter += repeated("\u0307\u0323", 15) + "\u0301";
  longCharacterInOrder += repeated("\u0323", 14) + repeated("\u0307", 15) + "\u0301";
  const std::vector<Pair> pairs = {
      {"composed against decomposed, 4 MB", Text(repeated(composed, 40'000)),
       Text(repeated(decomposed, 40'000)), true},
      {"differing at the end", Text(repeated(composed, 1000) + "x"),
       Text(repeated(decomposed, 1000) + "y"), false},
      {"characters of 32 scalars", Text(repeated(longCharacter, 1000)),
       Text(repeated(longCharacterInOrder, 1000)), true},
      {"Hangul syllables against their letters", Text(repeated("\uD55C\uAE00", 10'000)),
       Text(repeated("\u1112\u1161\u11AB\u1100\u1173\u11AF", 10'000)), true},
  };
  for (const Pair& pair : pairs) {
    const std::int64_t before = allocationsSoFar();
    const bool equal = pair.a == pair.b;
    const bool ordered = (pair.a <=> pair.b) != 0;
    const bool prefix = pair.a.hasPrefix(pair.b);
    const bool suffix = pair.a.hasSuffix(pair.b);
    const std::int64_t after = allocationsSoFar();
    EXPECT_EQ(after - before, 0) << pair.what;
    EXPECT_EQ(equal, pair.equal) << pair.what;
    EXPECT_EQ(ordered, !pair.equal) << pair.what;
    EXPECT_EQ(prefix, pair.equal) << pair.what;
    EXPECT_EQ(suffix, pair.equal) << pair.what;
  }
}

}  // namespace

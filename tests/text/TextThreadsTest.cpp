// One text read by several threads at once, through every const operation that keeps what it
// finds out for the next (whether the text is its own decomposition, where a run of flags lies).
// Under ThreadSanitizer (./test's thread pass) a race between those reads is a failure.

#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "text/Text.h"

namespace {

using namespace text;

// Atomics or not, a text moves without throwing (so a growing vector moves it, not copies it).
static_assert(std::is_nothrow_move_constructible_v<Text> &&
              std::is_nothrow_move_assignable_v<Text>);

// What the readers see of a text and two others: one canonically equivalent to it, spelled
// otherwise, and one that differs from it only in its last scalar.
struct Seen {
  std::vector<std::size_t> charactersForward, charactersBackward, charactersReversed;
  std::vector<std::uint32_t> scalarsForward, scalarsBackward;
  bool equalsItsOtherSpelling = false, hashesAlike = false, copyEquals = false;
  bool hasPrefix = false, hasSuffix = false;
  std::weak_ordering againstLater = std::weak_ordering::equivalent;
};

Seen readAll(const Text& text, const Text& otherSpelling, const Text& later) {
  Seen seen;
  const CharacterView characters = text.characters();
  for (auto i = characters.begin(); i != characters.end(); ++i) {
    seen.charactersForward.push_back(i.index().offset);
  }
  for (auto i = characters.endIndex(); i > characters.startIndex();) {
    i = characters.indexBefore(i);
    seen.charactersBackward.push_back(i.offset);
  }
  const auto reversed = characters.reversed();
  for (auto i = reversed.begin(); i != reversed.end(); ++i) {
    seen.charactersReversed.push_back(std::ranges::prev(i.base()).index().offset);
  }
  const UnicodeScalarView scalars = text.unicodeScalars();
  for (const UnicodeScalar scalar : scalars) seen.scalarsForward.push_back(scalar.value());
  for (auto i = scalars.end(); i != scalars.begin();) {
    --i;
    seen.scalarsBackward.push_back((*i).value());
  }

  seen.equalsItsOtherSpelling = text == otherSpelling;
  seen.hashesAlike = text.hashValue() == otherSpelling.hashValue();
  const Text copy = text;
  seen.copyEquals = copy == text;
  seen.hasPrefix = later.hasPrefix(
      characters.slice(characters.startIndex(), characters.indexBefore(characters.endIndex())));
  const CharacterView otherCharacters = otherSpelling.characters();
  seen.hasSuffix = text.hasSuffix(otherCharacters.slice(
      otherCharacters.indexOffsetBy(otherCharacters.endIndex(), -3), otherCharacters.endIndex()));
  seen.againstLater = text <=> later;
  return seen;
}

TEST(TextThreadsTest, FourThreadsWalkCompareAndHashOneText) {
  std::string flags;
  for (int i = 0; i < 300; ++i) flags += "\U0001F1EF\U0001F1F5";
  flags += "\U0001F1FA";  // a lone indicator: the run's parity decides every boundary in it
  // Composed, decomposed and Hangul, each spelled the other way in the other text.
  const std::string text = flags + "\u30B0e\u0301\uD55Cx\u30AF\u3099";
  const std::string otherSpelling = flags + "\u30AF\u3099\u00E9\u1112\u1161\u11ABx\u30B0";
  const std::string later = flags + "\u30B0e\u0301\uD55Cx\u30AF\u309A";

  // Found on texts of their own, so that the shared ones start with nothing known.
  const Seen expected = readAll(Text(text), Text(otherSpelling), Text(later));
  ASSERT_EQ(expected.charactersForward.size(), 300u + 1 + 5);
  ASSERT_TRUE(expected.equalsItsOtherSpelling && expected.hashesAlike && expected.copyEquals);
  ASSERT_TRUE(expected.hasPrefix && expected.hasSuffix);
  ASSERT_EQ(expected.againstLater, std::weak_ordering::less);

  const Text sharedText(text), sharedOtherSpelling(otherSpelling), sharedLater(later);
  constexpr int kThreads = 4;
  std::vector<Seen> seen(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> readers;
  for (int t = 0; t < kThreads; ++t) {
    readers.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < 5; ++round) {
        seen[t] = readAll(sharedText, sharedOtherSpelling, sharedLater);
      }
    });
  }
  for (std::thread& reader : readers) reader.join();

  for (int t = 0; t < kThreads; ++t) {
    const Seen& s = seen[t];
    EXPECT_EQ(s.charactersForward, expected.charactersForward) << "thread " << t;
    EXPECT_EQ(s.charactersBackward, expected.charactersBackward) << "thread " << t;
    EXPECT_EQ(s.charactersReversed, expected.charactersBackward) << "thread " << t;
    EXPECT_EQ(s.scalarsForward, expected.scalarsForward) << "thread " << t;
    EXPECT_EQ(s.scalarsBackward, expected.scalarsBackward) << "thread " << t;
    EXPECT_TRUE(s.equalsItsOtherSpelling && s.hashesAlike && s.copyEquals) << "thread " << t;
    EXPECT_TRUE(s.hasPrefix && s.hasSuffix) << "thread " << t;
    EXPECT_EQ(s.againstLater, std::weak_ordering::less) << "thread " << t;
  }
}

}  // namespace

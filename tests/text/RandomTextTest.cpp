// Text against utf8proc on many random texts built from the scalars that make comparing and
// walking hard: composed and decomposed spellings of the same letters, marks of different
// combining classes (so that canonical order matters), Hangul syllables and their letters, flags,
// emoji with joiners, CR LF. Equality, ordering and hasPrefix/hasSuffix must agree with comparing
// utf8proc's NFD scalar by scalar, and walking characters back must find what walking forward does.

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/Text.h"
#include "text/Unicode.h"

namespace {

using namespace text;

// Pieces a text is made of; several pieces spell the same thing.
const std::vector<std::string> kPieces = {
    "a",
    "e",
    "\u00E9",
    "e\u0301",
    "\u0301",
    "\u0323",
    "\u0307",
    "\u1EB9",
    "\u1EC7",
    "\u30AF",
    "\u30B0",
    "\u3099",
    "\u30AD\u3099",
    "\u30AE",
    "\uD55C",
    "\u1112\u1161\u11AB",
    "\u1112",
    "\u1161",
    "\u11AB",
    "\U0001F1EF",
    "\U0001F1F5",
    "\U0001F469",
    "\u200D",
    "\u0903",
    "\r",
    "\n",
    "x",
    "\u212B",
    "\u00C5",
    "A\u030A",
    "\u0344",
    "\u0F73",
    "\u0F71\u0F72",
    "\u20DD",
};

std::string randomText(std::mt19937& random, int maxPieces) {
  std::uniform_int_distribution<int> length(0, maxPieces);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::string bytes;
  for (int n = length(random); n > 0; --n) bytes += kPieces[piece(random)];
  return bytes;
}

std::vector<utf8proc_int32_t> nfd(const std::string& bytes) {
  std::vector<utf8proc_int32_t> scalars;
  utf8proc_uint8_t* decomposed =
      utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(bytes.c_str()));
  const std::string out(reinterpret_cast<char*>(decomposed));
  std::free(decomposed);
  for (std::size_t i = 0; i < out.size();) {
    utf8proc_int32_t scalar;
    i += static_cast<std::size_t>(
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(out.data()) + i,
                         static_cast<utf8proc_ssize_t>(out.size() - i), &scalar));
    scalars.push_back(scalar);
  }
  return scalars;
}

TEST(RandomTextTest, ComparingAgreesWithUtf8procDecompositions) {
  std::mt19937 random(13);
  int failures = 0;
  for (int round = 0; round < 20'000 && failures < 10; ++round) {
    // Texts that often share a beginning, so that the skips are exercised.
    const std::string common = randomText(random, 12);
    const std::string x = common + randomText(random, 4), y = common + randomText(random, 4);
    const Text a(x), b(y);
    const auto nfdA = nfd(x), nfdB = nfd(y);
    const bool equal = nfdA == nfdB;
    const int order = nfdA < nfdB ? -1 : (nfdB < nfdA ? 1 : 0);
    const int textOrder = (a <=> b) < 0 ? -1 : ((a <=> b) > 0 ? 1 : 0);
    const bool prefix =
        nfdB.size() <= nfdA.size() && std::equal(nfdB.begin(), nfdB.end(), nfdA.begin());
    const bool suffix =
        nfdB.size() <= nfdA.size() && std::equal(nfdB.rbegin(), nfdB.rend(), nfdA.rbegin());
    if ((a == b) != equal || textOrder != order || a.hasPrefix(b) != prefix ||
        a.hasSuffix(b) != suffix || (equal && a.hashValue() != b.hashValue())) {
      ++failures;
      ADD_FAILURE() << "\"" << x << "\" / \"" << y << "\"";
    }
  }
}

TEST(RandomTextTest, WalkingBackFindsTheBoundariesOfWalkingForward) {
  std::mt19937 random(29);
  int failures = 0;
  for (int round = 0; round < 5'000 && failures < 10; ++round) {
    const Text text(randomText(random, 30));
    const CharacterView characters = text.characters();
    std::vector<std::size_t> forward, backward;
    for (auto i = characters.begin(); i != characters.end(); ++i)
      forward.push_back(i.index().offset);
    for (auto i = characters.endIndex(); i > characters.startIndex();) {
      i = characters.indexBefore(i);
      backward.insert(backward.begin(), i.offset);
    }
    // Every scalar boundary is a character position exactly when walking finds it.
    bool positionsAgree = true;
    const std::string_view bytes = text.utf8();
    for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
      if (unicode_internal::isContinuationByte(static_cast<unsigned char>(bytes[offset]))) continue;
      const bool found = std::find(forward.begin(), forward.end(), offset) != forward.end();
      positionsAgree &= unicode_internal::isCharacterBoundary(bytes, offset) == found;
    }
    if (forward != backward || !positionsAgree ||
        characters.count() != static_cast<std::int64_t>(forward.size())) {
      ++failures;
      ADD_FAILURE() << "\"" << text << "\"";
    }
  }
}

}  // namespace

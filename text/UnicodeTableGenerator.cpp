// Writes the compact Unicode tables that Text reads (UnicodeTables.h declares them), taken from
// utf8proc at build time, so that they hold utf8proc's Unicode version and nothing else:
//
//   - for every code point, in one 32-bit entry of a two-stage table: its canonical combining
//     class, its grapheme cluster break class, whether it has a canonical decomposition, and
//     where its full canonical decomposition (each part with its combining class) stands in a
//     pool;
//   - the grapheme cluster break rules as a state machine over the break classes: for each state
//     and class, whether there is a boundary before a scalar of that class and the next state.
//     The states are utf8proc's own, read off utf8proc_grapheme_break_stateful with one
//     scalar of each class.
//
// Usage: UnicodeTableGenerator <output.cpp>

#include <utf8proc.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "text/UnicodeTables.h"

namespace {

using namespace text::unicode_internal::tables;

constexpr char32_t kCodeSpace = 0x110000;
constexpr char32_t kBlockSize = 1 << kBlockShift;
constexpr int kClasses = kBreakClasses;

[[noreturn]] void fail(const char* why) {
  std::fprintf(stderr, "UnicodeTableGenerator: %s\n", why);
  std::exit(1);
}

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isHangulSyllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

const utf8proc_property_t* propertyOf(char32_t c) {
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) fail("usage: UnicodeTableGenerator <output.cpp>");

  // Entry: combining class (bits 0-7), break class (8-12), has a canonical decomposition (13),
  // decomposition length (14-16, 0 for Hangul syllables, which decompose by rule), decomposition
  // offset in the pool (17-31).
  std::vector<std::uint32_t> entries(kCodeSpace);
  std::vector<std::uint32_t> pool;  // parts: scalar (bits 0-20), combining class (24-31)
  std::array<std::int64_t, kClasses> representative;
  representative.fill(-1);
  for (char32_t c = 0; c < kCodeSpace; ++c) {
    if (isSurrogate(c)) continue;  // never in valid UTF-8
    const utf8proc_property_t* property = propertyOf(c);
    const std::uint32_t combiningClass = property->combining_class;
    const std::uint32_t breakClass = property->boundclass;
    if (breakClass == UTF8PROC_BOUNDCLASS_START || breakClass >= kClasses) {
      fail("a scalar has a break class outside the state machine");
    }
    if (representative[breakClass] < 0) representative[breakClass] = c;
    std::uint32_t entry = combiningClass | breakClass << 8;
    const bool canonical = property->decomp_seqindex != UINT16_MAX && property->decomp_type == 0;
    if (isHangulSyllable(c)) {
      entry |= 1u << 13;
    } else if (canonical) {
      utf8proc_int32_t parts[8];
      int unusedBoundClass = 0;
      const utf8proc_ssize_t length = utf8proc_decompose_char(
          static_cast<utf8proc_int32_t>(c), parts, 8, UTF8PROC_DECOMPOSE, &unusedBoundClass);
      if (length < 1 || length > 7) fail("a canonical decomposition longer than 7 scalars");
      if (pool.size() + static_cast<std::size_t>(length) >= (1u << 15)) fail("pool too large");
      entry |= 1u << 13 | static_cast<std::uint32_t>(length) << 14 |
               static_cast<std::uint32_t>(pool.size()) << 17;
      std::uint32_t previousClass = 0;
      for (utf8proc_ssize_t i = 0; i < length; ++i) {
        const auto part = static_cast<std::uint32_t>(parts[i]);
        const std::uint32_t partClass = propertyOf(part)->combining_class;
        // Text compares a scalar with its decomposition spelled out by their bytes.
        if (partClass != 0 && partClass < previousClass) fail("a decomposition out of order");
        previousClass = partClass;
        pool.push_back(part | partClass << 24);
      }
    }
    entries[c] = entry;
  }

  // The two stages: blocks of entries, each distinct block stored once.
  std::vector<std::uint16_t> stage1;
  std::vector<std::uint32_t> stage2;
  std::map<std::vector<std::uint32_t>, std::uint32_t> blockOffsets;
  for (char32_t start = 0; start < kCodeSpace; start += kBlockSize) {
    std::vector<std::uint32_t> block(entries.begin() + start, entries.begin() + start + kBlockSize);
    auto [found, added] =
        blockOffsets.try_emplace(block, static_cast<std::uint32_t>(stage2.size()));
    if (added) stage2.insert(stage2.end(), block.begin(), block.end());
    if (found->second > UINT16_MAX) fail("too many distinct blocks");
    stage1.push_back(static_cast<std::uint16_t>(found->second));
  }

  // The break rules: from each state, before a scalar of each class. utf8proc starts its state
  // from the class of the first scalar, so a state is a class to begin with.
  std::array<std::array<std::uint8_t, kClasses>, kClasses> transitions{};
  const auto any = static_cast<utf8proc_int32_t>(representative[UTF8PROC_BOUNDCLASS_OTHER]);
  for (int state = 1; state < kClasses; ++state) {
    for (int breakClass = 0; breakClass < kClasses; ++breakClass) {
      if (representative[breakClass] < 0) {
        transitions[state][breakClass] = static_cast<std::uint8_t>(0x80 | breakClass);
        continue;
      }
      const auto scalar = static_cast<utf8proc_int32_t>(representative[breakClass]);
      utf8proc_int32_t next = state;
      const bool isBreak = utf8proc_grapheme_break_stateful(any, scalar, &next);
      if (next <= 0 || next >= kClasses) fail("a break state outside the state machine");
      transitions[state][breakClass] = static_cast<std::uint8_t>((isBreak ? 0x80 : 0) | next);
      // Starting from a scalar of a class must be the same as starting in that state.
      if (representative[state] >= 0) {
        utf8proc_int32_t fresh = 0;
        const auto first = static_cast<utf8proc_int32_t>(representative[state]);
        if (utf8proc_grapheme_break_stateful(first, scalar, &fresh) != isBreak || fresh != next) {
          fail("utf8proc's first state is not the class of the first scalar");
        }
      }
    }
  }

  // What a class decides whatever came before: the state after a scalar of the class (0 when it
  // depends on the state), and whether a boundary comes before it (2 when it depends).
  std::array<std::uint8_t, kClasses> stateAfter{}, boundaryBefore{};
  for (int breakClass = 0; breakClass < kClasses; ++breakClass) {
    const std::uint8_t first = transitions[1][breakClass];
    bool sameState = true, sameBoundary = true;
    for (int state = 2; state < kClasses; ++state) {
      const std::uint8_t t = transitions[state][breakClass];
      sameState = sameState && (t & kStateMask) == (first & kStateMask);
      sameBoundary = sameBoundary && (t & kBoundaryBefore) == (first & kBoundaryBefore);
    }
    stateAfter[breakClass] = sameState ? static_cast<std::uint8_t>(first & kStateMask) : 0;
    boundaryBefore[breakClass] = sameBoundary ? ((first & kBoundaryBefore) ? 1 : 0) : 2;
  }
  // Regional indicators pair up from the start of their run: the state after one that opens a
  // pair is the same whatever came before, and a third takes the state back to the first.
  const int ri = UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR;
  const int afterOdd = transitions[UTF8PROC_BOUNDCLASS_OTHER][ri] & kStateMask;
  const int afterEven = transitions[afterOdd][ri] & kStateMask;
  if ((transitions[afterEven][ri] & kStateMask) != afterOdd || afterOdd == afterEven) {
    fail("regional indicators do not pair up");
  }
  for (int state = 1; state < kClasses; ++state) {
    if (state != ri && state != afterEven && (transitions[state][ri] & kStateMask) != afterOdd) {
      fail("the state after a regional indicator that opens a pair depends on what came before");
    }
  }
  for (char32_t c = 0; c < kCodeSpace; ++c) {
    if (!isSurrogate(c) && propertyOf(c)->boundclass == ri && c < 0x10000) {
      fail("a regional indicator shorter than four bytes of UTF-8");
    }
  }

  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) fail("cannot write the output");
  std::fprintf(
      out,
      "// Made by UnicodeTableGenerator from utf8proc %s (Unicode %s). Do not edit.\n"
      "#include \"text/UnicodeTables.h\"\n\nnamespace text::unicode_internal::tables {\n\n",
      utf8proc_version(), utf8proc_unicode_version());
  std::fprintf(out, "const std::uint16_t kStage1[%zu] = {", stage1.size());
  for (std::size_t i = 0; i < stage1.size(); ++i) {
    std::fprintf(out, "%s%u,", i % 16 == 0 ? "\n" : "", static_cast<unsigned>(stage1[i]));
  }
  std::fprintf(out, "};\n\nconst std::uint32_t kStage2[%zu] = {", stage2.size());
  for (std::size_t i = 0; i < stage2.size(); ++i) {
    std::fprintf(out, "%s0x%x,", i % 8 == 0 ? "\n" : "", static_cast<unsigned>(stage2[i]));
  }
  std::fprintf(out, "};\n\nconst std::uint32_t kDecompositions[%zu] = {", pool.size());
  for (std::size_t i = 0; i < pool.size(); ++i) {
    std::fprintf(out, "%s0x%x,", i % 8 == 0 ? "\n" : "", static_cast<unsigned>(pool[i]));
  }
  // The same parts spelled in UTF-8, one after another, and where each part's bytes begin.
  std::vector<unsigned char> spelled;
  std::vector<std::uint16_t> spelledOffsets;
  for (const std::uint32_t part : pool) {
    spelledOffsets.push_back(static_cast<std::uint16_t>(spelled.size()));
    const std::uint32_t scalar = part & 0x1FFFFF;
    utf8proc_uint8_t bytes[4];
    const utf8proc_ssize_t length =
        utf8proc_encode_char(static_cast<utf8proc_int32_t>(scalar), bytes);
    spelled.insert(spelled.end(), bytes, bytes + length);
  }
  if (spelled.size() > UINT16_MAX) fail("spelled-out decompositions too large");
  spelledOffsets.push_back(static_cast<std::uint16_t>(spelled.size()));
  std::fprintf(out, "};\n\nconst unsigned char kDecompositionsInUTF8[%zu] = {", spelled.size());
  for (std::size_t i = 0; i < spelled.size(); ++i) {
    std::fprintf(out, "%s%u,", i % 16 == 0 ? "\n" : "", static_cast<unsigned>(spelled[i]));
  }
  std::fprintf(out, "};\n\nconst std::uint16_t kDecompositionsInUTF8Offsets[%zu] = {",
               spelledOffsets.size());
  for (std::size_t i = 0; i < spelledOffsets.size(); ++i) {
    std::fprintf(out, "%s%u,", i % 16 == 0 ? "\n" : "", static_cast<unsigned>(spelledOffsets[i]));
  }
  std::fprintf(out, "};\n\nconst std::uint8_t kBreakTransitions[%d][%d] = {", kClasses, kClasses);
  for (int state = 0; state < kClasses; ++state) {
    std::fprintf(out, "\n{");
    for (int breakClass = 0; breakClass < kClasses; ++breakClass) {
      std::fprintf(out, "%u,", static_cast<unsigned>(transitions[state][breakClass]));
    }
    std::fprintf(out, "},");
  }
  std::fprintf(out, "};\n\nconst std::uint8_t kStateAfterClass[%d] = {", kClasses);
  for (const std::uint8_t state : stateAfter)
    std::fprintf(out, "%u,", static_cast<unsigned>(state));
  std::fprintf(out, "};\n\nconst std::uint8_t kBoundaryBeforeClass[%d] = {", kClasses);
  for (const std::uint8_t b : boundaryBefore) std::fprintf(out, "%u,", static_cast<unsigned>(b));
  std::fprintf(out, "};\n\nconst std::uint8_t kRegionalIndicatorClass = %d;\n", ri);
  std::fprintf(out, "const std::uint8_t kStateAfterOddRegionalIndicator = %d;\n", afterOdd);
  std::fprintf(out, "const std::uint8_t kStateAfterEvenRegionalIndicator = %d;\n", afterEven);
  std::fprintf(out, "\n}  // namespace text::unicode_internal::tables\n");
  if (std::fclose(out) != 0) fail("cannot write the output");
  std::fprintf(stderr, "Unicode tables: %zu blocks, %zu bytes\n", stage2.size() / kBlockSize,
               stage1.size() * 2 + stage2.size() * 4 + pool.size() * 4);
  return 0;
}

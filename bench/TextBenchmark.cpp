// Text's counting, equality and prefix test against ICU used as an ICU user would use it, and
// against utf8proc called directly, on ASCII and on Japanese text with decomposed marks, at 1 KB,
// 64 KB and 4 MB. ICU gets what its users hold, UTF-16 strings made ahead of the timed loop, and
// its fastest method for each question; its slower methods stand beside it for reference. Every
// benchmark checks its answer once before it is timed.
//
// Also timed: the worst cases that must stay linear (walking a run of flags backwards and
// forwards, comparing texts that share a long run of decomposing scalars), and the heap
// allocations of a comparison, as the counter allocations_per_op.

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/normlzr.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <utf8proc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/CountingAllocator.h"
#include "text/Text.h"

namespace {

using namespace text;

enum Kind : int { kAscii, kMixed, kMixedComposedAgainstDecomposed, kMixedDifferingAtTheEnd };

std::string repeated(std::string_view piece, std::int64_t times) {
  std::string out;
  for (std::int64_t i = 0; i < times; ++i) out += piece;
  return out;
}

// How many pieces make at least that many bytes.
std::int64_t piecesFor(std::string_view piece, std::int64_t size) {
  return (size + static_cast<std::int64_t>(piece.size()) - 1) /
         static_cast<std::int64_t>(piece.size());
}

// One sentence of each kind, repeated to the size asked for. The composed sentence is the
// decomposed one with every mark composed: equal to it, but not byte for byte.
constexpr std::string_view kAsciiSentence = "The quick brown fox jumps over the lazy dog. ";
constexpr std::string_view kDecomposedSentence =
    "俺、Zelvaプロ\u30AF\u3099ラマになります。\u30AD\u3099\u30E2\u30FC\u30A6\u3099と秘\u20DDレシピ"
    "。";
constexpr std::string_view kComposedSentence =
    "俺、Zelvaプロ\u30B0ラマになります。\u30AE\u30E2\u30FC\u30F4と秘\u20DDレシピ。";

struct Inputs {
  std::string ascii, decomposed, composed, decomposedChangedAtTheEnd;
};

const Inputs& inputsOf(std::int64_t size) {
  static std::vector<std::pair<std::int64_t, std::unique_ptr<Inputs>>> made;
  for (const auto& [madeSize, inputs] : made) {
    if (madeSize == size) return *inputs;
  }
  auto inputs = std::make_unique<Inputs>();
  const std::int64_t sentences = piecesFor(kDecomposedSentence, size);
  inputs->ascii = repeated(kAsciiSentence, piecesFor(kAsciiSentence, size));
  inputs->decomposed = repeated(kDecomposedSentence, sentences);
  inputs->composed = repeated(kComposedSentence, sentences);
  // The last scalar, "。" (U+3002), becomes "〃" (U+3003).
  inputs->decomposedChangedAtTheEnd = inputs->decomposed;
  inputs->decomposedChangedAtTheEnd.back() = '\x83';
  made.emplace_back(size, std::move(inputs));
  return *made.back().second;
}

// The two sides that a benchmark of that kind compares (or counts, for the first).
std::pair<const std::string*, const std::string*> sidesOf(Kind kind, std::int64_t size) {
  const Inputs& inputs = inputsOf(size);
  switch (kind) {
    case kAscii:
      return {&inputs.ascii, &inputs.ascii};
    case kMixed:
      return {&inputs.decomposed, &inputs.decomposed};
    case kMixedComposedAgainstDecomposed:
      return {&inputs.composed, &inputs.decomposed};
    case kMixedDifferingAtTheEnd:
      return {&inputs.composed, &inputs.decomposedChangedAtTheEnd};
  }
  std::abort();
}

const char* labelOf(Kind kind) {
  switch (kind) {
    case kAscii:
      return "ascii";
    case kMixed:
      return "mixed";
    case kMixedComposedAgainstDecomposed:
      return "mixed, composed vs decomposed";
    case kMixedDifferingAtTheEnd:
      return "mixed, composed vs decomposed, differing at the end";
  }
  std::abort();
}

Kind kindOf(const benchmark::State& state) { return static_cast<Kind>(state.range(0)); }
std::int64_t sizeOf(const benchmark::State& state) { return state.range(1); }

void describe(benchmark::State& state, std::size_t bytesPerIteration) {
  state.SetLabel(labelOf(kindOf(state)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerIteration));
}

void check(benchmark::State& state, bool ok) {
  if (!ok) state.SkipWithError("wrong answer");
}

icu::UnicodeString utf16Of(const std::string& utf8) { return icu::UnicodeString::fromUTF8(utf8); }

const icu::Normalizer2& nfd() {
  UErrorCode status = U_ZERO_ERROR;
  return *icu::Normalizer2::getNFDInstance(status);
}

// --- Character count ---

std::int64_t expectedCount(Kind kind, std::int64_t size) {
  const Text text(*sidesOf(kind, size).first);
  return text.characters().count();
}

void CharacterCountText(benchmark::State& state) {
  const std::string& bytes = *sidesOf(kindOf(state), sizeOf(state)).first;
  const Text text(bytes);
  check(state, text.characters().count() == expectedCount(kindOf(state), sizeOf(state)));
  for (auto _ : state) benchmark::DoNotOptimize(text.characters().count());
  describe(state, bytes.size());
}

std::int64_t countBreaks(icu::BreakIterator& characters) {
  std::int64_t count = 0;
  for (int32_t p = characters.next(); p != icu::BreakIterator::DONE; p = characters.next()) {
    ++count;
  }
  return count;
}

// What an ICU user does: a character break iterator over the UTF-16 string they hold.
void CharacterCountIcuUTF16(benchmark::State& state) {
  const std::string& bytes = *sidesOf(kindOf(state), sizeOf(state)).first;
  const icu::UnicodeString text = utf16Of(bytes);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  characters->setText(text);
  check(state, countBreaks(*characters) == expectedCount(kindOf(state), sizeOf(state)));
  for (auto _ : state) {
    characters->setText(text);
    benchmark::DoNotOptimize(countBreaks(*characters));
  }
  describe(state, bytes.size());
}

// The same iterator over the UTF-8 bytes, through a UText.
void CharacterCountIcuUTF8(benchmark::State& state) {
  const std::string& bytes = *sidesOf(kindOf(state), sizeOf(state)).first;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  UText* utext = utext_openUTF8(nullptr, bytes.data(), static_cast<int64_t>(bytes.size()), &status);
  characters->setText(utext, status);
  check(state, countBreaks(*characters) == expectedCount(kindOf(state), sizeOf(state)));
  for (auto _ : state) {
    characters->setText(utext, status);
    benchmark::DoNotOptimize(countBreaks(*characters));
  }
  utext_close(utext);
  describe(state, bytes.size());
}

void CharacterCountUtf8proc(benchmark::State& state) {
  const std::string& bytes = *sidesOf(kindOf(state), sizeOf(state)).first;
  const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
  const auto size = static_cast<utf8proc_ssize_t>(bytes.size());
  const auto count = [&] {
    std::int64_t characters = 0;
    utf8proc_int32_t previous = -1, state32 = 0;
    for (utf8proc_ssize_t i = 0; i < size;) {
      utf8proc_int32_t scalar;
      i += utf8proc_iterate(data + i, size - i, &scalar);
      if (previous < 0 || utf8proc_grapheme_break_stateful(previous, scalar, &state32)) {
        ++characters;
      }
      previous = scalar;
    }
    return characters;
  };
  check(state, count() == expectedCount(kindOf(state), sizeOf(state)));
  for (auto _ : state) benchmark::DoNotOptimize(count());
  describe(state, bytes.size());
}

// --- Equality ---

bool expectedEquality(Kind kind) { return kind != kMixedDifferingAtTheEnd; }

// Two texts compared again and again: whatever a text learns of itself on the first comparison
// serves the later ones.
void EqualityText(benchmark::State& state) {
  const auto [left, right] = sidesOf(kindOf(state), sizeOf(state));
  const Text a(*left), b(*right);
  check(state, (a == b) == expectedEquality(kindOf(state)));
  const std::int64_t allocationsBefore = allocationsSoFar();
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
  state.counters["allocations_per_op"] =
      benchmark::Counter(static_cast<double>(allocationsSoFar() - allocationsBefore),
                         benchmark::Counter::kAvgIterations);
  describe(state, left->size() + right->size());
}

// Each comparison on two texts that have never been compared, hashed or asked anything: copies
// made in small batches that fit in the second-level cache (as ICU's inputs do, so that the row
// measures what a text knows of itself rather than cold memory), each batch timed by hand
// without its making. The time shown is that of one comparison.
void EqualityTextFresh(benchmark::State& state) {
  const auto [left, right] = sidesOf(kindOf(state), sizeOf(state));
  const std::size_t batch = std::clamp<std::size_t>((std::size_t{256} << 10) / left->size(), 2, 8);
  std::vector<std::pair<Text, Text>> pairs;
  check(state, (Text(*left) == Text(*right)) == expectedEquality(kindOf(state)));
  for (auto _ : state) {
    pairs.clear();
    for (std::size_t i = 0; i < batch; ++i) pairs.emplace_back(Text(*left), Text(*right));
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [a, b] : pairs) benchmark::DoNotOptimize(a == b);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count() / static_cast<double>(batch));
  }
  describe(state, left->size() + right->size());
}

// ICU's fastest way to ask whether two strings are canonically equivalent: NFD of both into
// buffers kept from one comparison to the next, then comparing the buffers.
void EqualityIcuNFD(benchmark::State& state) {
  const auto [left, right] = sidesOf(kindOf(state), sizeOf(state));
  const icu::UnicodeString a = utf16Of(*left), b = utf16Of(*right);
  const icu::Normalizer2& normalizer = nfd();
  icu::UnicodeString nfdA, nfdB;
  const auto equal = [&] {
    UErrorCode status = U_ZERO_ERROR;
    normalizer.normalize(a, nfdA, status);
    normalizer.normalize(b, nfdB, status);
    return nfdA == nfdB;
  };
  check(state, equal() == expectedEquality(kindOf(state)));
  for (auto _ : state) benchmark::DoNotOptimize(equal());
  describe(state, left->size() + right->size());
}

void EqualityIcuCompare(benchmark::State& state) {
  const auto [left, right] = sidesOf(kindOf(state), sizeOf(state));
  const icu::UnicodeString a = utf16Of(*left), b = utf16Of(*right);
  const auto equal = [&] {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer::compare(a, b, 0, status) == 0;
  };
  check(state, equal() == expectedEquality(kindOf(state)));
  for (auto _ : state) benchmark::DoNotOptimize(equal());
  describe(state, left->size() + right->size());
}

void EqualityUtf8proc(benchmark::State& state) {
  const auto [left, right] = sidesOf(kindOf(state), sizeOf(state));
  const auto equal = [&] {
    auto* nfdA = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(left->c_str()));
    auto* nfdB = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(right->c_str()));
    const bool same =
        std::strcmp(reinterpret_cast<char*>(nfdA), reinterpret_cast<char*>(nfdB)) == 0;
    std::free(nfdA);
    std::free(nfdB);
    return same;
  };
  check(state, equal() == expectedEquality(kindOf(state)));
  for (auto _ : state) benchmark::DoNotOptimize(equal());
  describe(state, left->size() + right->size());
}

// --- hasPrefix: the first tenth of the decomposed text (whole sentences), against the text
// itself or against its composed copy ---

std::pair<const std::string*, std::string> prefixCaseOf(Kind kind, std::int64_t size) {
  const Inputs& inputs = inputsOf(size);
  const std::string& source = kind == kAscii ? inputs.ascii : inputs.decomposed;
  const std::string_view sentence = kind == kAscii ? kAsciiSentence : kDecomposedSentence;
  const std::size_t sentences = std::max<std::size_t>(1, source.size() / 10 / sentence.size());
  const std::string prefix = source.substr(0, sentences * sentence.size());
  const std::string* text = kind == kMixedComposedAgainstDecomposed ? &inputs.composed
                            : kind == kAscii                        ? &inputs.ascii
                                                                    : &inputs.decomposed;
  return {text, prefix};
}

void HasPrefixText(benchmark::State& state) {
  const auto [whole, start] = prefixCaseOf(kindOf(state), sizeOf(state));
  const Text text(*whole), prefix(start);
  check(state, text.hasPrefix(prefix));
  const std::int64_t allocationsBefore = allocationsSoFar();
  for (auto _ : state) benchmark::DoNotOptimize(text.hasPrefix(prefix));
  state.counters["allocations_per_op"] =
      benchmark::Counter(static_cast<double>(allocationsSoFar() - allocationsBefore),
                         benchmark::Counter::kAvgIterations);
  describe(state, start.size());
}

// ICU: NFD of the prefix and of a slice of the text as long as the prefix, extended to the next
// normalisation boundary, into buffers kept from one test to the next.
void HasPrefixIcuNFD(benchmark::State& state) {
  const auto [whole, start] = prefixCaseOf(kindOf(state), sizeOf(state));
  const icu::UnicodeString text = utf16Of(*whole), prefix = utf16Of(start);
  const icu::Normalizer2& normalizer = nfd();
  icu::UnicodeString slice, nfdSlice, nfdPrefix;
  const auto hasPrefix = [&] {
    UErrorCode status = U_ZERO_ERROR;
    int32_t end = std::min(prefix.length(), text.length());
    while (end < text.length() && !normalizer.hasBoundaryBefore(text.char32At(end))) {
      end = text.moveIndex32(end, 1);
    }
    slice.setTo(text, 0, end);
    normalizer.normalize(slice, nfdSlice, status);
    normalizer.normalize(prefix, nfdPrefix, status);
    return nfdSlice.startsWith(nfdPrefix);
  };
  check(state, hasPrefix());
  for (auto _ : state) benchmark::DoNotOptimize(hasPrefix());
  describe(state, start.size());
}

void HasPrefixUtf8proc(benchmark::State& state) {
  const auto [whole, start] = prefixCaseOf(kindOf(state), sizeOf(state));
  const auto hasPrefix = [&] {
    auto* nfdWhole = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(whole->c_str()));
    auto* nfdStart = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(start.c_str()));
    const std::size_t length = std::strlen(reinterpret_cast<char*>(nfdStart));
    const bool result = std::strncmp(reinterpret_cast<char*>(nfdWhole),
                                     reinterpret_cast<char*>(nfdStart), length) == 0;
    std::free(nfdWhole);
    std::free(nfdStart);
    return result;
  };
  check(state, hasPrefix());
  for (auto _ : state) benchmark::DoNotOptimize(hasPrefix());
  describe(state, start.size());
}

// --- Worst cases that must stay linear ---

// 12,500 flags (100 KB of regional indicators), walked by characters.
const Text& flags() {
  static const Text text(repeated("\U0001F1EF\U0001F1F5", 12'500));
  return text;
}

void FlagsWalkedForward(benchmark::State& state) {
  const CharacterView characters = flags().characters();
  for (auto _ : state) {
    std::int64_t steps = 0;
    for (auto i = characters.startIndex(); i < characters.endIndex();
         i = characters.indexAfter(i)) {
      ++steps;
    }
    benchmark::DoNotOptimize(steps);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(flags().utf8().size()));
}

void FlagsWalkedBackward(benchmark::State& state) {
  const CharacterView characters = flags().characters();
  for (auto _ : state) {
    std::int64_t steps = 0;
    for (auto i = characters.endIndex(); i > characters.startIndex();
         i = characters.indexBefore(i)) {
      ++steps;
    }
    benchmark::DoNotOptimize(steps);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(flags().utf8().size()));
}

void FlagsReversed(benchmark::State& state) {
  for (auto _ : state) {
    std::int64_t steps = 0;
    for (const Character& character : flags().characters().reversed()) {
      benchmark::DoNotOptimize(character);
      ++steps;
    }
    benchmark::DoNotOptimize(steps);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(flags().utf8().size()));
}

// "é" (U+00E9) 200,000 times and then "é", against the same and then "ê" (U+00EA); and Hangul
// syllables without a space, the last one changed.
void SharedDecomposingRun(benchmark::State& state) {
  const bool hangul = state.range(0) == 1;
  const std::string run = repeated(hangul ? "\uD55C\uAE00" : "\u00E9", hangul ? 100'000 : 200'000);
  const Text a(run + (hangul ? "\uD55C" : "\u00E9")), b(run + (hangul ? "\uD55D" : "\u00EA"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(a == b);
    benchmark::DoNotOptimize(a < b);
    benchmark::DoNotOptimize(a.hasPrefix(b));
  }
  state.SetLabel(hangul ? "Hangul syllables" : "U+00E9");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(a.utf8().size()) * 3);
}

void sizesAndKinds(benchmark::internal::Benchmark* benchmark, std::vector<Kind> kinds) {
  for (const std::int64_t size : {1 << 10, 64 << 10, 4 << 20}) {
    for (const Kind kind : kinds) benchmark->Args({kind, size});
  }
}

void countingKinds(benchmark::internal::Benchmark* b) { sizesAndKinds(b, {kAscii, kMixed}); }
void equalityKinds(benchmark::internal::Benchmark* b) {
  sizesAndKinds(b, {kAscii, kMixedComposedAgainstDecomposed, kMixedDifferingAtTheEnd});
}
void prefixKinds(benchmark::internal::Benchmark* b) {
  sizesAndKinds(b, {kAscii, kMixed, kMixedComposedAgainstDecomposed});
}

}  // namespace

BENCHMARK(CharacterCountText)->Apply(countingKinds);
BENCHMARK(CharacterCountIcuUTF16)->Apply(countingKinds);
BENCHMARK(CharacterCountIcuUTF8)->Apply(countingKinds);
BENCHMARK(CharacterCountUtf8proc)->Apply(countingKinds);
BENCHMARK(EqualityText)->Apply(equalityKinds);
BENCHMARK(EqualityTextFresh)->Apply(equalityKinds)->UseManualTime();
BENCHMARK(EqualityIcuNFD)->Apply(equalityKinds);
BENCHMARK(EqualityIcuCompare)->Apply(equalityKinds);
BENCHMARK(EqualityUtf8proc)->Apply(equalityKinds);
BENCHMARK(HasPrefixText)->Apply(prefixKinds);
BENCHMARK(HasPrefixIcuNFD)->Apply(prefixKinds);
BENCHMARK(HasPrefixUtf8proc)->Apply(prefixKinds);
BENCHMARK(FlagsWalkedForward)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlagsWalkedBackward)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlagsReversed)->Unit(benchmark::kMicrosecond);
BENCHMARK(SharedDecomposingRun)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

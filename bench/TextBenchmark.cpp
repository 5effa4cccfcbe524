// Text's counting, equality and prefix test against ICU and utf8proc called directly, on ASCII
// and on Japanese text with decomposed marks. ICU gets its own string type, made ahead of the
// timed loop, so only the operation itself is measured.

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/normlzr.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <utf8proc.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "text/Text.h"

namespace {

using namespace text;

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// About a kilobyte each.
const std::string kAscii = repeated("The quick brown fox jumps over the lazy dog. ", 23);
const std::string kMixed = repeated(
    "俺、Zelvaプロ\u30AF\u3099ラマになります。\u30AD\u3099\u30E2\u30FC\u30A6\u3099と秘\u20DDレシピ"
    "。",
    10);
// The same text with every mark composed: equal to kMixed, but not byte for byte.
const std::string kMixedComposed =
    repeated("俺、Zelvaプロ\u30B0ラマになります。\u30AE\u30E2\u30FC\u30F4と秘\u20DDレシピ。", 10);

const std::string& input(int which) { return which == 0 ? kAscii : kMixed; }
const char* label(int which) { return which == 0 ? "ascii" : "mixed"; }

// --- Character count ---

void CharacterCountText(benchmark::State& state) {
  const Text text(input(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(text.characters().count());
  state.SetLabel(label(static_cast<int>(state.range(0))));
}

void CharacterCountIcu(benchmark::State& state) {
  const std::string& bytes = input(static_cast<int>(state.range(0)));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  UText* utext = utext_openUTF8(nullptr, bytes.data(), static_cast<int64_t>(bytes.size()), &status);
  for (auto _ : state) {
    characters->setText(utext, status);
    int64_t count = 0;
    for (int32_t p = characters->next(); p != icu::BreakIterator::DONE; p = characters->next()) {
      ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  utext_close(utext);
  state.SetLabel(label(static_cast<int>(state.range(0))));
}

void CharacterCountUtf8proc(benchmark::State& state) {
  const std::string& bytes = input(static_cast<int>(state.range(0)));
  const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
  const auto size = static_cast<utf8proc_ssize_t>(bytes.size());
  for (auto _ : state) {
    int64_t count = 0;
    utf8proc_int32_t previous = -1, state32 = 0;
    for (utf8proc_ssize_t i = 0; i < size;) {
      utf8proc_int32_t scalar;
      i += utf8proc_iterate(data + i, size - i, &scalar);
      if (previous < 0 || utf8proc_grapheme_break_stateful(previous, scalar, &state32)) ++count;
      previous = scalar;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetLabel(label(static_cast<int>(state.range(0))));
}

// --- Equality: two separately stored texts, equal byte for byte, and precomposed against
// decomposed ---

const std::string& left(int which) { return which == 2 ? kMixedComposed : input(which); }
const char* equalityLabel(int which) {
  return which == 0 ? "ascii" : (which == 1 ? "mixed" : "mixed, composed vs decomposed");
}

void EqualityText(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Text a(left(which)), b(input(which == 2 ? 1 : which));
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
  state.SetLabel(equalityLabel(which));
}

void EqualityIcu(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const icu::UnicodeString a = icu::UnicodeString::fromUTF8(left(which));
  const icu::UnicodeString b = icu::UnicodeString::fromUTF8(input(which == 2 ? 1 : which));
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(icu::Normalizer::compare(a, b, 0, status) == 0);
  }
  state.SetLabel(equalityLabel(which));
}

void EqualityUtf8proc(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::string a = left(which), b = input(which == 2 ? 1 : which);
  for (auto _ : state) {
    auto* nfdA = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(a.c_str()));
    auto* nfdB = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(b.c_str()));
    benchmark::DoNotOptimize(
        std::strcmp(reinterpret_cast<char*>(nfdA), reinterpret_cast<char*>(nfdB)) == 0);
    std::free(nfdA);
    std::free(nfdB);
  }
  state.SetLabel(equalityLabel(which));
}

// --- hasPrefix: a prefix of a tenth of the text (one of its ten sentences) ---

std::string prefixOf(int which) {
  const std::string& whole = input(which);
  return which == 0 ? whole.substr(0, 92) : whole.substr(0, whole.size() / 10);
}

void HasPrefixText(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Text text(input(which)), prefix(prefixOf(which));
  for (auto _ : state) benchmark::DoNotOptimize(text.hasPrefix(prefix));
  state.SetLabel(label(which));
}

void HasPrefixIcu(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(input(which));
  const icu::UnicodeString prefix = icu::UnicodeString::fromUTF8(prefixOf(which));
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  for (auto _ : state) {
    const icu::UnicodeString whole = nfd->normalize(text, status);
    const icu::UnicodeString start = nfd->normalize(prefix, status);
    benchmark::DoNotOptimize(whole.startsWith(start));
  }
  state.SetLabel(label(which));
}

void HasPrefixUtf8proc(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::string text = input(which), prefix = prefixOf(which);
  for (auto _ : state) {
    auto* whole = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(text.c_str()));
    auto* start = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(prefix.c_str()));
    const std::size_t length = std::strlen(reinterpret_cast<char*>(start));
    benchmark::DoNotOptimize(
        std::strncmp(reinterpret_cast<char*>(whole), reinterpret_cast<char*>(start), length) == 0);
    std::free(whole);
    std::free(start);
  }
  state.SetLabel(label(which));
}

}  // namespace

BENCHMARK(CharacterCountText)->Arg(0)->Arg(1);
BENCHMARK(CharacterCountIcu)->Arg(0)->Arg(1);
BENCHMARK(CharacterCountUtf8proc)->Arg(0)->Arg(1);
BENCHMARK(EqualityText)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(EqualityIcu)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(EqualityUtf8proc)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(HasPrefixText)->Arg(0)->Arg(1);
BENCHMARK(HasPrefixIcu)->Arg(0)->Arg(1);
BENCHMARK(HasPrefixUtf8proc)->Arg(0)->Arg(1);

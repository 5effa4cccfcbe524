// ValueText's real-to-text step against std::to_chars (shortest round trip), for doubles and
// for singles written from their own precision.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <vector>

#include "valuetext/Scalars.h"

namespace {

// The fixed seed gives RealToText and ToChars the same values for a given Real, so their times are
// comparable.
template <class Real>
std::vector<Real> samples() {
  std::mt19937_64 random(42);
  std::vector<Real> values;
  // Drawing the exponent, not the value, spreads magnitudes evenly over the decades from 1e-6 to
  // 1e20.
  std::uniform_real_distribution<double> magnitude(-6, 20);
  for (int i = 0; i < 1024; ++i) {
    values.push_back(static_cast<Real>(std::pow(10.0, magnitude(random)) * (i % 2 ? 1 : -1)));
  }
  return values;
}

template <class Real>
void RealToText(benchmark::State& state) {
  const std::vector<Real> values = samples<Real>();
  char buffer[32];
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps index 1024 to 0; it relies on samples() returning exactly 1024 values, a
    // power of two.
    benchmark::DoNotOptimize(valuetext::realToText(values[i++ & 1023], buffer, false));
  }
}

template <class Real>
void ToChars(benchmark::State& state) {
  const std::vector<Real> values = samples<Real>();
  // The shortest round-trip text of a double is at most 24 characters, so to_chars has room.
  char buffer[32];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, values[i++ & 1023]).ptr);
  }
}

}  // namespace

BENCHMARK(RealToText<double>);
BENCHMARK(ToChars<double>);
BENCHMARK(RealToText<float>);
BENCHMARK(ToChars<float>);

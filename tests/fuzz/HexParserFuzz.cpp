// Zelvor12's hex parser on arbitrary text, against a reference that reads the scalars the same
// way with plain integers: the same bytes, or the same notHex character.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "programs/zelvor12/HexParser.h"

namespace {

using namespace valuetext;

struct Outcome {
  std::vector<UInt8> bytes;
  std::optional<char32_t> notHex;  // the scalar that stopped the scan
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

int digit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

Outcome reference(const Text& text) {
  Outcome outcome;
  std::vector<char32_t> scalars;
  for (const UnicodeScalar scalar : text.unicodeScalars()) scalars.push_back(scalar.value());
  scalars.push_back(' ');
  int high = -1;  // the first digit of a pair, once read
  for (const char32_t c : scalars) {
    if (c == ' ') {
      if (high >= 0) return outcome;  // an odd digit: the pairs before it
      continue;
    }
    const int value = digit(c);
    if (value < 0) return Outcome{{}, c};
    if (high < 0) {
      high = value;
    } else {
      outcome.bytes.push_back(static_cast<UInt8>(high * 16 + value));
      high = -1;
    }
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);  // the parser's message about an odd digit
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text text =
      Text::repairingUTF8(std::string_view(reinterpret_cast<const char*>(data), size));
  Outcome actual;
  try {
    for (const UInt8 byte : zelvor12::hexToBytes(text)) actual.bytes.push_back(byte);
  } catch (const zelvor12::FormatError& error) {
    const auto* payload = error.ifCase<"notHex">();
    FUZZ_CHECK(payload != nullptr);
    const Character& character = payload->get<0>();
    FUZZ_CHECK(character.unicodeScalars().count() == 1);
    actual.notHex = (*character.unicodeScalars().begin()).value();
  }
  FUZZ_CHECK(actual == reference(text));
  return 0;
}

// Zelvor08's word reader over a file of arbitrary bytes, against a reference split: bytes of
// 0x20 or less separate words, and every other byte is the character of the same number.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "programs/zelvor08/WordReader.h"

namespace {

std::string dataFile;

std::vector<std::string> referenceWords(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] <= 0x20) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      valuetext::Text character(valuetext::UnicodeScalar(static_cast<char32_t>(data[i])));
      word += character.utf8();
    }
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);  // the reader's destructor message
  char name[] = "/tmp/word-reader-fuzz-XXXXXX";
  const int descriptor = mkstemp(name);
  FUZZ_CHECK(descriptor >= 0);
  close(descriptor);
  dataFile = name;
  std::atexit([] { unlink(dataFile.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(dataFile.c_str(), "wb");
  FUZZ_CHECK(file != nullptr && (size == 0 || std::fwrite(data, 1, size, file) == size) &&
             std::fclose(file) == 0);
  std::vector<std::string> words;
  {
    const auto reader = valuetext::forced(
        valuetext::makeInitialized<zelvor08::WordReader>(valuetext::Text(dataFile)));
    while (const valuetext::Optional<valuetext::Text> word = reader->getWord()) {
      words.emplace_back(word->utf8());
    }
  }
  FUZZ_CHECK(words == referenceWords(data, size));
  return 0;
}

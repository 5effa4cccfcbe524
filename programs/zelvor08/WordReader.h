#pragma once

// WordReader: the words of a text file, read byte by byte. Bytes of 0x20 or less (blanks, tabs,
// line ends and the other control bytes) separate words; every other byte becomes the character
// of the same number, U+0021 to U+00FF, so a character stored as several UTF-8 bytes reads as
// several characters. The reader owns its open file and closes it exactly once: by close(), or
// in its destructor.

#include <cstdio>

#include "platform/Files.h"
#include "valuetext/ValueText.h"

namespace zelvor08 {

using namespace valuetext;

class WordReader : public Object {
 public:
  VALUE_TEXT_CLASS(WordReader)

  // init?(open:): fails when the file cannot be opened for reading; the reader begun for it is
  // dropped then, and its destructor still prints. Only a regular file is read: a FIFO or a
  // device would block or never end, and a directory holds no words. The open never blocks, so
  // the file is checked before anything waits on it.
  bool initialize(const Text& path) {
    const Optional<std::FILE*> opened = tryOrNil([&] { return platform::openRegularFile(path); });
    if (!opened) return false;
    fptr = *opened;
    return true;
  }

  ~WordReader() override {
    printItems("[[deinit]]"_t);
    close();
  }

  // The next word, or absent at the end of the file (a read error ends it too) or once closed.
  Optional<Text> getWord() {
    if (fptr == nullptr) return nil;
    int byte = std::fgetc(fptr);
    while (byte >= 0 && byte <= 0x20) byte = std::fgetc(fptr);
    if (byte < 0) return nil;
    Text word;
    for (; byte > 0x20; byte = std::fgetc(fptr)) {
      word.append(Character(UnicodeScalar(static_cast<char32_t>(byte))));
    }
    return word;
  }

  void close() {
    if (fptr == nullptr) return;
    std::fclose(fptr);
    fptr = nullptr;
  }

 private:
  std::FILE* fptr = nullptr;  // absent when no file is open
};

// Prints the words of "Zelvor01.Start.zelva" in the working directory on one line, each followed
// by a blank, then "(EOF)". The word "Q!" stops the reading: the line then ends with the
// reader's destructor message, and nothing after it is read.
inline void readIt() {
  const Optional<Ref<WordReader>> opened = makeInitialized<WordReader>("Zelvor01.Start.zelva"_t);
  if (opened == nil) return;
  WordReader& reader = **opened;
  while (const Optional<Text> word = reader.getWord()) {
    if (*word == "Q!"_t) return;
    printItems(*word, terminator(" "));
  }
  printItems("(EOF)"_t);
  reader.close();
}

}  // namespace zelvor08

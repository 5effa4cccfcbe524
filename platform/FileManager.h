#pragma once

// FileManager: our layer in place of the platform's file manager, as the programs use it: the
// entry names of a directory.
//
//   if (auto names = platform::FileManager::defaultManager().contentsOfDirectory("."_t)) ...
//
// The names leave out "." and ".." and keep hidden names. They come sorted by their bytes, so a
// listing reads the same on every run and every machine (the directory itself keeps its entries
// in no order worth showing). A name whose bytes are not UTF-8 is repaired with U+FFFD. A
// directory that cannot be opened or read in full gives no list at all, never part of one; the
// reason goes to `error` when the caller asks for it. Nothing is printed.

#include <optional>
#include <system_error>
#include <vector>

#include "text/Text.h"

namespace platform {

class FileManager {
 public:
  // The one file manager of the program.
  static const FileManager& defaultManager();

  std::optional<std::vector<text::Text>> contentsOfDirectory(
      const text::Text& path, std::error_code* error = nullptr) const;

 private:
  FileManager() = default;
};

}  // namespace platform

/*
 * Gathers a directory's entry names as raw bytes, sorts them, and only then turns them into texts,
 * so repairing a name can't change its place. Failures leave through one lambda that fills the
 * optional error; success clears it.
 */
#include "platform/FileManager.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

namespace platform {

const FileManager& FileManager::defaultManager() {
  static const FileManager manager;
  return manager;
}

std::optional<std::vector<text::Text>> FileManager::contentsOfDirectory(
    const text::Text& path, std::error_code* error) const {
  const auto fail = [error](int number) -> std::optional<std::vector<text::Text>> {
    if (error != nullptr) *error = std::error_code(number, std::generic_category());
    return std::nullopt;
  };
  DIR* directory = opendir(path.cString());
  if (directory == nullptr) return fail(errno);
  std::vector<std::string> names;
  for (;;) {
    // A null from readdir means either the end or a failure, and only errno tells which.
    errno = 0;
    const dirent* entry = readdir(directory);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Saved before closedir can overwrite it; a read error takes precedence over a close error.
  const int readError = errno;
  if (closedir(directory) != 0 && readError == 0) return fail(errno);
  if (readError != 0) return fail(readError);

  std::sort(names.begin(), names.end());  // std::string orders by unsigned bytes
  std::vector<text::Text> texts;
  texts.reserve(names.size());
  for (const std::string& name : names) texts.push_back(text::Text::repairingUTF8(name));
  if (error != nullptr) error->clear();
  return texts;
}

}  // namespace platform

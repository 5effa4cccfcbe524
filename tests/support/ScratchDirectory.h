#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh directory for one test under the temporary directory, removed with everything in it
// afterwards. Names are taken relative to it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string name = (std::filesystem::temp_directory_path() / "course-test-XXXXXX").string();
    path_ = mkdtemp(name.data());
  }
  ~ScratchDirectory() {
    // A test may have taken away the rights that removing needs.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file of these bytes (a string, or a list of bytes) in the directory.
  template <class Bytes>
  std::filesystem::path write(const std::string& name, const Bytes& bytes) const {
    return writeAt(path_ / name, bytes);
  }
  // Writes a file of these bytes anywhere.
  template <class Bytes>
  static std::filesystem::path writeAt(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  static std::filesystem::path writeAt(const std::filesystem::path& file, const char* bytes) {
    return writeAt(file, std::string(bytes));
  }
  std::filesystem::path write(const std::string& name, const char* bytes) const {
    return writeAt(path_ / name, std::string(bytes));
  }
  // The bytes of a file in the directory.
  template <class Bytes = std::string>
  Bytes read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The names of the entries, hidden ones included, sorted.
  std::vector<std::string> names() const { return namesAt(path_); }
  // The same of any directory.
  static std::vector<std::string> namesAt(const std::filesystem::path& directory) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  std::filesystem::path path_;
};

// The bytes of a file.
inline std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

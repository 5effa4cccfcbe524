#pragma once

// The file copy of Zelvor12: a byte-by-byte copy through the C library, written twice. The two
// versions differ only in the order they close their files: the first closes the source and
// then the copy; the second closes them through scope-exit guards, which run last registered
// first, so the copy goes first.
//
// A copy that cannot lie. The bytes go to a new temporary file beside the destination, and only
// once every byte was read and written and both files were closed cleanly does that file take
// the destination's name; on any failure it is removed and the destination stays as it was, so
// no partial copy is ever left under either name. Each version says true only then:
//   - a read error, a write error or a failed close is a failure;
//   - a destination that is the source itself (the same file by a link or a second name) is
//     refused before either file is touched, and so is a source that is a directory;
//   - a destination that exists must be a regular file this process may write (as opening it
//     for writing would require); it is replaced as a whole, so a symbolic link there gives way
//     to the copy instead of being written through, and the copy keeps the permissions of the
//     file it replaces (a new copy takes 0666 less the umask, as a created file does).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "valuetext/ValueText.h"

namespace zelvor12 {

using namespace valuetext;

// The source opened for reading, or null when it cannot be opened, is a directory, or is the
// very file that the destination names.
inline std::FILE* openSource(const Text& path, const Text& destination) {
  std::FILE* source = std::fopen(path.cString(), "r");
  if (source == nullptr) return nullptr;
  struct stat sourceStatus {};
  struct stat destinationStatus {};
  const bool refused = fstat(fileno(source), &sourceStatus) != 0 || S_ISDIR(sourceStatus.st_mode) ||
                       (stat(destination.cString(), &destinationStatus) == 0 &&
                        destinationStatus.st_dev == sourceStatus.st_dev &&
                        destinationStatus.st_ino == sourceStatus.st_ino);
  if (refused) {
    std::fclose(source);
    return nullptr;
  }
  return source;
}

// Every byte of the source, in order, to the destination; false on a read or a write error.
inline bool copyBytes(std::FILE* source, std::FILE* destination) {
  for (int byte = std::fgetc(source); byte >= 0; byte = std::fgetc(source)) {
    if (std::fputc(byte, destination) == EOF) return false;
  }
  return std::ferror(source) == 0;
}

// The file a copy is written to: a new temporary file beside the destination, which takes the
// destination's name by commit() and is removed if it never does.
class Replacement {
 public:
  // Opens the temporary file; file() is null when the destination may not be replaced or the
  // file cannot be made.
  explicit Replacement(const Text& destination) : destination_(destination.utf8()) {
    mode_t mode = 0;
    struct stat status {};
    if (stat(destination_.c_str(), &status) == 0) {
      if (!S_ISREG(status.st_mode) || access(destination_.c_str(), W_OK) != 0) return;
      mode = status.st_mode & 07777;
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    const std::string::size_type slash = destination_.rfind('/');
    temporary_ = slash == std::string::npos ? std::string() : destination_.substr(0, slash + 1);
    temporary_ += '.';
    temporary_ += slash == std::string::npos ? destination_ : destination_.substr(slash + 1);
    temporary_ += ".XXXXXX";
    const int descriptor = mkstemp(temporary_.data());
    if (descriptor < 0) {
      temporary_.clear();
      return;
    }
    if (fchmod(descriptor, mode) != 0 || (file_ = fdopen(descriptor, "w")) == nullptr) {
      ::close(descriptor);
    }
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() {
    if (file_ != nullptr) std::fclose(file_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
  }

  std::FILE* file() const { return file_; }

  // Closes the file; false when that failed, and the bytes may not all be in it.
  bool close() {
    if (file_ == nullptr) return false;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    closed_ = closed;
    return closed;
  }

  // Gives the closed file the destination's name; false when it was not closed cleanly or
  // cannot be renamed.
  bool commit() {
    if (!closed_ || temporary_.empty()) return false;
    if (std::rename(temporary_.c_str(), destination_.c_str()) != 0) return false;
    temporary_.clear();
    return true;
  }

 private:
  std::string destination_;
  std::string temporary_;  // empty when there is none (any more)
  std::FILE* file_ = nullptr;
  bool closed_ = false;
};

// Block 10: the source closed first, then the copy.
namespace closingSourceFirst {

inline bool copyFile(const Text& path, const Text& to) {
  std::FILE* source = openSource(path, to);
  if (source == nullptr) return false;
  Replacement destination(to);
  if (destination.file() == nullptr) {
    std::fclose(source);
    return false;
  }
  bool copied = copyBytes(source, destination.file());
  copied = std::fclose(source) == 0 && copied;
  copied = destination.close() && copied;
  return copied && destination.commit();
}

}  // namespace closingSourceFirst

// Block 11: each file closed by a guard set up as it is opened, so the copy closes first.
namespace closingDestinationFirst {

inline bool copyFile(const Text& path, const Text& to) {
  std::FILE* source = openSource(path, to);
  if (source == nullptr) return false;
  Replacement destination(to);
  bool copied = true;
  {
    const ScopeExit closeSource([&] { copied = std::fclose(source) == 0 && copied; });
    if (destination.file() == nullptr) return false;
    const ScopeExit closeDestination([&] { copied = destination.close() && copied; });
    copied = copyBytes(source, destination.file());
  }
  return copied && destination.commit();
}

}  // namespace closingDestinationFirst

}  // namespace zelvor12

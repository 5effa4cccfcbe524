#include "platform/Files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <tuple>
#include <utility>

namespace platform {

namespace {

constexpr std::size_t kRandomDigits = 16;
// What the temporary name adds to the part of the target's name it keeps: two dots and the
// random digits.
constexpr std::size_t kTemporaryNameExtra = 2 + kRandomDigits;
// A temporary name may always be this long, however short the target's name.
constexpr std::size_t kShortestNameBudget = 64;

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The target's directory, up to its last "/" ("." for a bare name), and its name in it.
std::pair<std::string, std::string> directoryAndName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {".", std::string(path)};
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

// "." + the name + "." + random hex digits, no longer than the name or the shortest budget.
bool temporaryNameFor(std::string_view targetName, std::string& name) {
  unsigned char random[kRandomDigits / 2];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
  const std::size_t budget = std::max(targetName.size(), kShortestNameBudget);
  std::size_t kept = std::min(targetName.size(), budget - kTemporaryNameExtra);
  while (kept > 0 && kept < targetName.size() && isContinuationByte(targetName[kept])) --kept;
  name = '.';
  name += targetName.substr(0, kept);
  name += '.';
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const unsigned char byte : random) {
    name += kDigits[byte >> 4];
    name += kDigits[byte & 0xF];
  }
  return true;
}

// The errno of a failed call, or EIO where the call left none.
int lastError() { return errno != 0 ? errno : EIO; }

// The target's directory, opened for reading so that it can be synced; one that may be searched
// but not read is opened only as a place to take names in (O_PATH), and can't be synced.
int openDirectory(const std::string& path, bool& syncable) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  syncable = descriptor >= 0;
  if (descriptor < 0 && errno == EACCES) {
    descriptor = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  return descriptor;
}

// Gives the new file the replaced one's owner and group as far as this process may (root sets
// both; the owner of a file may give it a group it belongs to), then the replaced one's mode
// without the set-ID bits; the group that the file has in place of one it couldn't keep gets no
// right that others lack. Gives the errno of a call that failed other than for want of the right
// to make it, or 0.
int settleOwnerAndMode(int descriptor, uid_t owner, gid_t group, mode_t replacedMode) {
  struct stat created {};
  if (fstat(descriptor, &created) != 0) return errno;
  bool groupKept = created.st_gid == group;
  if (created.st_uid != owner || !groupKept) {
    if (fchown(descriptor, owner, group) == 0) {
      groupKept = true;
    } else if (errno != EPERM) {
      return errno;
    } else if (!groupKept) {
      groupKept = fchown(descriptor, -1, group) == 0;
      if (!groupKept && errno != EPERM) return errno;
    }
  }
  mode_t mode = replacedMode & 01777;
  if (!groupKept) mode &= ~(S_IRWXG & ~((mode & S_IRWXO) << 3));
  return fchmod(descriptor, mode) == 0 ? 0 : errno;
}

}  // namespace

std::FILE* openRegularFile(const text::Text& path) {
  const auto failure = [&](int systemError) {
    return FileError(FileError::Operation::read, path, systemError);
  };
  struct stat status {};
  if (stat(path.cString(), &status) != 0) throw failure(errno);
  if (!S_ISREG(status.st_mode)) throw failure(0);
  const int descriptor = ::open(path.cString(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) throw failure(errno);
  int error = 0;  // what was opened is no regular file (the path names another by now)
  if (fstat(descriptor, &status) != 0) {
    error = errno;
  } else if (S_ISREG(status.st_mode)) {
    if (std::FILE* stream = fdopen(descriptor, "r")) return stream;
    error = errno;
  }
  ::close(descriptor);
  throw failure(error);
}

// The temporary file's descriptor, which the stream writes through, and the first error that a
// write met: by the time the stream is flushed, errno may say anything.
struct FileReplacement::Output {
  int descriptor = -1;
  int firstError = 0;

  // As fopencookie asks: the count of bytes written, short of the size (0 if none) when a write
  // fails, and never negative: the C library takes the count as how far into the bytes it got.
  static ssize_t write(void* cookie, const char* bytes, std::size_t size) {
    Output& output = *static_cast<Output*>(cookie);
    std::size_t written = 0;
    while (written < size) {
      const ssize_t count = ::write(output.descriptor, bytes + written, size - written);
      if (count > 0) {
        written += static_cast<std::size_t>(count);
      } else if (count == 0 || errno != EINTR) {
        if (output.firstError == 0) output.firstError = count == 0 ? EIO : errno;
        break;
      }
    }
    return static_cast<ssize_t>(written);
  }
  // 0, or EOF when the descriptor could not be closed.
  static int close(void* cookie) {
    return ::close(static_cast<Output*>(cookie)->descriptor) == 0 ? 0 : EOF;
  }
};

FileReplacement::FileReplacement(const text::Text& target) : target_(target) {
  const std::string_view path = target_.utf8();
  if (path.empty() || path.back() == '/') fail(EISDIR);
  std::string directory;
  std::tie(directory, name_) = directoryAndName(path);
  directory_ = openDirectory(directory, directorySyncs_);
  if (directory_ < 0) fail(errno);

  struct stat replaced {};
  if (fstatat(directory_, name_.c_str(), &replaced, 0) == 0) {
    if (S_ISDIR(replaced.st_mode)) fail(EISDIR);
    if (!S_ISREG(replaced.st_mode)) fail(0);
    if (faccessat(directory_, name_.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
    replaced_ = Replaced{replaced.st_uid, replaced.st_gid, replaced.st_mode};
  } else if (errno != ENOENT) {
    fail(errno);
  }

  // For its owner alone while it replaces a file, until close() settles who else may read it.
  output_ = std::make_unique<Output>();
  const mode_t creationMode = replaced_ ? 0600 : 0666;
  std::string name;
  for (int attempt = 0; attempt < 8 && output_->descriptor < 0; ++attempt) {
    if (!temporaryNameFor(name_, name)) fail(errno);
    output_->descriptor =
        ::openat(directory_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                 creationMode);
    if (output_->descriptor < 0 && errno != EEXIST) fail(errno);
  }
  if (output_->descriptor < 0) fail(EEXIST);
  temporary_ = std::move(name);
  stream_ = fopencookie(output_.get(), "w", {nullptr, &Output::write, nullptr, &Output::close});
  if (stream_ == nullptr) {
    const int error = errno;
    ::close(output_->descriptor);
    fail(error);
  }
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept { swap(other); }

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  // The replacement given up goes with `other`, which removes its temporary file.
  swap(other);
  return *this;
}

FileReplacement::~FileReplacement() { release(); }

void FileReplacement::swap(FileReplacement& other) noexcept {
  std::swap(target_, other.target_);
  std::swap(directory_, other.directory_);
  std::swap(directorySyncs_, other.directorySyncs_);
  std::swap(name_, other.name_);
  std::swap(temporary_, other.temporary_);
  std::swap(replaced_, other.replaced_);
  std::swap(output_, other.output_);
  std::swap(stream_, other.stream_);
}

void FileReplacement::release() noexcept {
  if (stream_ != nullptr) std::fclose(std::exchange(stream_, nullptr));
  if (!temporary_.empty()) ::unlinkat(directory_, temporary_.c_str(), 0);
  temporary_.clear();
  if (directory_ >= 0) ::close(std::exchange(directory_, -1));
}

void FileReplacement::fail(int systemError) {
  release();
  throw FileError(FileError::Operation::write, target_, systemError);
}

void FileReplacement::close() {
  if (stream_ == nullptr) fail(EBADF);
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) {
    fail(output_->firstError != 0 ? output_->firstError : EIO);
  }
  const int descriptor = output_->descriptor;
  if (replaced_) {
    const Replaced& r = *replaced_;
    if (const int error = settleOwnerAndMode(descriptor, r.owner, r.group, r.mode)) fail(error);
  }
  if (fsync(descriptor) != 0) fail(errno);
  if (std::fclose(std::exchange(stream_, nullptr)) != 0) fail(lastError());
}

void FileReplacement::commit() {
  if (stream_ != nullptr) close();
  if (temporary_.empty()) fail(EBADF);
  if (renameat(directory_, temporary_.c_str(), directory_, name_.c_str()) != 0) fail(errno);
  temporary_.clear();
  // A file system that cannot sync a directory says EINVAL; there is nothing more to do there.
  if (directorySyncs_ && fsync(directory_) != 0 && errno != EINVAL) fail(errno);
  release();
}

}  // namespace platform

#include "platform/Files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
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

// The directory part of a path, up to and including its last "/"; empty for a bare name.
std::string_view directoryPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// "<directory>.<name>.<random hex digits>", no longer than the name or the shortest budget.
bool temporaryNameBeside(std::string_view target, std::string& name) {
  unsigned char random[kRandomDigits / 2];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
  const std::string_view directory = directoryPart(target);
  const std::string_view targetName = target.substr(directory.size());
  const std::size_t budget = std::max(targetName.size(), kShortestNameBudget);
  std::size_t kept = std::min(targetName.size(), budget - kTemporaryNameExtra);
  while (kept > 0 && kept < targetName.size() && isContinuationByte(targetName[kept])) --kept;
  name.assign(directory);
  name += '.';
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

// Gives the new file the replaced one's owner and group, as far as this process may: root sets
// both; another user can keep only a group it belongs to, and otherwise keeps its own.
bool takeOwnership(int descriptor, const struct stat& replaced) {
  struct stat created {};
  if (fstat(descriptor, &created) != 0) return false;
  if (created.st_uid == replaced.st_uid && created.st_gid == replaced.st_gid) return true;
  if (fchown(descriptor, replaced.st_uid, replaced.st_gid) == 0) return true;
  if (errno != EPERM) return false;
  return created.st_gid == replaced.st_gid || fchown(descriptor, -1, replaced.st_gid) == 0 ||
         errno == EPERM;
}

// Puts the directory's entries on the disk. A file system that cannot sync a directory says
// EINVAL; there is nothing more to do there.
int syncDirectory(std::string_view target) {
  const std::string_view directory = directoryPart(target);
  const std::string path = directory.empty() ? std::string(".") : std::string(directory);
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  const int error = fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
  ::close(descriptor);
  return error;
}

}  // namespace

std::FILE* openRegularFile(const text::Text& path) {
  const auto failure = [&](int systemError) {
    return FileError(FileError::Operation::read, path, systemError);
  };
  const int descriptor = ::open(path.cString(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) throw failure(errno);
  struct stat status {};
  int error = 0;
  if (fstat(descriptor, &status) != 0) {
    error = errno;
  } else if (!S_ISREG(status.st_mode)) {
    ::close(descriptor);
    throw failure(0);
  } else if (fcntl(descriptor, F_SETFL, O_RDONLY) != 0) {
    error = errno;  // reads of a regular file never block, but the stream is an ordinary one
  } else if (std::FILE* stream = fdopen(descriptor, "r")) {
    return stream;
  } else {
    error = errno;
  }
  ::close(descriptor);
  throw failure(error);
}

FileReplacement::FileReplacement(const text::Text& target) : target_(target) {
  const auto refuse = [&](int systemError) {
    return FileError(FileError::Operation::write, target, systemError);
  };
  const std::string_view path = target_.utf8();
  if (path.empty() || path.back() == '/') throw refuse(EISDIR);
  struct stat replaced {};
  const bool exists = stat(target_.cString(), &replaced) == 0;
  if (!exists && errno != ENOENT) throw refuse(errno);
  if (exists) {
    if (S_ISDIR(replaced.st_mode)) throw refuse(EISDIR);
    if (!S_ISREG(replaced.st_mode)) throw refuse(0);
    if (faccessat(AT_FDCWD, target_.cString(), W_OK, AT_EACCESS) != 0) throw refuse(errno);
  }

  int descriptor = -1;
  for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
    if (!temporaryNameBeside(path, temporary_)) throw refuse(errno);
    descriptor =
        ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0 && errno != EEXIST) throw refuse(errno);
  }
  if (descriptor < 0) throw refuse(EEXIST);
  stream_ = fdopen(descriptor, "w");
  if (stream_ == nullptr) {
    const int error = errno;
    ::close(descriptor);
    fail(error);
  }
  // Ownership first: a change of owner would clear the mode's set-ID bits anyway, and the mode
  // set afterwards never has them.
  if (exists &&
      (!takeOwnership(descriptor, replaced) || fchmod(descriptor, replaced.st_mode & 01777) != 0)) {
    fail(lastError());
  }
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, std::string())),
      stream_(std::exchange(other.stream_, nullptr)) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  // The replacement given up goes with `other`, which removes its temporary file.
  std::swap(target_, other.target_);
  std::swap(temporary_, other.temporary_);
  std::swap(stream_, other.stream_);
  return *this;
}

FileReplacement::~FileReplacement() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void FileReplacement::fail(int systemError) {
  if (stream_ != nullptr) std::fclose(std::exchange(stream_, nullptr));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  throw FileError(FileError::Operation::write, target_, systemError);
}

void FileReplacement::close() {
  if (stream_ == nullptr) fail(EBADF);
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) fail(lastError());
  if (fsync(fileno(stream_)) != 0) fail(errno);
  const int closed = std::fclose(std::exchange(stream_, nullptr));
  if (closed != 0) fail(lastError());
}

void FileReplacement::commit() {
  if (stream_ != nullptr) close();
  if (temporary_.empty()) fail(EBADF);
  if (std::rename(temporary_.c_str(), target_.cString()) != 0) fail(errno);
  temporary_.clear();
  if (const int error = syncDirectory(target_.utf8()); error != 0) fail(error);
}

}  // namespace platform

#include "platform/Data.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace platform {

namespace {

// The last path component starts after the last "/".
std::size_t componentStart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Where the extension's dot is, or npos.
std::size_t extensionDot(std::string_view path) {
  const std::size_t start = componentStart(path);
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot <= start || dot + 1 == path.size()) {
    return std::string_view::npos;
  }
  return dot;
}

// Closes a file descriptor when it goes.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int get() const { return descriptor_; }
  // Closes now, reporting the error close() gives (0 when none).
  int close() {
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int descriptor_;
};

// A name beside the target that no one can guess: ".<name>.<16 random hex digits>".
bool temporaryNameBeside(std::string_view target, std::string& name) {
  unsigned char random[8];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
  const std::size_t start = componentStart(target);
  name.assign(target.substr(0, start));
  name += '.';
  name += target.substr(start);
  name += '.';
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const unsigned char byte : random) {
    name += kDigits[byte >> 4];
    name += kDigits[byte & 0xF];
  }
  return true;
}

}  // namespace

namespace internal {

void viewIndexOutOfRange() { text::fatalError("Index out of range"); }

}  // namespace internal

text::Text URL::pathExtension() const {
  const std::string_view path = path_.utf8();
  const std::size_t dot = extensionDot(path);
  // Cut at ASCII bytes, so both parts stay UTF-8.
  return dot == std::string_view::npos ? text::Text() : text::Text(path.substr(dot + 1));
}

URL URL::deletingPathExtension() const {
  const std::string_view path = path_.utf8();
  const std::size_t dot = extensionDot(path);
  return dot == std::string_view::npos ? *this : URL(text::Text(path.substr(0, dot)));
}

URL URL::appendingPathExtension(const text::Text& extension) const {
  return URL(path_ + text::Text(".") + extension);
}

Data::Data(std::span<const UInt8> bytes) : Data(std::vector<UInt8>(bytes.begin(), bytes.end())) {}

Data::Data(std::vector<UInt8>&& bytes) {
  if (bytes.empty()) return;
  storage_ = SharedStorage::fresh();
  storage_->owned = std::move(bytes);
  storage_->bytes = storage_->owned.data();
  storage_->count = storage_->owned.size();
}

Data Data::bytesNoCopy(UInt8* bytes, Int count) {
  if (count < 0) text::fatalError("a byte buffer of negative count");
  Data data;
  if (count > 0) {
    data.storage_ = SharedStorage::fresh();
    data.storage_->bytes = bytes;
    data.storage_->count = static_cast<std::size_t>(count);
  }
  return data;
}

std::size_t Data::checked(Int i) const {
  if (i < 0 || i >= count()) text::fatalError("Index out of range");
  return static_cast<std::size_t>(i);
}

UInt8* Data::mutableBytes() {
  if (storage_ && storage_.isShared()) {
    *this = Data(std::span<const UInt8>(storage_->bytes, storage_->count));
  }
  return storage_ ? storage_->bytes : nullptr;
}

Data Data::contentsOf(const URL& location) {
  const auto failure = [&](int systemError) {
    return FileError{FileError::Operation::read, location.path(), systemError};
  };
  // Without blocking, so that a pipe or a device is refused rather than waited on.
  OpenFile file(::open(location.path().cString(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) throw failure(errno);
  struct stat status {};
  if (fstat(file.get(), &status) != 0) throw failure(errno);
  if (!S_ISREG(status.st_mode) || status.st_size > kMaximumFileSize) throw failure(0);

  // The file as it was when it was opened; should it shrink meanwhile, what is left of it.
  std::vector<UInt8> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw failure(errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return Data(std::move(bytes));
}

void Data::writeAtomically(const URL& location) const {
  const std::string_view target = location.path().utf8();
  const auto failure = [&](int systemError) {
    return FileError{FileError::Operation::write, location.path(), systemError};
  };

  std::string temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
    if (!temporaryNameBeside(target, temporary)) throw failure(errno);
    descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0 && errno != EEXIST) throw failure(errno);
  }
  if (descriptor < 0) throw failure(EEXIST);
  OpenFile file(descriptor);

  // From here on a failure removes the temporary file.
  const auto discard = [&](int systemError) {
    if (file.get() >= 0) file.close();
    ::unlink(temporary.c_str());
    return failure(systemError);
  };
  std::size_t written = 0;
  const std::size_t total = static_cast<std::size_t>(count());
  while (written < total) {
    const ssize_t n = ::write(file.get(), bytes() + written, total - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw discard(errno);
    written += static_cast<std::size_t>(n);
  }
  if (fsync(file.get()) != 0) throw discard(errno);
  if (const int error = file.close(); error != 0) throw discard(error);
  if (std::rename(temporary.c_str(), std::string(target).c_str()) != 0) throw discard(errno);
}

}  // namespace platform

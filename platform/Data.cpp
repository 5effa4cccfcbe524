#include "platform/Data.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "valuetext/ScopeExit.h"

namespace platform {

namespace {

// The last path component starts after the last "/".
std::size_t componentStart(std::string_view path) {
  // "a/b.txt" gives 2 and "b.txt" gives 0; a path ending in "/" gives its full length, an empty
  // component.
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Where the extension's dot is, or npos.
std::size_t extensionDot(std::string_view path) {
  const std::size_t start = componentStart(path);
  const std::size_t dot = path.rfind('.');
  // In "a.d/file" the last dot (1) lies before the component (4), and in ".profile" it is the
  // component's first character, so neither has an extension; nor does "name.". In
  // "archive.tar.gz" the dot found is at 11, leaving "gz".
  if (dot == std::string_view::npos || dot <= start || dot + 1 == path.size()) {
    return std::string_view::npos;
  }
  return dot;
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
  // The extension is not checked: an empty one turns "save" into "save.", whose pathExtension is
  // empty.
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
  // Compared while still signed, since -1 would become a huge size_t. An empty buffer fails for
  // every index, so read can use storage_ without a null test.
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
  const auto refused = [&](int systemError) {
    return FileError(FileError::Operation::read, location.path(), systemError);
  };
  std::FILE* file = openRegularFile(location.path());
  const valuetext::ScopeExit closeFile([&] { std::fclose(file); });
  struct stat status {};
  if (fstat(fileno(file), &status) != 0) throw refused(errno);
  if (status.st_size > kMaximumFileSize) throw refused(0);

  // Room for one byte more than the stated size, so that reading a file of that size meets its
  // end without growing the buffer; a file that says less than it holds grows it, up to the cap.
  constexpr std::size_t cap = static_cast<std::size_t>(kMaximumFileSize);
  std::vector<UInt8> bytes(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got > cap) throw refused(0);
      bytes.resize(std::min(std::max(got * 2, std::size_t{4096}), cap + 1));
    }
    const std::size_t wanted = bytes.size() - got;
    const std::size_t read = std::fread(bytes.data() + got, 1, wanted, file);
    got += read;
    if (read < wanted) break;
  }
  // (A read that stops short has met the end within the cap: a full buffer past it was refused.)
  if (std::ferror(file) != 0) throw refused(errno != 0 ? errno : EIO);
  bytes.resize(got);
  return Data(std::move(bytes));
}

void Data::writeAtomically(const URL& location) const {
  FileReplacement replacement(location.path());
  if (!isEmpty()) std::fwrite(bytes(), 1, static_cast<std::size_t>(count()), replacement.stream());
  replacement.commit();
}

}  // namespace platform

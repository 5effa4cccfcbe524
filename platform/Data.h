#pragma once

// Data: our layer in place of the platform's byte buffer, a value type over a run of bytes, with
// the file location (URL) that it is read from and written to.
//
//   Data bytes = {1, 0, 2, 0};                     its own copy of the bytes
//   Data view = Data::bytesNoCopy(memory, 10);     over the caller's memory: no copy, never freed
//   Data copy = view;                              shares the bytes with view ...
//   copy[0] = 99;                                  ... until its first write, which copies them
//   bytes.withUnsafeBytes<UInt16>([](TypedView<UInt16> words) { ... words[1] ... });
//
// Sharing. Copies of a buffer share its bytes; a write through one of them (an element, or a
// mutable view) first gives that one its own copy if any other shares the bytes, so no other
// value sees the write. A buffer made over caller memory reads and writes that memory directly
// while it is the only one on it: the caller's own writes show through it. The caller keeps the
// memory alive while a buffer is over it; no buffer ever frees it. A buffer may be read by
// several threads at once through its const operations; a write needs the buffer to itself, as
// with any value. Copies may be used freely on different threads, each by its own, shared bytes
// or not.
//
// Typed views read and write the bytes as elements of an integer type, in the machine's byte
// order, through std::memcpy (never through a cast pointer, which would break aliasing rules).
// A view has count() / sizeof(T) elements; an element outside them traps. A view is valid only
// inside the function that receives it.
//
// Files. contentsOf reads a whole regular file, to its end (a file's stated size is only a hint:
// the system's files under /proc say 0), of at most 256 MiB; it refuses anything else (a
// directory, a device, a pipe: refused before it is opened) with a FileError (platform/Files.h),
// and never waits: a file whose reads would wait is refused too (EAGAIN). writeAtomically
// replaces the target as FileReplacement does: a temporary file beside it, renamed over it once
// every byte is on the disk. A FileError from it means that the temporary is removed and the
// target is as it was, but for one case: when the directory's sync fails after the rename, the
// target holds the new bytes, not known to survive a crash.
//
// Traps (fatalError): an index outside the buffer or a view, a negative count.

#include <atomic>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "text/Fatal.h"
#include "text/Text.h"
#include "valuetext/Integers.h"

namespace platform {

using valuetext::Int;
using valuetext::UInt8;

// A file location: a path, absolute or relative to the working directory when it is used.
class URL {
 public:
  // The location of a file (not a directory) at the path.
  static URL fileURLWithPath(text::Text path) { return URL(std::move(path)); }

  const text::Text& path() const { return path_; }
  // The extension of the last path component: what follows its last "." when that dot is
  // neither its first nor its last character; else empty.
  text::Text pathExtension() const;
  // The location without the extension and its dot; unchanged when there is none.
  URL deletingPathExtension() const;
  // The location with "." and the extension after its last component.
  URL appendingPathExtension(const text::Text& extension) const;

 private:
  explicit URL(text::Text path) : path_(std::move(path)) {}
  text::Text path_;
};

namespace internal {  // not part of the API

[[noreturn]] void viewIndexOutOfRange();

template <class T>
concept ViewElement = std::is_trivially_copyable_v<T> && !std::is_const_v<T>;

}  // namespace internal

// A read-only view of bytes as elements of type T.
template <internal::ViewElement T>
class TypedView {
 public:
  TypedView(const UInt8* bytes, std::size_t byteCount)
      : bytes_(bytes), count_(static_cast<Int>(byteCount / sizeof(T))) {}

  Int count() const { return count_; }
  T operator[](Int i) const {
    T element;
    std::memcpy(&element, bytes_ + offset(i), sizeof(T));
    return element;
  }

 protected:
  std::size_t offset(Int i) const {
    if (i < 0 || i >= count_) internal::viewIndexOutOfRange();
    return static_cast<std::size_t>(i) * sizeof(T);
  }

 private:
  const UInt8* bytes_;
  Int count_;
};

// A view of bytes as elements of type T that may also change them.
template <internal::ViewElement T>
class MutableTypedView : public TypedView<T> {
 public:
  // One element, read and written in place.
  class Element {
   public:
    operator T() const {
      T element;
      std::memcpy(&element, at_, sizeof(T));
      return element;
    }
    Element& operator=(T element) {
      std::memcpy(at_, &element, sizeof(T));
      return *this;
    }
    Element& operator=(const Element& other) { return *this = static_cast<T>(other); }

   private:
    friend class MutableTypedView;
    explicit Element(UInt8* at) : at_(at) {}
    UInt8* at_;
  };

  MutableTypedView(UInt8* bytes, std::size_t byteCount)
      : TypedView<T>(bytes, byteCount), bytes_(bytes) {}

  using TypedView<T>::operator[];
  Element operator[](Int i) { return Element(bytes_ + this->offset(i)); }

 private:
  UInt8* bytes_;
};

class Data {
 public:
  // One byte of a buffer: read as it stands, written after the buffer has its own bytes.
  class Byte {
   public:
    operator UInt8() const { return data_.read(index_); }
    Byte& operator=(UInt8 value) {
      const std::size_t at = data_.checked(index_);
      data_.mutableBytes()[at] = value;
      return *this;
    }

   private:
    friend class Data;
    Byte(Data& data, Int index) : data_(data), index_(index) {}
    Data& data_;
    Int index_;
  };

  Data() = default;
  Data(std::initializer_list<UInt8> bytes) : Data(std::span<const UInt8>(bytes)) {}
  explicit Data(std::span<const UInt8> bytes);
  // Takes the bytes over, without copying them.
  explicit Data(std::vector<UInt8>&& bytes);
  // Over the caller's memory, without copying it; the buffer never frees it.
  static Data bytesNoCopy(UInt8* bytes, Int count);

  // The whole file; throws FileError.
  static Data contentsOf(const URL& location);
  // Throws FileError, and leaves the target as it was.
  void writeAtomically(const URL& location) const;

  // The largest file contentsOf reads.
  static constexpr Int kMaximumFileSize = Int{256} << 20;

  Int count() const { return storage_ ? static_cast<Int>(storage_->count) : 0; }
  bool isEmpty() const { return count() == 0; }

  UInt8 operator[](Int i) const { return read(i); }
  Byte operator[](Int i) { return Byte(*this, i); }

  const UInt8* begin() const { return bytes(); }
  const UInt8* end() const { return bytes() + count(); }

  // Calls body with a read-only view of the bytes as elements of type T; returns what it returns.
  template <class T, class Body>
  decltype(auto) withUnsafeBytes(Body&& body) const {
    return body(TypedView<T>(bytes(), static_cast<std::size_t>(count())));
  }
  // Calls body with a mutable view of the bytes as elements of type T, after this buffer has
  // its own bytes; returns what it returns.
  template <class T, class Body>
  decltype(auto) withUnsafeMutableBytes(Body&& body) {
    return body(MutableTypedView<T>(mutableBytes(), static_cast<std::size_t>(count())));
  }

  // The same bytes.
  friend bool operator==(const Data& a, const Data& b) {
    return a.count() == b.count() &&
           (a.count() == 0 || std::memcmp(a.bytes(), b.bytes(), a.storage_->count) == 0);
  }

 private:
  // The bytes: owned (in `owned`), or the caller's; and how many buffers share them.
  struct Storage {
    std::vector<UInt8> owned;
    UInt8* bytes = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> sharers = 1;
  };

  // A Storage shared by copying, freed by the last buffer that lets it go. The count is the
  // storage's own rather than std::shared_ptr's, whose use_count() is a relaxed read: a buffer
  // that finds itself alone must acquire what the others released (their reads of the bytes)
  // before it writes them in place.
  class SharedStorage {
   public:
    SharedStorage() = default;
    static SharedStorage fresh() { return SharedStorage(new Storage); }
    SharedStorage(const SharedStorage& other) noexcept : storage_(other.storage_) {
      if (storage_) storage_->sharers.fetch_add(1, std::memory_order_relaxed);
    }
    SharedStorage(SharedStorage&& other) noexcept
        : storage_(std::exchange(other.storage_, nullptr)) {}
    SharedStorage& operator=(SharedStorage other) noexcept {
      std::swap(storage_, other.storage_);
      return *this;
    }
    ~SharedStorage() {
      if (storage_ && storage_->sharers.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete storage_;
      }
    }

    explicit operator bool() const { return storage_ != nullptr; }
    Storage* operator->() const { return storage_; }
    bool isShared() const { return storage_->sharers.load(std::memory_order_acquire) > 1; }

   private:
    explicit SharedStorage(Storage* storage) : storage_(storage) {}
    Storage* storage_ = nullptr;
  };

  const UInt8* bytes() const { return storage_ ? storage_->bytes : nullptr; }
  std::size_t checked(Int i) const;
  UInt8 read(Int i) const {
    const std::size_t at = checked(i);
    return storage_->bytes[at];
  }
  // The bytes to write to, copied first when another buffer shares them.
  UInt8* mutableBytes();

  SharedStorage storage_;
};

}  // namespace platform

#pragma once

// Lazy<T>: a lazily computed field of an object. The computation is written with the field and
// runs at the first read, which keeps its value; later reads give that value without computing
// again. Writing the field stores the value and counts as computed.
//
//   class FileAttribute : public Object {
//     ...
//     Lazy<Int> size{[this] { return getFileSize(); }};
//   };
//   attribute->size.get()       computes on the first read only
//   attribute->size.set(0)      no computation any more
//
// The computation may use the object it belongs to, so a Lazy is never copied or moved (as the
// objects that hold it are not).

#include <functional>
#include <utility>

#include "valuetext/Optional.h"

namespace valuetext {

template <class T>
class Lazy {
 public:
  explicit Lazy(std::function<T()> compute) : compute_(std::move(compute)) {}
  Lazy(const Lazy&) = delete;
  Lazy& operator=(const Lazy&) = delete;

  const T& get() {
    if (!value_) value_ = compute_();
    return *value_;
  }
  void set(T value) { value_ = std::move(value); }

 private:
  std::function<T()> compute_;
  Optional<T> value_;
};

}  // namespace valuetext

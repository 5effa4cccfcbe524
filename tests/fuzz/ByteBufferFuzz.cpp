// The byte buffer under a sequence of operations that the input spells, against a plain list of
// bytes for each buffer: copies keep their own bytes once either side is written (copy on
// write), typed views read and write the same bytes as memcpy would, and a buffer over the
// caller's memory writes through to it while it is the only one, and never frees it.

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/Data.h"

namespace {

using platform::Data;
using Bytes = std::vector<std::uint8_t>;

// A buffer and the bytes it should hold.
struct Tracked {
  Data data;
  Bytes model;
};

// Reads the input from the front, giving zeros once it runs out.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  template <class T>
  T value() {
    std::uint8_t bytes[sizeof(T)];
    for (std::uint8_t& byte : bytes) byte = next();
    T result;
    std::memcpy(&result, bytes, sizeof(T));
    return result;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

template <class T>
void writeElement(Tracked& buffer, Input& input) {
  const std::size_t count = buffer.model.size() / sizeof(T);
  if (count == 0) return;
  const std::size_t index = input.next() % count;
  const T value = input.value<T>();
  buffer.data.withUnsafeMutableBytes<T>([&](auto view) {
    FUZZ_CHECK(view.count() == static_cast<valuetext::Int>(count));
    view[static_cast<valuetext::Int>(index)] = value;
  });
  std::memcpy(buffer.model.data() + index * sizeof(T), &value, sizeof(T));
}

template <class T>
void readElements(const Tracked& buffer) {
  buffer.data.withUnsafeBytes<T>([&](auto view) {
    FUZZ_CHECK(view.count() == static_cast<valuetext::Int>(buffer.model.size() / sizeof(T)));
    for (valuetext::Int i = 0; i < view.count(); ++i) {
      T expected;
      std::memcpy(&expected, buffer.model.data() + i * sizeof(T), sizeof(T));
      const T actual = view[i];
      FUZZ_CHECK(std::memcmp(&actual, &expected, sizeof(T)) == 0);
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const std::size_t length = input.next() % 64;
  Bytes initial(length);
  for (std::uint8_t& byte : initial) byte = input.next();

  // The caller's memory, which a buffer made without copying writes into while it is alone.
  Bytes callers = initial;
  const bool overCallersMemory = input.next() % 2 == 1;
  std::vector<Tracked> buffers;
  buffers.push_back({overCallersMemory
                         ? Data::bytesNoCopy(callers.data(), static_cast<valuetext::Int>(length))
                         : Data(std::span<const std::uint8_t>(initial)),
                     initial});
  // Whether buffers[0] still shares the caller's memory: until it or a copy sharing it writes.
  bool sharesCallersMemory = overCallersMemory && length > 0;

  while (!input.empty() && buffers.size() < 16) {
    const std::uint8_t operation = input.next();
    Tracked& buffer = buffers[(operation >> 3) % buffers.size()];
    const bool writesCallersMemory =
        sharesCallersMemory && &buffer == &buffers[0] && buffer.data.count() > 0 && [&] {
          // Alone on the caller's bytes: no copy still shares them.
          for (std::size_t i = 1; i < buffers.size(); ++i) {
            if (buffers[i].data.begin() == buffers[0].data.begin()) return false;
          }
          return true;
        }();
    switch (operation % 6) {
      case 0:
        buffers.push_back(buffer);  // a copy shares the bytes
        break;
      case 1:
        writeElement<std::uint8_t>(buffer, input);
        break;
      case 2:
        writeElement<std::uint32_t>(buffer, input);
        break;
      case 3:
        writeElement<double>(buffer, input);
        break;
      case 4:
        readElements<std::uint16_t>(buffer);
        readElements<std::uint64_t>(buffer);
        break;
      case 5: {
        if (buffer.model.empty()) break;
        const std::size_t index = input.next() % buffer.model.size();
        const std::uint8_t value = input.next();
        buffer.data[static_cast<valuetext::Int>(index)] = value;
        buffer.model[index] = value;
        break;
      }
    }
    if (writesCallersMemory && operation % 6 != 0 && operation % 6 != 4) {
      FUZZ_CHECK(buffers[0].data.begin() == callers.data());  // wrote in place
      FUZZ_CHECK(Bytes(callers.begin(), callers.end()) == buffers[0].model);
    }
    if (sharesCallersMemory && buffers[0].data.begin() != callers.data()) {
      sharesCallersMemory = false;
    }
  }
  for (const Tracked& buffer : buffers) {
    FUZZ_CHECK(Bytes(buffer.data.begin(), buffer.data.end()) == buffer.model);
    FUZZ_CHECK(buffer.data.count() == static_cast<valuetext::Int>(buffer.model.size()));
  }
  return 0;
}

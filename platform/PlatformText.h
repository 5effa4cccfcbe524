#pragma once

// PlatformText: our layer in place of the platform's text class, an object that holds a text as
// UTF-16 code units. It is made from a Text, counts its length in UTF-16 units (a scalar above
// U+FFFF is two), and converts back to the very same scalars, decomposed marks included.

#include <cstdint>
#include <string>

#include "text/Text.h"

namespace platform {

class PlatformText {
 public:
  explicit PlatformText(const text::Text& text);

  // The number of UTF-16 units.
  std::int64_t length() const { return static_cast<std::int64_t>(units_.size()); }
  text::Text text() const;

 private:
  std::u16string units_;
};

}  // namespace platform

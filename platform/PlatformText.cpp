#include "platform/PlatformText.h"

namespace platform {

PlatformText::PlatformText(const text::Text& text)
    : units_(text.utf16().begin(), text.utf16().end()) {}

text::Text PlatformText::text() const {
  // The units came from a text, so every surrogate is paired.
  return text::Text::fromUTF16(units_).value();
}

}  // namespace platform

#include "platform/Formatting.h"

#include <cstdio>
#include <string>

namespace platform {

text::Text formatted(std::string_view format, long long value) {
  // Rewrite the one conversion with the "ll" length so that no bits are lost.
  std::string wide;
  int conversions = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    wide += format[i];
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      wide += format[++i];
      continue;
    }
    while (++i < format.size() &&
           std::string_view("-+ #0123456789").find(format[i]) != std::string_view::npos) {
      wide += format[i];
    }
    if (i == format.size() || (format[i] != 'd' && format[i] != 'i')) {
      text::fatalError("formatted() takes one integer conversion");
    }
    wide += "ll";
    wide += format[i];
    ++conversions;
  }
  if (conversions != 1) text::fatalError("formatted() takes one integer conversion");
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, wide.c_str(), value);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
    text::fatalError("formatted() could not format its integer");
  }
  return text::Text(std::string_view(buffer, static_cast<std::size_t>(length)));
}

}  // namespace platform

#include "valuetext/Print.h"

namespace valuetext::internal {

void emit(const std::string& line, const PrintOptions& options) {
  if (options.target != nullptr) {
    *options.target += Text(std::string_view(line));
  } else {
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
}

}  // namespace valuetext::internal

#pragma once

#include <string_view>

namespace valuetext {

// The name that a program's own types are qualified with in the debug form ("Zelvor02.Gear").
// Each program defines it once; the build generates that definition from the program's name.
extern const std::string_view moduleName;

}  // namespace valuetext

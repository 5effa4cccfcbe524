#pragma once

#include <cstdint>

// Every heap allocation that the benchmark program makes through operator new, counted (the
// program replaces the global operator new and delete with counting ones).
std::int64_t allocationsSoFar();

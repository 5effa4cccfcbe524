#pragma once

#include <cstdint>

// Every heap allocation that a program makes through operator new, counted: a program that links
// CountingAllocator.cpp replaces the global operator new and delete with counting ones.
std::int64_t allocationsSoFar();

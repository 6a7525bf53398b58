#pragma once

#include <cstddef>

// Heap allocations made by this process since it started (global operator new is replaced).
std::size_t AllocationCount();

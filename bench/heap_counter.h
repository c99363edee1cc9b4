// Heap accounting for benchmarks that report memory: a program linking
// heap_counter.cpp has every C++ allocation counted, by usable block size.
#pragma once

#include <cstddef>

namespace bench {

// Starts a new peak at what the heap holds now, and returns that amount.
std::size_t restart_heap_peak();

// The most the heap has held since restart_heap_peak() returned start,
// beyond start.
std::size_t heap_peak_beyond(std::size_t start);

}  // namespace bench

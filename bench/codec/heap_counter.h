#pragma once

// Counts the heap in use by the benchmark process (the global operator new and delete are
// replaced in heap_counter.cpp), so that a benchmark can tell how much a call allocated.

#include <cstddef>

namespace codec_bench {

std::size_t HeapInUse();
// The most in use at once since the last reset, which sets it to what is in use now.
std::size_t HeapPeak();
void ResetHeapPeak();

}  // namespace codec_bench

#pragma once

// The callbacks through which the codec pulls its input and hands out its output. Plain function
// pointers with a caller context: the decoder calls them once per block, never per byte.

#include <cstddef>
#include <cstdint>

namespace codec {

// Places up to `size` bytes in `buffer` and returns how many it placed; 0 means that no more input
// will come (the codec does not call it again).
using ReadFunction = std::size_t (*)(std::uint8_t* buffer, std::size_t size, void* context);

// Takes one block of output. Returning false stops the codec, which then reports kWriteRefused.
using WriteFunction = bool (*)(const std::uint8_t* buffer, std::size_t size, void* context);

}  // namespace codec

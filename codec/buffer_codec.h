#pragma once

// Whole-buffer forms of Implode and Explode, for callers that hold the data in memory.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "codec/explode.h"
#include "codec/implode.h"

namespace codec {

std::vector<std::uint8_t> ImplodeBuffer(std::span<const std::uint8_t> input, LiteralMode mode,
                                        DictionarySize dictionary, ImplodeWorkArea& work);

// Appends the decoded bytes to `output`. More than `max_output` bytes of output stop the decoder
// with kWriteRefused (the bytes up to the block that passed the limit are kept).
ExplodeResult ExplodeBuffer(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& output,
                            ExplodeWorkArea& work,
                            std::size_t max_output = std::numeric_limits<std::size_t>::max());

}  // namespace codec

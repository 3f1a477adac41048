#pragma once

// The reference implementation of the format in Debian's StormLib, wrapped for tests and
// benchmarks: whole-buffer calls over its streaming implode and explode.

#include <cstdint>
#include <span>
#include <vector>

#include "codec/implode_format.h"

namespace stormlib {

std::vector<std::uint8_t> Implode(std::span<const std::uint8_t> input, codec::LiteralMode mode,
                                  codec::DictionarySize dictionary);

struct Exploded {
  unsigned result = 0;  // the library's code: 0 = success
  std::vector<std::uint8_t> output;
};
Exploded Explode(std::span<const std::uint8_t> stream);

// Counts the output without keeping it, for throughput measurements; returns the library's code.
unsigned ExplodeCounting(std::span<const std::uint8_t> stream, std::uint64_t& output_bytes);

}  // namespace stormlib

#pragma once

// Streaming callbacks for the codec's tests: the input fed in pieces of a fixed size, and every
// block handed out recorded, so that tests see how the codec reads and writes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace codec_samples {

struct ChunkedStreams {
  ChunkedStreams(const std::vector<std::uint8_t>& input_bytes, std::size_t chunk_bytes)
      : input(input_bytes), chunk(chunk_bytes) {}
  const std::vector<std::uint8_t>& input;
  std::size_t chunk;
  std::size_t position = 0;
  std::vector<std::uint8_t> output;
  std::vector<std::size_t> blocks;  // the size of every block taken
  std::size_t reads = 0;
  // The number of blocks taken before the writer refuses the next one (without taking it).
  std::size_t refuse_after_blocks = SIZE_MAX;
};

// The read and write callbacks, with a ChunkedStreams as their context.
std::size_t ReadChunk(std::uint8_t* buffer, std::size_t size, void* context);
bool WriteBlock(const std::uint8_t* buffer, std::size_t size, void* context);

}  // namespace codec_samples

/*
 * Feeds a codec from memory and collects what it writes, with all progress kept in the
 * ChunkedStreams passed as context.
 */
#include "tests/codec/chunked_streams.h"

#include <algorithm>
#include <cstring>

namespace codec_samples {

std::size_t ReadChunk(std::uint8_t* buffer, std::size_t size, void* context) {
  auto& s = *static_cast<ChunkedStreams*>(context);
  ++s.reads;
  // Zero once the input is used up, which tells the codec that it has ended.
  const std::size_t count = std::min({size, s.chunk, s.input.size() - s.position});
  std::memcpy(buffer, s.input.data() + s.position, count);
  s.position += count;
  return count;
}

bool WriteBlock(const std::uint8_t* buffer, std::size_t size, void* context) {
  auto& s = *static_cast<ChunkedStreams*>(context);
  // A refused block leaves both blocks and output untouched.
  if (s.blocks.size() == s.refuse_after_blocks) return false;
  s.blocks.push_back(size);
  s.output.insert(s.output.end(), buffer, buffer + size);
  return true;
}

}  // namespace codec_samples

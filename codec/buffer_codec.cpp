/*
 * Runs the callback-driven coder on memory: ReadInput serves the input span piece by piece and
 * returns 0 at its end, and WriteOutput appends to a vector. Both work on one Buffers object,
 * passed as the context pointer, which lives only for the call.
 */
#include "codec/buffer_codec.h"

#include <algorithm>
#include <cstring>

namespace codec {

namespace {

struct Buffers {
  std::span<const std::uint8_t> input;
  std::size_t position = 0;
  std::vector<std::uint8_t>& output;
  std::size_t max_output = std::numeric_limits<std::size_t>::max();
};

std::size_t ReadInput(std::uint8_t* buffer, std::size_t size, void* context) {
  auto& buffers = *static_cast<Buffers*>(context);
  const std::size_t count = std::min(size, buffers.input.size() - buffers.position);
  if (count != 0) std::memcpy(buffer, buffers.input.data() + buffers.position, count);
  buffers.position += count;
  return count;
}

bool WriteOutput(const std::uint8_t* buffer, std::size_t size, void* context) {
  auto& buffers = *static_cast<Buffers*>(context);
  // Cannot wrap, as the output never grows past max_output. A block that does not fit is refused
  // whole.
  if (size > buffers.max_output - buffers.output.size()) return false;
  buffers.output.insert(buffers.output.end(), buffer, buffer + size);
  return true;
}

}  // namespace

std::vector<std::uint8_t> ImplodeBuffer(std::span<const std::uint8_t> input, LiteralMode mode,
                                        DictionarySize dictionary, ImplodeWorkArea& work) {
  std::vector<std::uint8_t> output;
  Buffers buffers{input, 0, output};
  Implode(ReadInput, WriteOutput, work, &buffers, mode, dictionary);
  return output;
}

ExplodeResult ExplodeBuffer(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& output,
                            ExplodeWorkArea& work, std::size_t max_output) {
  // The limit counts bytes already in `output`: 100 present and 50 allowed give 150. The inner min
  // keeps the sum from overflowing with the default limit.
  Buffers buffers{stream, 0, output, output.size() + std::min(max_output, output.max_size() - output.size())};
  return Explode(ReadInput, WriteOutput, work, &buffers);
}

}  // namespace codec

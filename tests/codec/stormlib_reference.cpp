/*
 * Turns the library's callback-driven implode and explode into calls on whole buffers. Each
 * wrapper sets up a Streams on its stack and passes its address as the param pointer; the library
 * hands that back to ReadInput, which feeds it the input in pieces, and to WriteOutput, which
 * collects or merely counts what comes out. No state outlives a call.
 */
#include "tests/codec/stormlib_reference.h"

#include <algorithm>
#include <cstring>
#include <memory>

// The library exports these without declaring them in an installed header.
extern "C" {
// These must match the library's definitions by hand: C linkage carries no parameter types, so the
// linker would not notice a difference.
unsigned int implode(unsigned int (*read_buf)(char* buf, unsigned int* size, void* param),
                     void (*write_buf)(char* buf, unsigned int* size, void* param), char* work_buf,
                     void* param, unsigned int* type, unsigned int* dsize);
unsigned int explode(unsigned int (*read_buf)(char* buf, unsigned int* size, void* param),
                     void (*write_buf)(char* buf, unsigned int* size, void* param), char* work_buf,
                     void* param);
}

namespace stormlib {

namespace {

// Larger than both of the library's work structures; zeroed so that its output is reproducible.
constexpr std::size_t kWorkBytes = 64 * 1024;

// The input is borrowed and must outlive the call. A null output means the bytes are counted and
// dropped.
struct Streams {
  std::span<const std::uint8_t> input;
  std::size_t position = 0;
  std::vector<std::uint8_t>* output = nullptr;
  std::uint64_t output_bytes = 0;
};

// Hands out at most *size bytes and returns 0 once the input is used up. For 5000 bytes asked for
// in blocks of 4096 it returns 4096, 904, then 0. The minimum keeps position within the input, so
// the subtraction cannot wrap.
unsigned int ReadInput(char* buffer, unsigned int* size, void* param) {
  auto& streams = *static_cast<Streams*>(param);
  const std::size_t count = std::min<std::size_t>(*size, streams.input.size() - streams.position);
  std::memcpy(buffer, streams.input.data() + streams.position, count);
  streams.position += count;
  return static_cast<unsigned int>(count);
}

void WriteOutput(char* buffer, unsigned int* size, void* param) {
  auto& streams = *static_cast<Streams*>(param);
  streams.output_bytes += *size;
  if (streams.output != nullptr) streams.output->insert(streams.output->end(), buffer, buffer + *size);
}

std::unique_ptr<char[]> ZeroedWorkArea() {
  // make_unique value-initialises the array, which is what zeroes it.
  return std::make_unique<char[]>(kWorkBytes);
}

}  // namespace

std::vector<std::uint8_t> Implode(std::span<const std::uint8_t> input, codec::LiteralMode mode,
                                  codec::DictionarySize dictionary) {
  std::vector<std::uint8_t> output;
  Streams streams{input, 0, &output};
  // The library takes both parameters by address, so they need variables. The enumerators are
  // passed on by their numeric values, which therefore have to be the ones the library expects.
  unsigned int type = static_cast<unsigned int>(mode);
  unsigned int dsize = static_cast<unsigned int>(dictionary);
  auto work = ZeroedWorkArea();
  implode(ReadInput, WriteOutput, work.get(), &streams, &type, &dsize);
  return output;
}

Exploded Explode(std::span<const std::uint8_t> stream) {
  Exploded result;
  Streams streams{stream, 0, &result.output};
  auto work = ZeroedWorkArea();
  // The output is filled through the pointer during this call, so what was decoded before a
  // failure stays beside the non-zero code.
  result.result = explode(ReadInput, WriteOutput, work.get(), &streams);
  return result;
}

unsigned ExplodeCounting(std::span<const std::uint8_t> stream, std::uint64_t& output_bytes) {
  Streams streams{stream, 0, nullptr};
  auto work = ZeroedWorkArea();
  const unsigned result = explode(ReadInput, WriteOutput, work.get(), &streams);
  // Set whatever the code is, so after a failure it holds the bytes written until then.
  output_bytes = streams.output_bytes;
  return result;
}

}  // namespace stormlib

// The decoder on arbitrary bytes: whatever it returns, it stays in bounds, does not depend on how
// the input is cut into reads, and reports exactly where a good stream ends.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "codec/buffer_codec.h"
#include "codec/explode.h"

namespace {

// Larger outputs prove nothing more and only slow the search down.
constexpr std::size_t kMaxOutput = 1 << 20;

struct SmallReads {
  SmallReads(std::span<const std::uint8_t> bytes, std::size_t chunk_bytes)
      : input(bytes), chunk(chunk_bytes) {}
  std::span<const std::uint8_t> input;
  std::size_t chunk;
  std::size_t position = 0;
  std::vector<std::uint8_t> output;
};

std::size_t ReadSmall(std::uint8_t* buffer, std::size_t size, void* context) {
  auto& s = *static_cast<SmallReads*>(context);
  const std::size_t count = std::min({size, s.chunk, s.input.size() - s.position});
  if (count != 0) std::memcpy(buffer, s.input.data() + s.position, count);
  s.position += count;
  return count;
}

bool WriteLimited(const std::uint8_t* buffer, std::size_t size, void* context) {
  auto& s = *static_cast<SmallReads*>(context);
  if (size > kMaxOutput - s.output.size()) return false;
  s.output.insert(s.output.end(), buffer, buffer + size);
  return true;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> stream(data, size);
  auto work = std::make_unique<codec::ExplodeWorkArea>();

  std::vector<std::uint8_t> whole;
  const codec::ExplodeResult result = codec::ExplodeBuffer(stream, whole, *work, kMaxOutput);
  const std::uint64_t stream_bytes = work->stream_bytes();
  Check(stream_bytes <= size);
  Check(work->output_bytes() >= whole.size());

  SmallReads pieces{stream, 1 + size % 7};
  Check(codec::Explode(ReadSmall, WriteLimited, *work, &pieces) == result);
  Check(pieces.output == whole);
  Check(work->stream_bytes() == stream_bytes);

  if (result == codec::ExplodeResult::kOk) {
    // The stream ends where the decoder says: nothing after that byte matters.
    std::vector<std::uint8_t> again;
    Check(codec::ExplodeBuffer(stream.first(stream_bytes), again, *work, kMaxOutput) ==
          codec::ExplodeResult::kOk);
    Check(again == whole);
  }
  return 0;
}

// decode(encode(x)) == x for any input, literal mode and dictionary; the first byte picks them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "codec/buffer_codec.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto mode = (data[0] & 1) != 0 ? codec::LiteralMode::kAscii : codec::LiteralMode::kBinary;
  static constexpr codec::DictionarySize kDictionaries[] = {
      codec::DictionarySize::k1024, codec::DictionarySize::k2048, codec::DictionarySize::k4096};
  const codec::DictionarySize dictionary = kDictionaries[(data[0] >> 1) % 3];
  const std::span<const std::uint8_t> input(data + 1, size - 1);

  auto encoder = std::make_unique<codec::ImplodeWorkArea>();
  const std::vector<std::uint8_t> stream = codec::ImplodeBuffer(input, mode, dictionary, *encoder);
  // Never worse than literals: 13 bits at most per byte, plus header and end code.
  Check(stream.size() <= 4 + (input.size() * 14 + 7) / 8);

  auto decoder = std::make_unique<codec::ExplodeWorkArea>();
  std::vector<std::uint8_t> output;
  Check(codec::ExplodeBuffer(stream, output, *decoder) == codec::ExplodeResult::kOk);
  Check(decoder->stream_bytes() == stream.size());
  Check(output.size() == input.size() && std::equal(output.begin(), output.end(), input.begin()));
  return 0;
}

// Whatever a terminal sends, in whatever pieces, the decoder ends holding nothing once the Esc
// timeout has passed.
#include <cstdint>
#include <string_view>

#include "platform/frontend/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::frontend::KeyDecoder;
  KeyDecoder decoder;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte chooses the size of the reads.
  const std::size_t piece = size > 0 ? data[0] % 16 + 1 : 1;
  std::uint64_t now = 0;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Feed(bytes.substr(at, piece), now);
    decoder.TakeKeys(now);
    now += 10;
  }
  decoder.TakeKeys(now + KeyDecoder::kEscTimeoutMs);
  if (decoder.MsUntilTimeout(now + KeyDecoder::kEscTimeoutMs)) __builtin_trap();
  return 0;
}

#pragma once

// The implode-format encoder, streaming through callbacks.
//
//   auto work = std::make_unique<codec::ImplodeWorkArea>();   // about 310 KB; reusable
//   codec::Implode(read, write, *work, context, codec::LiteralMode::kBinary, codec::DictionarySize::k4096);
//
// Implode pulls the whole input through `read` (until it returns 0), writes the two header bytes,
// the tokens, the end code and the padding of the last byte through `write`, in blocks of about
// 4 KB. Memory is the work area only, whatever the input size.
//
// It looks for matches through hash chains over the dictionary and chooses the tokens of each
// stretch of up to 4 KB by their exact cost in bits (the format's codes are fixed), so its output
// is never longer than a literal-only stream. The same input and parameters give
// the same output, however `read` cuts the input into pieces.

#include <cstddef>
#include <cstdint>

#include "codec/implode_format.h"
#include "codec/match_finder.h"
#include "codec/stream_io.h"

namespace codec {

enum class ImplodeResult : std::uint8_t {
  kOk = 0,
  kWriteRefused = 1,  // the write function returned false; the output is incomplete
};

class ImplodeWorkArea {
 public:
  // Of the last Implode call.
  std::uint64_t input_bytes() const { return input_bytes_; }
  std::uint64_t stream_bytes() const { return stream_bytes_; }

  // The window holds the dictionary behind the position being coded, the stretch being parsed
  // and a longest copy ahead of it; it slides forward by about kSlideBytes at a time.
  static constexpr std::size_t kHistoryBytes = format::kMaxDictionaryBytes;
  static constexpr std::size_t kStretchBytes = 4096;
  static constexpr std::size_t kSlideBytes = 64 * 1024;
  static constexpr std::size_t kWindowBytes = kHistoryBytes + kSlideBytes + kStretchBytes + format::kMaxCopy;
  static constexpr std::size_t kOutputBytes = 4096;

  // The encoder's buffers and tables (see implode.cpp).
  struct Storage {
    // Word-wide match comparisons may look up to 8 bytes past the data.
    std::uint8_t window[kWindowBytes + 8];
    MatchFinder::Tables matches;
    // The cheapest way found to each position of a stretch: cost in bits << 32 | length of the
    // token that ends there (1 = literal) << 16 | its distance.
    std::uint64_t arrivals[kStretchBytes + format::kMaxCopy + 1];
    std::uint32_t path[kStretchBytes];
    std::uint8_t output[kOutputBytes + 8];
  };

 private:
  friend ImplodeResult Implode(ReadFunction, WriteFunction, ImplodeWorkArea&, void*, LiteralMode,
                               DictionarySize);

  Storage storage_{};
  std::uint64_t input_bytes_ = 0;
  std::uint64_t stream_bytes_ = 0;
};

ImplodeResult Implode(ReadFunction read, WriteFunction write, ImplodeWorkArea& work, void* context,
                      LiteralMode mode, DictionarySize dictionary);

}  // namespace codec

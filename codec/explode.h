#pragma once

// The implode-format decoder ("explode"), streaming through callbacks.
//
//   codec::ExplodeWorkArea work;              // 12.5 KB or less; reusable, one call at a time
//   codec::ExplodeResult r = codec::Explode(read, write, work, context);
//
// Explode reads the two header bytes and the bit stream through `read`, hands every decoded byte
// to `write` in blocks of 4 to 5 KB (the last block may be shorter; empty output means no call),
// and stops at the end code. All its state lives in the work area and on the stack: it allocates
// nothing and keeps nothing between calls, so one work area serves any number of streams.
//
// Damaged data never leads outside the work area and always ends in bounded time: every call of
// `read` either consumes input or ends the stream, and no token decodes from nothing. On failure,
// every byte decoded before the damaged token has been handed to `write`, nothing after it.
// A stream whose end code never comes (input that does not end) can be stopped by `write`
// returning false, e.g. once more output arrived than the caller expects.
//
// Input after the end code is read ahead (at most one read block) but not decoded;
// stream_bytes() tells where the stream ended.

#include <cstddef>
#include <cstdint>

#include "codec/implode_format.h"
#include "codec/stream_io.h"

namespace codec {

// 0 on success, a positive code on failure.
enum class ExplodeResult : std::uint8_t {
  kOk = 0,
  kInvalidDictionary = 1,  // second header byte not 4, 5 or 6
  kInvalidMode = 2,        // first header byte not 0 (binary) or 1 (ASCII)
  kBadDistance = 3,        // a copy reaches before the first byte of the output
  kTruncated = 4,          // the input ended before the end code (or inside the header)
  kWriteRefused = 5,       // the write function returned false
};

// The size of the work area that the reference library asks its callers for.
inline constexpr std::size_t kExplodeWorkAreaLimit = 12574;

class ExplodeWorkArea {
 public:
  // Of the last Explode call: bytes of the stream up to and including the byte that holds the
  // end code's last bit (on failure: as far as decoding got), and bytes handed to `write`.
  std::uint64_t stream_bytes() const { return stream_bytes_; }
  std::uint64_t output_bytes() const { return output_bytes_; }

  // The window keeps the last 4 KB of output behind the block being decoded; the decoding that
  // passes the block's end may run a copy (518 bytes) and the two literals before it past the
  // block's last byte, and its 16-byte copy steps up to 15 bytes further.
  static constexpr std::size_t kHistoryBytes = format::kMaxDictionaryBytes;
  static constexpr std::size_t kBlockBytes = 4096;
  static constexpr std::size_t kWindowBytes = kHistoryBytes + kBlockBytes + format::kMaxCopy + 16;
  static constexpr std::size_t kInputBytes = 2048;

 private:
  friend ExplodeResult Explode(ReadFunction, WriteFunction, ExplodeWorkArea&, void*);

  std::uint8_t window_[kWindowBytes];
  std::uint8_t input_[kInputBytes];
  std::uint64_t stream_bytes_ = 0;
  std::uint64_t output_bytes_ = 0;
};

static_assert(sizeof(ExplodeWorkArea) <= kExplodeWorkAreaLimit);

ExplodeResult Explode(ReadFunction read, WriteFunction write, ExplodeWorkArea& work, void* context);

}  // namespace codec

#pragma once

// Decoded output gathered into large writes: the decoder hands over a few kilobytes at a time, and
// a write call for each would cost more than the decoding.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "tools/common/status.h"

namespace shr {

// Every write but the last of a member is at least this large.
inline constexpr std::size_t kOutputBlockBytes = 64 * 1024;

class OutputBlocks {
 public:
  using Write = std::function<tools::Status(std::span<const std::uint8_t> bytes)>;
  explicit OutputBlocks(Write write);

  // Keeps the bytes, writing once a block is full. False once a write has failed (status() says
  // why): nothing more is written then.
  bool Append(std::span<const std::uint8_t> bytes);
  // Writes what is kept; the status of the first failed write, if any.
  tools::Status Flush();
  const tools::Status& status() const { return status_; }

 private:
  Write write_;
  std::vector<std::uint8_t> block_;
  tools::Status status_;
};

}  // namespace shr

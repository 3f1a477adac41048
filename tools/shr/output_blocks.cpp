/*
 * Append gathers bytes in one buffer and hands it to the write callback at 64 KiB or more; the
 * caller ends with Flush to send the shorter rest.
 */
#include "tools/shr/output_blocks.h"

#include <utility>

namespace shr {

OutputBlocks::OutputBlocks(Write write) : write_(std::move(write)) {
  block_.reserve(kOutputBlockBytes);
}

bool OutputBlocks::Append(std::span<const std::uint8_t> bytes) {
  if (!status_.ok()) return false;
  block_.insert(block_.end(), bytes.begin(), bytes.end());
  if (block_.size() >= kOutputBlockBytes) Flush();
  return status_.ok();
}

tools::Status OutputBlocks::Flush() {
  if (status_.ok() && !block_.empty()) status_ = write_(block_);
  block_.clear();
  return status_;
}

}  // namespace shr

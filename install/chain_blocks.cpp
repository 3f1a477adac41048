/*
 * Serves header reads from one cached block of the file. ReadHeader decides from the distance to
 * the previous header whether to refill the block, then copies from it or falls back to a direct
 * read, so a failed refill costs only speed.
 */
#include "install/chain_blocks.h"

#include <algorithm>

#include "platform/dos/dos.h"

namespace install {

namespace {

constexpr std::uint32_t kChainBlockBytes = 65535;  // one DOS read at most

}  // namespace

bool ReadAt(platform::dos::Dos& dos, platform::dos::Handle handle, std::uint32_t offset,
            std::span<std::uint8_t> out) {
  if (!dos.Seek(handle, static_cast<std::int32_t>(offset), platform::dos::SeekOrigin::kStart)) return false;
  const auto read = dos.Read(handle, out);
  return read && read.value == out.size();
}

bool ChainBlocks::ReadHeader(std::uint32_t offset, std::span<std::uint8_t> header) {
  // The limit is 32767 bytes: a step of 32767 forward is close, while 32768 or any step back is
  // not. The first header counts as close.
  const bool close = !previous_ || (offset > *previous_ && offset - *previous_ <= kChainBlockBytes / 2);
  previous_ = offset;
  if (!Holds(offset, header.size()) && close) Fill(offset);
  return CopyHeld(offset, header) || ReadAt(dos_, handle_, offset, header);
}

bool ChainBlocks::CopyHeld(std::uint32_t offset, std::span<std::uint8_t> out) const {
  if (!Holds(offset, out.size())) return false;
  std::copy_n(block_.begin() + (offset - block_start_), out.size(), out.begin());
  return true;
}

bool ChainBlocks::Holds(std::uint32_t offset, std::size_t count) const {
  // Subtracting instead of adding offset and count keeps large values from wrapping.
  return offset >= block_start_ && offset - block_start_ <= block_.size() &&
         block_.size() - (offset - block_start_) >= count;
}

// A block that cannot be read is left empty: its headers are then read one by one.
void ChainBlocks::Fill(std::uint32_t offset) {
  block_.resize(std::min(kChainBlockBytes, file_size_ - offset));
  block_start_ = offset;
  if (!dos_.Seek(handle_, static_cast<std::int32_t>(offset), platform::dos::SeekOrigin::kStart)) {
    block_.clear();
    return;
  }
  const auto read = dos_.Read(handle_, block_);
  // A short read shrinks the block, so Holds counts only bytes that arrived.
  block_.resize(read ? std::min<std::size_t>(read.value, block_.size()) : 0);
}

}  // namespace install

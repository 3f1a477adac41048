#pragma once

// Reads of the program file at given offsets: whole spans, and the headers of the payload's entry
// chain through blocks.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/dos/types.h"

namespace platform::dos {
class Dos;
}

namespace install {

// Fills out from offset of the file; false unless every byte came.
bool ReadAt(platform::dos::Dos& dos, platform::dos::Handle handle, std::uint32_t offset,
            std::span<std::uint8_t> out);

// The program file's bytes around the entry chain, read in blocks: a chain of thousands of small
// entries costs a few DOS reads per hundred headers instead of one per header. A block is read
// only where the headers have been close together, so a chain of large entries does not read the
// entries' data; a header the block does not hold is read on its own, as it always was, so the
// walk's verdicts do not depend on the blocks.
class ChainBlocks {
 public:
  ChainBlocks(platform::dos::Dos& dos, platform::dos::Handle handle, std::uint32_t file_size)
      : dos_(dos), handle_(handle), file_size_(file_size) {}

  bool ReadHeader(std::uint32_t offset, std::span<std::uint8_t> header);
  // Fills out from the block when it holds all of it (an entry's data beside its header): false
  // when it does not, and nothing is read.
  bool CopyHeld(std::uint32_t offset, std::span<std::uint8_t> out) const;

 private:
  bool Holds(std::uint32_t offset, std::size_t count) const;
  void Fill(std::uint32_t offset);

  platform::dos::Dos& dos_;
  platform::dos::Handle handle_;
  std::uint32_t file_size_;
  std::vector<std::uint8_t> block_;
  std::uint32_t block_start_ = 0;
  std::optional<std::uint32_t> previous_;
};

}  // namespace install

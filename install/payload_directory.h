#pragma once

// The payload entries that a lookup can reach, taken from the entry chain as lookups walk it. A
// distribution of tens of thousands of entries is looked up once for each of its files, so it keeps
// what a lookup needs in a few bytes an entry: the names upper-cased side by side in blocks, the
// fixed fields beside them in chain order, and a hash table of their positions.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "formats/payload.h"

namespace install {

class PayloadDirectory {
 public:
  struct Entry {
    std::uint32_t data_offset = 0;  // of the entry's data in the program file
    std::uint32_t size = 0;
    std::uint16_t attributes = 0;
    std::uint16_t time = 0;  // DOS packed
    std::uint16_t date = 0;
  };

  // Takes the next entry of the chain, in chain order; false when it is left out: a name with a
  // directory part (no lookup key can reach it) or one already taken, in any case (the first in the
  // chain is the one found).
  bool Add(const formats::PayloadEntry& entry);

  // The entry named key, case ignored; none when there is none. Valid until the next Add.
  const Entry* Find(std::string_view key) const;

 private:
  struct Record {
    Entry entry;
    std::uint32_t name_at = 0;     // block number * kNameBlockBytes + offset in the block
    std::uint8_t name_length = 0;  // names are shorter than 256 characters
  };
  // Names never cross a block, so a new block takes the next names without moving the others.
  static constexpr std::size_t kNameBlockBytes = 4096;

  std::string_view NameOf(const Record& record) const {
    return {name_blocks_[record.name_at / kNameBlockBytes].get() + record.name_at % kNameBlockBytes,
            record.name_length};
  }
  // The slot of key's record, or the empty slot where it would go.
  std::size_t SlotOf(std::string_view key) const;
  void Rehash(std::size_t slot_count);

  std::vector<std::unique_ptr<char[]>> name_blocks_;
  std::size_t last_block_used_ = kNameBlockBytes;  // bytes taken in the last block; full: none yet
  std::vector<Record> records_;
  // Open addressing over a power of two at least twice the records: a record's position + 1, 0 for
  // an empty slot.
  std::vector<std::uint32_t> slots_;
};

}  // namespace install

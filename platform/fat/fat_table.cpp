/*
 * Packs and unpacks FAT entries in a byte array laid out as on disk, and widens one dirty byte
 * range with each Set so that the owner can write back just that part and then call MarkClean.
 */
#include "platform/fat/fat_table.h"

#include <algorithm>

namespace platform::fat {

FatTable::FatTable(std::vector<std::uint8_t> bytes, int bits, std::uint32_t cluster_count)
    : bytes_(std::move(bytes)), bits_(bits), cluster_count_(cluster_count) {
  // Every entry up to the last cluster is addressable, whatever size the caller gave.
  const std::size_t needed = (std::size_t{cluster_count} + 2) * static_cast<std::size_t>(bits) / 8 + 2;
  if (bytes_.size() < needed) bytes_.resize(needed, 0);
}

std::uint16_t FatTable::Get(std::uint32_t cluster) const {
  if (bits_ == 16) {
    const std::size_t at = std::size_t{cluster} * 2;
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  // Two FAT12 entries share three bytes: cluster 4 is the low 12 bits of bytes 6 and 7, cluster 5
  // the high 12 bits of bytes 7 and 8.
  const std::size_t at = std::size_t{cluster} * 3 / 2;
  const unsigned pair = bytes_[at] | bytes_[at + 1] << 8;
  return static_cast<std::uint16_t>((cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF);
}

void FatTable::Set(std::uint32_t cluster, std::uint16_t value) {
  std::size_t at = 0;
  if (bits_ == 16) {
    at = std::size_t{cluster} * 2;
    bytes_[at] = static_cast<std::uint8_t>(value);
    bytes_[at + 1] = static_cast<std::uint8_t>(value >> 8);
  } else {
    at = std::size_t{cluster} * 3 / 2;
    value &= 0xFFF;
    if ((cluster & 1) != 0) {
      // The low half of this byte belongs to the even cluster before and has to survive.
      bytes_[at] = static_cast<std::uint8_t>((bytes_[at] & 0x0F) | (value << 4 & 0xF0));
      bytes_[at + 1] = static_cast<std::uint8_t>(value >> 4);
    } else {
      bytes_[at] = static_cast<std::uint8_t>(value);
      bytes_[at + 1] = static_cast<std::uint8_t>((bytes_[at + 1] & 0xF0) | (value >> 8));
    }
  }
  // An empty range cannot be merged by min and max: its zero start would drag the range back to
  // the beginning of the table.
  if (dirty_begin_ == dirty_end_) {
    dirty_begin_ = at;
    dirty_end_ = at + 2;
  } else {
    dirty_begin_ = std::min(dirty_begin_, at);
    dirty_end_ = std::max(dirty_end_, at + 2);
  }
}

void FatTable::MarkClean() {
  dirty_begin_ = dirty_end_ = 0;
}

}  // namespace platform::fat

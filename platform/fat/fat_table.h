#pragma once

// One copy of the file allocation table, FAT12 or FAT16, held in memory: entries read and written
// by cluster number, and the range of bytes changed since the last time it was written out.

#include <cstdint>
#include <span>
#include <vector>

namespace platform::fat {

class FatTable {
 public:
  FatTable(std::vector<std::uint8_t> bytes, int bits, std::uint32_t cluster_count);

  int bits() const { return bits_; }
  std::uint32_t max_cluster() const { return cluster_count_ + 1; }
  std::uint16_t end_mark() const { return bits_ == 12 ? 0xFFF : 0xFFFF; }
  // An entry that ends a chain (FF8h-FFFh, FFF8h-FFFFh).
  bool IsEnd(std::uint16_t value) const { return value >= (bits_ == 12 ? 0xFF8 : 0xFFF8); }
  bool IsData(std::uint16_t value) const { return value >= 2 && value <= max_cluster(); }

  std::uint16_t Get(std::uint32_t cluster) const;
  void Set(std::uint32_t cluster, std::uint16_t value);

  std::span<const std::uint8_t> bytes() const { return bytes_; }
  // The changed bytes since MarkClean, as [begin, end); begin == end when none.
  std::size_t dirty_begin() const { return dirty_begin_; }
  std::size_t dirty_end() const { return dirty_end_; }
  void MarkClean();

 private:
  std::vector<std::uint8_t> bytes_;
  int bits_;
  std::uint32_t cluster_count_;
  std::size_t dirty_begin_ = 0;
  std::size_t dirty_end_ = 0;
};

}  // namespace platform::fat

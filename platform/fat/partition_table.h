#pragma once

// The partition table of a hard disk's master boot record: where its FAT partitions lie.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/fat/boot_sector.h"

namespace platform::fat {

struct Partition {
  std::uint8_t type = 0;
  std::uint32_t first_sector = 0;
  std::uint32_t sectors = 0;
};

// FAT12 (01h), FAT16 below 32 MB (04h), FAT16 (06h) and FAT16 addressed by LBA (0Eh).
bool IsFatPartition(std::uint8_t type);

// Partition `number` (1-4) of the table, or with number 0 the first FAT partition; none when the
// sector holds no table (no 55AAh signature) or no such partition is in it.
std::optional<Partition> FindPartition(std::span<const std::uint8_t, kSectorSize> sector, unsigned number);

}  // namespace platform::fat

/*
 * Looks through the four slots of a master boot record in order and returns the wanted partition's
 * type and extent in sectors.
 */
#include "platform/fat/partition_table.h"

#include "platform/fat/le_bytes.h"

namespace platform::fat {

namespace {

constexpr std::size_t kTable = 0x1BE;
constexpr std::size_t kSlotSize = 16;
constexpr unsigned kSlots = 4;

}  // namespace

bool IsFatPartition(std::uint8_t type) {
  return type == 0x01 || type == 0x04 || type == 0x06 || type == 0x0E;
}

std::optional<Partition> FindPartition(std::span<const std::uint8_t, kSectorSize> sector, unsigned number) {
  if (sector[0x1FE] != 0x55 || sector[0x1FF] != 0xAA || number > kSlots) return std::nullopt;
  for (unsigned slot = 0; slot < kSlots; ++slot) {
    const std::size_t at = kTable + slot * kSlotSize;
    const std::uint8_t boot_flag = sector[at];
    if (boot_flag != 0x00 && boot_flag != 0x80) return std::nullopt;  // not a partition table
    Partition partition{sector[at + 4], Get32(sector, at + 8), Get32(sector, at + 12)};
    // Slots before the wanted one still have their boot flag checked, so a bad flag there refuses
    // the whole sector.
    if (number != 0 && slot + 1 != number) continue;
    if (number == 0 && !IsFatPartition(partition.type)) continue;
    // A slot asked for by number may be unused, and a FAT slot may have no length.
    if (partition.type == 0 || partition.sectors == 0) return std::nullopt;
    return partition;
  }
  return std::nullopt;
}

}  // namespace platform::fat

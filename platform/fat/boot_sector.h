#pragma once

// The boot sector of a FAT12 or FAT16 volume: its BIOS parameter block, read and written field by
// field, and the layout of the volume that follows from it. Old single- and double-sided 5.25"
// disks carry no parameter block; they are known by the media byte that starts their FAT.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::fat {

inline constexpr std::size_t kSectorSize = 512;
inline constexpr std::size_t kEntrySize = 32;

struct Bpb {
  std::uint16_t bytes_per_sector = 512;
  std::uint8_t sectors_per_cluster = 1;
  std::uint16_t reserved_sectors = 1;
  std::uint8_t fat_count = 2;
  std::uint16_t root_entries = 224;
  std::uint32_t total_sectors = 2880;
  std::uint8_t media = 0xF0;
  std::uint16_t sectors_per_fat = 9;
  std::uint16_t sectors_per_track = 18;
  std::uint16_t heads = 2;
  std::uint32_t hidden_sectors = 0;
  // The extended boot record (signature 29h): written always, read when present.
  std::uint8_t drive_number = 0;
  std::uint32_t serial = 0;
  std::string label;  // trailing spaces cut; "" when absent or "NO NAME"
};

// Where the parts of a volume lie, in sectors from its start.
struct Layout {
  std::uint32_t fat_start = 0;
  std::uint32_t root_start = 0;
  std::uint32_t root_sectors = 0;
  std::uint32_t data_start = 0;
  std::uint32_t cluster_count = 0;  // data clusters, numbered from 2
  std::uint32_t cluster_bytes = 0;
  int fat_bits = 12;
};

// The layout of a consistent parameter block: none for FAT32 or values no FAT12/16 volume has.
std::optional<Layout> LayoutOf(const Bpb& bpb);

// The parameter block of a boot sector; none when it holds no valid one.
std::optional<Bpb> ParseBootSector(std::span<const std::uint8_t, kSectorSize> sector);
// A disk without a parameter block, by the media byte of its FAT (FEh 160K, FCh 180K, FFh 320K,
// FDh 360K).
std::optional<Bpb> BpbOfMedia(std::uint8_t media);
// The standard floppy formats: 160, 180, 320, 360, 720, 1200, 1440 and 2880 KB.
std::optional<Bpb> StandardFloppy(std::uint32_t kilobytes);

// A boot sector that is not bootable (it says so through interrupt 18h) with this parameter block.
std::array<std::uint8_t, kSectorSize> EncodeBootSector(const Bpb& bpb);

}  // namespace platform::fat

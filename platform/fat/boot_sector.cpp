/*
 * Turns a boot sector into a parameter block and back, and works out from the block where the
 * FATs, the root directory and the data clusters lie. LayoutOf is the common judge:
 * ParseBootSector accepts a sector only if its block gives a layout, and EncodeBootSector asks it
 * which FAT type to name. The floppy table supplies complete blocks for known formats, looked up
 * by media byte or by size. No state is kept and no storage is touched.
 */
#include "platform/fat/boot_sector.h"

#include <algorithm>
#include <bit>

#include "platform/fat/le_bytes.h"

namespace platform::fat {

namespace {

// The cluster count alone decides the entry width: up to 4084 clusters is FAT12, 4085 to 65524 is
// FAT16, and more is refused.
constexpr std::uint32_t kMaxFat12Clusters = 4084;
constexpr std::uint32_t kMaxFat16Clusters = 65524;
constexpr std::uint8_t kExtendedSignature = 0x29;
constexpr std::size_t kLabelLength = 11;

struct Floppy {
  std::uint32_t kilobytes;
  std::uint8_t media;
  std::uint16_t sectors_per_track;
  std::uint16_t heads;
  std::uint8_t sectors_per_cluster;
  std::uint16_t root_entries;
  std::uint16_t sectors_per_fat;
};

// F9h and F0h each stand for two sizes here, so a media byte identifies one format only among the
// rows up to 360 KB.
constexpr Floppy kFloppies[] = {
    {160, 0xFE, 8, 1, 1, 64, 1},    {180, 0xFC, 9, 1, 1, 64, 2},    {320, 0xFF, 8, 2, 2, 112, 1},
    {360, 0xFD, 9, 2, 2, 112, 2},   {720, 0xF9, 9, 2, 2, 112, 3},   {1200, 0xF9, 15, 2, 1, 224, 7},
    {1440, 0xF0, 18, 2, 1, 224, 9}, {2880, 0xF0, 36, 2, 2, 240, 9},
};

Bpb BpbOf(const Floppy& floppy) {
  // Fields not set below keep the defaults of Bpb: 512-byte sectors, one reserved sector and two
  // FATs.
  Bpb bpb;
  bpb.sectors_per_cluster = floppy.sectors_per_cluster;
  bpb.root_entries = floppy.root_entries;
  bpb.total_sectors = floppy.kilobytes * 2;
  bpb.media = floppy.media;
  bpb.sectors_per_fat = floppy.sectors_per_fat;
  bpb.sectors_per_track = floppy.sectors_per_track;
  bpb.heads = floppy.heads;
  return bpb;
}

std::string TrimmedLabel(std::span<const std::uint8_t> bytes) {
  std::string label(bytes.begin(), bytes.end());
  while (!label.empty() && (label.back() == ' ' || label.back() == '\0')) label.pop_back();
  return label == "NO NAME" ? std::string() : label;
}

}  // namespace

// For 1440 KB the FATs start at sector 1 and the root at 1 + 2 * 9 = 19; the root takes 224 * 32 /
// 512 = 14 sectors, so data starts at 33, and 2880 - 33 = 2847 clusters make it FAT12.
std::optional<Layout> LayoutOf(const Bpb& bpb) {
  const std::uint32_t bps = bpb.bytes_per_sector;
  if (bps < 512 || bps > 4096 || !std::has_single_bit(bps)) return std::nullopt;
  if (bpb.sectors_per_cluster == 0 || !std::has_single_bit(bpb.sectors_per_cluster)) return std::nullopt;
  if (bpb.reserved_sectors == 0 || bpb.fat_count == 0 || bpb.fat_count > 4) return std::nullopt;
  // FAT32 leaves both of these fields zero, so its volumes are refused here.
  if (bpb.sectors_per_fat == 0 || bpb.root_entries == 0) return std::nullopt;
  Layout layout;
  layout.fat_start = bpb.reserved_sectors;
  layout.root_start = layout.fat_start + std::uint32_t{bpb.fat_count} * bpb.sectors_per_fat;
  layout.root_sectors = (std::uint32_t{bpb.root_entries} * kEntrySize + bps - 1) / bps;
  layout.data_start = layout.root_start + layout.root_sectors;
  // Has to come before the subtraction, which is unsigned and would wrap on a volume too small for
  // its own tables.
  if (bpb.total_sectors <= layout.data_start) return std::nullopt;
  layout.cluster_count = (bpb.total_sectors - layout.data_start) / bpb.sectors_per_cluster;
  if (layout.cluster_count == 0 || layout.cluster_count > kMaxFat16Clusters) return std::nullopt;
  layout.fat_bits = layout.cluster_count <= kMaxFat12Clusters ? 12 : 16;
  layout.cluster_bytes = bps * bpb.sectors_per_cluster;
  // The FAT must hold an entry for every cluster; a larger one only wastes room.
  const std::uint64_t fat_bytes = std::uint64_t{bpb.sectors_per_fat} * bps;
  // Two entries precede cluster 2, and the added byte covers a FAT12 table ending in half a byte:
  // 2849 entries take 4273.5 bytes, so 4274 are asked for.
  const std::uint64_t needed = (std::uint64_t{layout.cluster_count} + 2) * layout.fat_bits / 8 + 1;
  if (fat_bytes < needed) return std::nullopt;
  return layout;
}

std::optional<Bpb> ParseBootSector(std::span<const std::uint8_t, kSectorSize> sector) {
  Bpb bpb;
  bpb.bytes_per_sector = Get16(sector, 0x0B);
  bpb.sectors_per_cluster = sector[0x0D];
  bpb.reserved_sectors = Get16(sector, 0x0E);
  bpb.fat_count = sector[0x10];
  bpb.root_entries = Get16(sector, 0x11);
  bpb.total_sectors = Get16(sector, 0x13);
  bpb.media = sector[0x15];
  bpb.sectors_per_fat = Get16(sector, 0x16);
  bpb.sectors_per_track = Get16(sector, 0x18);
  bpb.heads = Get16(sector, 0x1A);
  bpb.hidden_sectors = Get32(sector, 0x1C);
  // The 16-bit count is zero when the number of sectors does not fit it; the 32-bit field then
  // holds it.
  if (bpb.total_sectors == 0) bpb.total_sectors = Get32(sector, 0x20);
  // A media byte from 01h to EFh rules the sector out; 00h is let through and left to the layout
  // check.
  if (bpb.media < 0xF0 && bpb.media != 0x00) return std::nullopt;
  if (sector[0x26] == kExtendedSignature) {
    bpb.drive_number = sector[0x24];
    bpb.serial = Get32(sector, 0x27);
    bpb.label = TrimmedLabel(sector.subspan(0x2B, kLabelLength));
  }
  if (!LayoutOf(bpb)) return std::nullopt;
  return bpb;
}

std::optional<Bpb> BpbOfMedia(std::uint8_t media) {
  for (const Floppy& floppy : kFloppies) {
    if (floppy.kilobytes <= 360 && floppy.media == media) return BpbOf(floppy);
  }
  return std::nullopt;
}

std::optional<Bpb> StandardFloppy(std::uint32_t kilobytes) {
  for (const Floppy& floppy : kFloppies) {
    if (floppy.kilobytes == kilobytes) return BpbOf(floppy);
  }
  return std::nullopt;
}

std::array<std::uint8_t, kSectorSize> EncodeBootSector(const Bpb& bpb) {
  std::array<std::uint8_t, kSectorSize> sector{};
  const std::span<std::uint8_t> out(sector);
  sector[0] = 0xEB;  // jmp short to the code after the extended boot record
  // The jump counts from offset 2, so 3Ch leads to 3Eh, where the int 18h is stored below.
  sector[1] = 0x3C;
  sector[2] = 0x90;
  const std::string_view oem = "DOSIMAGE";
  std::copy(oem.begin(), oem.end(), sector.begin() + 3);
  Put16(out, 0x0B, bpb.bytes_per_sector);
  sector[0x0D] = bpb.sectors_per_cluster;
  Put16(out, 0x0E, bpb.reserved_sectors);
  sector[0x10] = bpb.fat_count;
  Put16(out, 0x11, bpb.root_entries);
  // Only one of the two counts is filled; the other stays zero from the cleared array, which is
  // what ParseBootSector tests.
  if (bpb.total_sectors <= 0xFFFF) {
    Put16(out, 0x13, static_cast<std::uint16_t>(bpb.total_sectors));
  } else {
    Put32(out, 0x20, bpb.total_sectors);
  }
  sector[0x15] = bpb.media;
  Put16(out, 0x16, bpb.sectors_per_fat);
  Put16(out, 0x18, bpb.sectors_per_track);
  Put16(out, 0x1A, bpb.heads);
  Put32(out, 0x1C, bpb.hidden_sectors);
  sector[0x24] = bpb.drive_number;
  sector[0x26] = kExtendedSignature;
  Put32(out, 0x27, bpb.serial);
  std::string label = bpb.label.empty() ? "NO NAME" : bpb.label.substr(0, kLabelLength);
  label.resize(kLabelLength, ' ');
  std::copy(label.begin(), label.end(), sector.begin() + 0x2B);
  const std::string_view type = LayoutOf(bpb) && LayoutOf(bpb)->fat_bits == 16 ? "FAT16   " : "FAT12   ";
  std::copy(type.begin(), type.end(), sector.begin() + 0x36);
  sector[0x3E] = 0xCD;  // int 18h: no bootable disk
  sector[0x3F] = 0x18;
  sector[0x1FE] = 0x55;
  sector[0x1FF] = 0xAA;
  return sector;
}

}  // namespace platform::fat

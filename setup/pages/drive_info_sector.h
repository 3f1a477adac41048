#pragma once

// The fixed-disk parameter table (16 bytes, the AT layout) and the information sector the machine's
// BIOS keeps at cylinder 0, head 0, sector 2 of each hard disk: a signature with the drive type,
// the type, the drive's parameter table, a defect-map header the module never interprets, FFh at
// 1FEh and a check byte that makes the 512 bytes add up to 0.

#include <array>
#include <cstdint>
#include <span>

namespace setup::pages {

inline constexpr std::size_t kSectorSize = 512;
using SectorImage = std::array<std::uint8_t, kSectorSize>;

struct DiskParameterTable {
  std::uint16_t cylinders = 0;
  std::uint8_t heads = 0;
  std::uint16_t reduced_write_cylinder = 0;
  std::uint16_t precompensation = 0;  // FFFFh: none ("Nullo")
  std::uint8_t ecc_burst = 0;
  std::uint8_t control = 0;  // bit 3: more than 8 heads, bit 5: defect map present
  std::array<std::uint8_t, 3> timeouts{};
  std::uint16_t landing_zone = 0;
  std::uint8_t sectors = 0;
  std::uint8_t reserved = 0;
  friend bool operator==(const DiskParameterTable&, const DiskParameterTable&) = default;
};
inline constexpr std::size_t kParameterTableSize = 16;

DiskParameterTable ReadParameterTable(std::span<const std::uint8_t, kParameterTableSize> bytes);
void WriteParameterTable(const DiskParameterTable& table, std::span<std::uint8_t, kParameterTableSize> bytes);

// Validation result bits; kSectorUnreadable when the drive did not answer or the read failed.
inline constexpr std::uint8_t kSignatureDiffers = 0x01;
inline constexpr std::uint8_t kDefectHeaderDiffers = 0x02;
inline constexpr std::uint8_t kSumNotZero = 0x40;
inline constexpr std::uint8_t kSectorUnreadable = 0xFF;

std::uint8_t ValidateDriveInfoSector(const SectorImage& sector);
// Usable: valid, or only the defect-map header differs.
bool SectorUsable(std::uint8_t validation);

std::uint8_t SectorDriveType(const SectorImage& sector);
DiskParameterTable SectorParameterTable(const SectorImage& sector);

// The sector as written at save: the image read at start with the offset word, signature, type
// and table set, the control byte's defect-map bit (and more-than-8-heads bit) set, FFh and the
// check byte.
SectorImage BuildDriveInfoSector(const SectorImage& as_read, std::uint8_t type,
                                 const DiskParameterTable& table);

}  // namespace setup::pages

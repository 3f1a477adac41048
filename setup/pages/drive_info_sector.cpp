/*
 * Checks, reads and builds a sector that describes a hard disk: signature with type number, type
 * byte, parameter table, and a check byte that brings the sum of all bytes to 0 modulo 256.
 * Reading starts with ValidateDriveInfoSector, whose result SectorUsable judges; the two accessors
 * check nothing themselves. Building goes the other way and works out the check byte last, over
 * everything written before it.
 */
#include "setup/pages/drive_info_sector.h"

#include <algorithm>
#include <string_view>

namespace setup::pages {

namespace {

constexpr std::size_t kHeaderOffsetField = 0x00;
// The header thus stands at 2 + 29h = 2Bh, two bytes past the end of the 16-byte table, which
// fills 19h to 28h.
constexpr std::uint16_t kHeaderOffset = 0x0029;  // counted from offset 2
constexpr std::size_t kSignatureOffset = 0x02;
constexpr std::string_view kSignature = "MIRDA DRIVE TYPE ";
// Fills 02h to 17h, right up to the type byte: 17 characters of signature, three digits and two
// blanks.
constexpr std::size_t kSignatureFieldSize = 22;
constexpr std::size_t kTypeOffset = 0x18;
constexpr std::size_t kTableOffset = 0x19;
constexpr std::string_view kDefectHeader = "MAPPA DIFETTOSA ";
constexpr std::size_t kMarkOffset = 0x1FE;
constexpr std::size_t kCheckOffset = 0x1FF;
constexpr std::uint8_t kMoreThanEightHeads = 0x08;
constexpr std::uint8_t kDefectMapPresent = 0x20;

// Low byte first, so the bytes 29h 00h read as 0029h. Going byte by byte also works at the odd
// offsets of the parameter table.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void PutWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

bool TextAt(const SectorImage& sector, std::size_t offset, std::string_view text) {
  // The offset can come from the sector itself, so the end is checked before any byte is compared.
  if (offset + text.size() > sector.size()) return false;
  return std::equal(text.begin(), text.end(), sector.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

std::uint8_t Sum(const SectorImage& sector) {
  std::uint8_t sum = 0;
  for (const std::uint8_t b : sector) sum = static_cast<std::uint8_t>(sum + b);
  return sum;
}

}  // namespace

// The offsets here and in WriteParameterTable must stay the same, or a table would not survive
// being written and read back.
DiskParameterTable ReadParameterTable(std::span<const std::uint8_t, kParameterTableSize> bytes) {
  DiskParameterTable t;
  t.cylinders = Word(bytes, 0);
  t.heads = bytes[2];
  t.reduced_write_cylinder = Word(bytes, 3);
  t.precompensation = Word(bytes, 5);
  t.ecc_burst = bytes[7];
  t.control = bytes[8];
  t.timeouts = {bytes[9], bytes[10], bytes[11]};
  t.landing_zone = Word(bytes, 12);
  t.sectors = bytes[14];
  t.reserved = bytes[15];
  return t;
}

void WriteParameterTable(const DiskParameterTable& t, std::span<std::uint8_t, kParameterTableSize> bytes) {
  PutWord(bytes, 0, t.cylinders);
  bytes[2] = t.heads;
  PutWord(bytes, 3, t.reduced_write_cylinder);
  PutWord(bytes, 5, t.precompensation);
  bytes[7] = t.ecc_burst;
  bytes[8] = t.control;
  std::copy(t.timeouts.begin(), t.timeouts.end(), bytes.begin() + 9);
  PutWord(bytes, 12, t.landing_zone);
  bytes[14] = t.sectors;
  bytes[15] = t.reserved;
}

std::uint8_t ValidateDriveInfoSector(const SectorImage& sector) {
  // Each failed check sets its own bit and the others still run, so the caller learns of all
  // differences at once.
  std::uint8_t result = 0;
  if (!TextAt(sector, kSignatureOffset, kSignature)) result |= kSignatureDiffers;
  // The header's place comes from the sector itself; one that points past the end differs.
  if (!TextAt(sector, kSignatureOffset + Word(sector, kHeaderOffsetField), kDefectHeader))
    result |= kDefectHeaderDiffers;
  if (Sum(sector) != 0) result |= kSumNotZero;
  return result;
}

bool SectorUsable(std::uint8_t validation) {
  // A missing defect header alone is tolerated; a wrong signature or sum is not.
  return (validation & ~kDefectHeaderDiffers) == 0;
}

std::uint8_t SectorDriveType(const SectorImage& sector) {
  return sector[kTypeOffset];
}

DiskParameterTable SectorParameterTable(const SectorImage& sector) {
  return ReadParameterTable(
      std::span<const std::uint8_t, kParameterTableSize>(sector.data() + kTableOffset, kParameterTableSize));
}

SectorImage BuildDriveInfoSector(const SectorImage& as_read, std::uint8_t type,
                                 const DiskParameterTable& table) {
  // Starting from the sector as read keeps the bytes not rewritten below, among them the area at
  // 2Bh where the defect header belongs.
  SectorImage sector = as_read;
  PutWord(sector, kHeaderOffsetField, kHeaderOffset);
  std::fill_n(sector.begin() + kSignatureOffset, kSignatureFieldSize, ' ');
  std::copy(kSignature.begin(), kSignature.end(), sector.begin() + kSignatureOffset);
  const std::size_t digits = kSignatureOffset + kSignature.size();
  // Always three digits: type 7 becomes "007", and the largest 8-bit type, 255, still fits.
  sector[digits] = static_cast<std::uint8_t>('0' + type / 100);
  sector[digits + 1] = static_cast<std::uint8_t>('0' + type / 10 % 10);
  sector[digits + 2] = static_cast<std::uint8_t>('0' + type % 10);
  sector[kTypeOffset] = type;
  DiskParameterTable written = table;
  // The bits are added to a copy, so the caller's table stays as it was and the other control bits
  // are kept.
  written.control |= kDefectMapPresent;
  if (written.heads > 8) written.control |= kMoreThanEightHeads;
  WriteParameterTable(written, std::span<std::uint8_t, kParameterTableSize>(sector.data() + kTableOffset,
                                                                            kParameterTableSize));
  sector[kMarkOffset] = 0xFF;
  // The old check byte must be 0 while summing, or it would count in the new one. If the other
  // bytes sum to 3Ah, the check byte becomes C6h and the total 100h, which is 0 in eight bits. A
  // sum of 0 gives 100h, stored as 0. Any further change to the sector has to come before this
  // step.
  sector[kCheckOffset] = 0;
  sector[kCheckOffset] = static_cast<std::uint8_t>(0x100 - Sum(sector));
  return sector;
}

}  // namespace setup::pages

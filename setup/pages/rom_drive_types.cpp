/*
 * Fetches a drive type's 16-byte parameter table from the system ROM, byte by byte, and builds on
 * that read a test for existing types and a choice between no drive, the edited table and the
 * ROM's.
 */
#include "setup/pages/rom_drive_types.h"

#include <array>

#include "setup/rom_addresses.h"

namespace setup::pages {

namespace {
constexpr std::uint8_t kFirstHigherType = 48;
}  // namespace

DiskParameterTable RomDriveType(platform::memory::Memory& memory, std::uint8_t type) {
  // The two runs lie apart in the ROM: type 47 starts at E401h + 16 * 46 = E6E1h, type 48 at
  // D2F1h. Type 0 has no table and must not get here.
  const std::uint16_t start =
      type < kFirstHigherType
          ? static_cast<std::uint16_t>(kFirstTypesOffset + kParameterTableSize * (type - 1))
          : static_cast<std::uint16_t>(kHigherTypesOffset + kParameterTableSize * (type - kFirstHigherType));
  std::array<std::uint8_t, kParameterTableSize> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = memory.ReadByte(kRomSegment, static_cast<std::uint16_t>(start + i));
  return ReadParameterTable(bytes);
}

bool RomTypeExists(platform::memory::Memory& memory, int type) {
  // The range is tested on the int before it is narrowed; otherwise 257 would pass as type 1.
  return type >= 1 && type <= kLastTableType &&
         RomDriveType(memory, static_cast<std::uint8_t>(type)).cylinders != 0;
}

DiskParameterTable TableOfType(platform::memory::Memory& memory, const DiskParameterTable& edited,
                               std::uint8_t type) {
  if (type == 0) return {};
  if (type == kUserDefinedType) return edited;
  return RomDriveType(memory, type);
}

}  // namespace setup::pages

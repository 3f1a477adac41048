#pragma once

// The drive-type tables of the system ROM: types 1-47 and 48-254, 16 bytes each; a type exists
// when its cylinder count is not 0.

#include <cstdint>

#include "platform/memory/memory.h"
#include "setup/pages/drive_info_sector.h"

namespace setup::pages {

inline constexpr std::uint8_t kUserDefinedType = 255;
inline constexpr std::uint8_t kLastTableType = 254;

DiskParameterTable RomDriveType(platform::memory::Memory& memory, std::uint8_t type);
bool RomTypeExists(platform::memory::Memory& memory, int type);

inline bool IsTableType(std::uint8_t type) {
  return type != 0 && type != kUserDefinedType;
}

// What a drive of type has: zeros for none, the edited table for a user-defined type, else the
// ROM's.
DiskParameterTable TableOfType(platform::memory::Memory& memory, const DiskParameterTable& edited,
                               std::uint8_t type);

}  // namespace setup::pages

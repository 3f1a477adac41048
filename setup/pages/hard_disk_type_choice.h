#pragma once

// Choosing a table type for a drive: the arrows, PgUp/PgDn, Home/End and typed numbers move over
// the types the ROM has, skipping the gaps in its tables.

#include <cstdint>
#include <functional>
#include <optional>

#include "setup/pages/hard_disk_module.h"
#include "setup/pages/hard_disk_screen.h"

namespace setup::pages {

// Where key (Up, Down, PgUp, PgDn, Home or End) moves the choice from current; current when the
// key is ignored there.
std::uint8_t MovedType(std::uint8_t current, std::uint16_t key, const std::function<bool(int)>& exists);

// The type box; on Enter, or an accepted typed number, the drive's working and remembered types
// become the shown type, which is returned. Nothing when cancelled.
std::optional<std::uint8_t> ChooseType(HardDiskPageServices& services, int index, DriveState& drive);

}  // namespace setup::pages

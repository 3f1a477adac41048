#pragma once

// The hard-disk page: for each drive no drive, a table type or a user-defined geometry, chosen
// on the working types and committed (1) or cancelled (0) as a whole.

#include <array>
#include <cstdint>

#include "setup/pages/hard_disk_module.h"
#include "setup/pages/hard_disk_screen.h"

namespace setup::pages {

// A commit makes the working types the committed ones; a cancel brings the committed types back
// to work on, but keeps the remembered types and the edited geometry (except for a drive that is
// user-defined already, whose committed geometry stays the one written at save).
std::uint8_t HardDiskPage(HardDiskPageServices services, std::array<DriveState, 2>& drives);

}  // namespace setup::pages

#pragma once

// The user-defined geometry of a drive ("HDD non standard"): cylinders, heads, sectors,
// precompensation and landing zone edited one field after the other in the drive's working
// table, with the capacity shown as they change.

#include <cstdint>
#include <string_view>

#include "setup/pages/drive_info_sector.h"
#include "setup/pages/hard_disk_module.h"
#include "setup/pages/hard_disk_screen.h"

namespace setup::pages {

inline constexpr int kParameterFields = 5;

// Stores what was typed for field (0-4): the number, negated modulo 65536 when negative; heads
// and sectors 255 when it passes 255; the precompensation "Nullo" (in any case, at least five
// characters typed) as FFFFh. Nothing typed leaves the field.
void StoreField(DiskParameterTable& table, int field, std::string_view typed, bool negative);

// True when the last field was passed: the drive's type is then user-defined (a table type it
// had is remembered). A cancel keeps the fields stored so far but not the type.
bool EditParameters(HardDiskPageServices& services, int index, DriveState& drive);

}  // namespace setup::pages

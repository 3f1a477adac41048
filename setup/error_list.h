#pragma once

// The list of problems CMOS reported at start, with the offer to apply defaults, and the defaults
// themselves.

#include "platform/disk/disk_service.h"
#include "platform/hardware/hardware.h"
#include "platform/keyboard/keyboard.h"
#include "platform/memory/memory.h"
#include "setup/cmos_image.h"
#include "setup/screen.h"

namespace setup {

// Where the default values come from.
struct DefaultSources {
  platform::hardware::Hardware& ports;
  const platform::memory::Memory& memory;
  platform::disk::DiskService& disks;
  const HardDiskModuleCall& hard_disk;
};

// Returns at once when no problem is flagged. Otherwise shows the box and either asks whether to
// apply the defaults (hard-disk, configuration or checksum problems) or waits for Esc.
void ErrorList(CmosImage& image, Screen& screen, platform::keyboard::Keyboard& keyboard,
               const DefaultSources& sources);

// Area by area: the defaults of each area whose flags call for them, its write flag set and its
// flags cleared. The time and power flags stay.
void ApplyDefaults(CmosImage& image, const DefaultSources& sources);

}  // namespace setup

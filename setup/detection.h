#pragma once

// What the machine reports about its display, diskette drives and coprocessor, for the settings'
// start values and their defaults.

#include <cstdint>

#include "platform/cpu/interrupts.h"
#include "platform/disk/disk_service.h"
#include "platform/hardware/hardware.h"
#include "platform/memory/memory.h"
#include "setup/cmos_image.h"

namespace setup {

// The display-combination query (10h AX=1A00h), else the EGA information query (10h AH=12h
// BL=10h): an AdapterCode.
std::uint8_t DetectAdapter(platform::cpu::InterruptTable& interrupts);
// kOwnBios when an option ROM (55h AAh at a 2 KB step from C000:0000 over 32 KB) is present, else
// kMono80 when bit 6 of 0040:0012 is set, else kCga80.
std::uint16_t DefaultDisplay(const platform::memory::Memory& memory);
// The drive's DisketteCode from the media-state byte, else the disk service (functions 08h and
// 15h), else (a drive with change line) the CMOS nibble, unless its checksum was bad: then none.
std::uint16_t DefaultDiskette(int drive, const platform::memory::Memory& memory,
                              platform::disk::DiskService& disks, platform::hardware::Hardware& ports,
                              bool checksum_bad);
// Bit 1 of the BIOS equipment word.
std::uint16_t DefaultCoprocessor(const platform::memory::Memory& memory);
// FNINIT, FNSTCW into a zeroed word: present when the word AND 1F3Fh is 033Fh.
std::uint16_t CoprocessorPresent(const platform::hardware::Hardware& hardware);

// The CMOS diskette nibble as an internal code (2 and 3 swapped; above 4: none), and back.
std::uint16_t DisketteFromCmos(std::uint8_t nibble);
std::uint8_t DisketteToCmos(std::uint16_t code);

}  // namespace setup

#pragma once

// Loading the settings from CMOS at start and writing the flagged areas back at save. Every access
// goes through the ports; each area writer reads its registers fresh, changes only its bits and
// ends with CmosUpdateChecksum.

#include "platform/cpu/interrupts.h"
#include "platform/hardware/hardware.h"
#include "setup/cmos_image.h"

namespace setup {

// Fills image from CMOS (image must be zero-filled). Calls the hard-disk module's start operation,
// detects the adapter and tests for a coprocessor; before any screen work.
void LoadSettings(CmosImage& image, platform::hardware::Hardware& ports,
                  platform::cpu::InterruptTable& interrupts, const HardDiskModuleCall& hard_disk);

// Clears the clock-lost-power bit, runs the writer of every flagged area, the common tail, and
// the hard-disk module's save operation when the hard disk is flagged.
void SaveSettings(const CmosImage& image, platform::hardware::Hardware& ports,
                  const HardDiskModuleCall& hard_disk);

void WriteMemory(const CmosImage& image, platform::hardware::Hardware& ports);
void WriteDisplay(const CmosImage& image, platform::hardware::Hardware& ports);
void WriteFastBoot(const CmosImage& image, platform::hardware::Hardware& ports);
void WriteShadow(const CmosImage& image, platform::hardware::Hardware& ports);
void WriteAutoSpeed(const CmosImage& image, platform::hardware::Hardware& ports);
void WriteCoprocessor(const CmosImage& image, platform::hardware::Hardware& ports);
void WriteDiskettes(const CmosImage& image, platform::hardware::Hardware& ports);
// Alarm and day-of-week bytes that are not BCD cleared, the reserved registers cleared, then the
// checksum.
void WriteCommonTail(const CmosImage& image, platform::hardware::Hardware& ports);

}  // namespace setup

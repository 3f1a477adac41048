#pragma once

// The CMOS and real-time clock through ports 70h (index) and 71h (data), register by register.
// The index byte always has bit 7 clear: NMI is never masked. The timer-tick hook that reads the
// clock runs only when the program looks at the clock or waits, never between an index write and
// its data access, so the pairs need no masking of interrupts on this machine.

#include <array>
#include <cstdint>

#include "platform/hardware/hardware.h"

namespace setup {

// Registers named by their use.
inline constexpr std::uint8_t kRegStatusA = 0x0A;
inline constexpr std::uint8_t kRegStatusD = 0x0D;
inline constexpr std::uint8_t kRegDiagnostic = 0x0E;
inline constexpr std::uint8_t kRegDiskettes = 0x10;
inline constexpr std::uint8_t kRegReserved11 = 0x11;
inline constexpr std::uint8_t kRegHardDiskTypes = 0x12;
inline constexpr std::uint8_t kRegEquipment = 0x14;
inline constexpr std::uint8_t kRegBaseMemoryLow = 0x15;
inline constexpr std::uint8_t kRegBaseMemoryHigh = 0x16;
inline constexpr std::uint8_t kRegExtendedMemoryLow = 0x17;
inline constexpr std::uint8_t kRegExtendedMemoryHigh = 0x18;
inline constexpr std::uint8_t kRegDrive1Type = 0x19;
inline constexpr std::uint8_t kRegDrive2Type = 0x1A;
inline constexpr std::uint8_t kRegOptions = 0x1B;
inline constexpr std::uint8_t kRegOptionNibble = 0x1C;
inline constexpr std::uint8_t kRegChecksumHigh = 0x2E;
inline constexpr std::uint8_t kRegChecksumLow = 0x2F;
inline constexpr std::uint8_t kRegFoundMemoryLow = 0x30;
inline constexpr std::uint8_t kRegFoundMemoryHigh = 0x31;
inline constexpr std::uint8_t kRegCentury = 0x32;
inline constexpr std::uint8_t kFirstChecksummed = 0x10;
inline constexpr std::uint8_t kLastChecksummed = 0x2D;

// Seconds, minutes, hours, day of week, day of month, month, year, all in BCD as stored.
using ClockSnapshot = std::array<std::uint8_t, 7>;

std::uint8_t CmosRead(platform::hardware::Hardware& ports, std::uint8_t index);
void CmosWrite(platform::hardware::Hardware& ports, std::uint8_t index, std::uint8_t value);
// Clears bit 6 of 0Eh, stores the 16-bit sum of 10h-2Dh high byte first in 2Eh/2Fh; returns
// status register D.
std::uint8_t CmosUpdateChecksum(platform::hardware::Hardware& ports);
// Waits up to 600 polls for the update-in-progress bit to clear, then reads anyway.
ClockSnapshot ReadClock(platform::hardware::Hardware& ports);

inline constexpr std::uint8_t kHddTypesGood = 0x00;
inline constexpr std::uint8_t kHddTypesChecksumMismatch = 0x40;
inline constexpr std::uint8_t kHddTypesNotInCmos = 0xFF;

struct HddTypes {
  std::uint8_t drive1 = 0;
  std::uint8_t drive2 = 0;
  std::uint8_t status = kHddTypesGood;
};

// The hard-disk types; on a model without CMOS types status FFh and types 0. A checksum mismatch
// (status 40h) still returns the types read.
HddTypes HddTypesRead(platform::hardware::Hardware& ports, bool types_in_cmos);
// Writes 12h, 19h, 1Ah and the checksum (0Eh untouched); FFh and nothing written on a model without
// CMOS types, else 0.
std::uint8_t HddTypesWrite(platform::hardware::Hardware& ports, bool types_in_cmos, std::uint8_t drive1,
                           std::uint8_t drive2);

}  // namespace setup

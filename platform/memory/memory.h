#pragma once

// The bytes of the first megabyte that programs read directly: the BIOS data area (segment 0040h,
// the only part that is RAM here), the option-ROM area of the video adapter at C000h (the 55h AAh
// signature on EGA, VGA and MCGA machines) and the system ROM at F000h. Every other byte reads
// FFh, as an empty bus does, and writes outside the data area are lost, as writes to ROM are.

#include <array>
#include <cstdint>

#include "platform/rom/rom.h"
#include "platform/video/video.h"

namespace platform::memory {

// Offsets in the BIOS data area (segment 0040h).
inline constexpr std::uint16_t kBiosDataSegment = 0x0040;
inline constexpr std::uint16_t kEquipmentWord = 0x10;
inline constexpr std::uint16_t kMachineFlags = 0x12;  // bit 6: a monochrome adapter
inline constexpr std::uint16_t kHardDiskCount = 0x75;
inline constexpr std::uint16_t kDisketteMediaA = 0x90;
inline constexpr std::uint16_t kDisketteMediaB = 0x91;

class Memory {
 public:
  Memory(const rom::RomBytes& rom, video::Adapter adapter);

  std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset) const;
  std::uint16_t ReadWord(std::uint16_t segment, std::uint16_t offset) const;  // little-endian
  void WriteByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
  void WriteWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

  // The data area by offset, for the machine's devices.
  std::uint8_t BiosData(std::uint16_t offset) const;
  void SetBiosData(std::uint16_t offset, std::uint8_t value);

 private:
  const rom::RomBytes& rom_;
  bool option_rom_;
  std::array<std::uint8_t, 0x100> bios_data_{};
};

}  // namespace platform::memory

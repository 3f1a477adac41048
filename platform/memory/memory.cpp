/*
 * Maps segment:offset addresses to the few regions that hold something and lets the rest read as
 * FFh. Word accesses are built from two byte accesses, so the region checks live in ReadByte and
 * WriteByte alone. BiosData and SetBiosData reach the same array that programs see through segment
 * 0040h.
 */
#include "platform/memory/memory.h"

namespace platform::memory {

namespace {

constexpr std::uint32_t kBiosDataStart = 0x400;
constexpr std::uint32_t kOptionRomStart = 0xC0000;
constexpr std::uint32_t kSystemRomStart = 0xF0000;

// 0040:0010 gives 410h. The sum is not wrapped at 1 MB: FFFF:FFFF gives 10FFEFh, which lies above
// every region and reads FFh.
std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset) {
  return (std::uint32_t{segment} << 4) + offset;
}

}  // namespace

// Keeps a reference to the ROM bytes, not a copy, so they must outlive this object.
Memory::Memory(const rom::RomBytes& rom, video::Adapter adapter)
    : rom_(rom),
      option_rom_(adapter == video::Adapter::kEga || adapter == video::Adapter::kVga ||
                  adapter == video::Adapter::kMcga) {}

std::uint8_t Memory::ReadByte(std::uint16_t segment, std::uint16_t offset) const {
  const std::uint32_t address = Linear(segment, offset);
  if (address >= kBiosDataStart && address < kBiosDataStart + bios_data_.size())
    return bios_data_[address - kBiosDataStart];
  if (address >= kSystemRomStart && address < kSystemRomStart + rom::kRomSize)
    return rom_[address - kSystemRomStart];
  if (option_rom_ && address == kOptionRomStart) return 0x55;
  if (option_rom_ && address == kOptionRomStart + 1) return 0xAA;
  return 0xFF;
}

// The cast wraps the second byte's offset within the segment: a word at offset FFFFh takes its
// high byte from offset 0.
std::uint16_t Memory::ReadWord(std::uint16_t segment, std::uint16_t offset) const {
  return static_cast<std::uint16_t>(ReadByte(segment, offset) |
                                    ReadByte(segment, static_cast<std::uint16_t>(offset + 1)) << 8);
}

void Memory::WriteByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  const std::uint32_t address = Linear(segment, offset);
  if (address >= kBiosDataStart && address < kBiosDataStart + bios_data_.size())
    bios_data_[address - kBiosDataStart] = value;
}

void Memory::WriteWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  WriteByte(segment, offset, static_cast<std::uint8_t>(value & 0xFF));
  WriteByte(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

// The mask keeps the index inside the 256-byte array, so offset 110h reads the same byte as 10h.
std::uint8_t Memory::BiosData(std::uint16_t offset) const {
  return bios_data_[offset & 0xFF];
}

void Memory::SetBiosData(std::uint16_t offset, std::uint8_t value) {
  bios_data_[offset & 0xFF] = value;
}

}  // namespace platform::memory

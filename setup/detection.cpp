/*
 * Finds display, diskette and coprocessor values by asking the BIOS, its data area or the
 * hardware, and turns the answers into the codes of the settings. Where several sources exist they
 * are tried in a fixed order, and the first usable answer ends the search. Nothing is kept between
 * calls, and no CMOS register is changed; the diskette nibble is read only as the last resort.
 */
#include "setup/detection.h"

#include "setup/cmos_access.h"

namespace setup {

namespace {

constexpr std::uint8_t kVideoInterrupt = 0x10;
constexpr std::uint16_t kOptionRomSegment = 0xC000;
constexpr std::uint16_t kOptionRomStep = 0x0800;
constexpr std::uint32_t kOptionRomArea = 0x8000;
// The bytes 55h AAh read as a little-endian word.
constexpr std::uint16_t kOptionRomSignature = 0xAA55;

}  // namespace

std::uint16_t DisketteFromCmos(std::uint8_t nibble) {
  switch (nibble) {
    case 1:
      return k360K;
    case 2:
      return k1200K;
    case 3:
      return k720K;
    case 4:
      return k1440K;
    default:
      return kNoDiskette;
  }
}

// The inverse of DisketteFromCmos for the five known codes; an unknown code is stored as 0, no
// drive.
std::uint8_t DisketteToCmos(std::uint16_t code) {
  switch (code) {
    case k360K:
      return 1;
    case k720K:
      return 3;
    case k1200K:
      return 2;
    case k1440K:
      return 4;
    default:
      return 0;
  }
}

std::uint8_t DetectAdapter(platform::cpu::InterruptTable& interrupts) {
  platform::cpu::Registers regs;
  regs.ax = 0x1A00;
  interrupts.Call(kVideoInterrupt, regs);
  // A BIOS that knows the function returns its number in AL; otherwise BL means nothing and the
  // older EGA query decides.
  if (regs.al() == 0x1A) {
    switch (regs.bl()) {
      case 0x04:
      case 0x05:
        return kAdapterEga;
      case 0x07:
      case 0x08:
        return kAdapterVga;
      case 0x0B:
      case 0x0C:
        return kAdapterMcga;
      default:
        return kAdapterSpecial;
    }
  }
  platform::cpu::Registers info;
  info.ax = 0x1200;
  info.bx = 0x0010;
  interrupts.Call(kVideoInterrupt, info);
  // BL went in as 10h. An EGA BIOS replaces it with its memory size, 0 to 3, so an unchanged value
  // means nobody answered.
  return info.bl() != 0x10 ? kAdapterEga : kAdapterSpecial;
}

std::uint16_t DefaultDisplay(const platform::memory::Memory& memory) {
  constexpr std::uint8_t kMonochromeFlag = 0x40;
  // The ROM search comes before the machine flag, so an adapter with its own BIOS wins over the
  // monochrome bit.
  for (std::uint32_t offset = 0; offset < kOptionRomArea; offset += kOptionRomStep) {
    if (memory.ReadWord(kOptionRomSegment, static_cast<std::uint16_t>(offset)) == kOptionRomSignature)
      return kOwnBios;
  }
  if ((memory.ReadByte(platform::memory::kBiosDataSegment, platform::memory::kMachineFlags) &
       kMonochromeFlag) != 0)
    return kMono80;
  return kCga80;
}

std::uint16_t DefaultDiskette(int drive, const platform::memory::Memory& memory,
                              platform::disk::DiskService& disks, platform::hardware::Hardware& ports,
                              bool checksum_bad) {
  const std::uint8_t media =
      memory.ReadByte(platform::memory::kBiosDataSegment,
                      drive == 0 ? platform::memory::kDisketteMediaA : platform::memory::kDisketteMediaB) &
      0x07;
  // The low three bits are the BIOS drive state: 3 is a 360K diskette established in a 360K drive,
  // 4 and 5 are 360K and 1.2M diskettes established in a 1.2M drive. The drive counts, not the
  // diskette, so 4 also gives k1200K. Other states settle nothing.
  if (media == 3) return k360K;
  if (media == 4 || media == 5) return k1200K;
  platform::cpu::Registers parameters;
  parameters.ax = 0x0800;
  parameters.dx = static_cast<std::uint16_t>(drive);
  disks.Int13(parameters, {});
  // Type 0 falls through to function 15h, whereas a type above 4 ends the search with no diskette.
  if (!parameters.carry && parameters.bl() != 0) {
    static constexpr std::uint16_t kByDriveType[] = {kNoDiskette, k360K, k1200K, k720K, k1440K};
    return parameters.bl() <= 4 ? kByDriveType[parameters.bl()] : kNoDiskette;
  }
  platform::cpu::Registers type;
  type.ax = 0x1500;
  type.dx = static_cast<std::uint16_t>(drive);
  disks.Int13(type, {});
  // AH is 0 for no drive, 1 for a drive without change line, taken as 360K. Higher values do not
  // tell the capacity, which leaves CMOS.
  if (type.carry || type.ah() == 0) return kNoDiskette;
  if (type.ah() == 1) return k360K;
  if (checksum_bad) return kNoDiskette;
  // Drive A has the high nibble: 42h gives k1440K for A and k1200K for B.
  const std::uint8_t nibbles = CmosRead(ports, kRegDiskettes);
  return DisketteFromCmos(drive == 0 ? nibbles >> 4 : nibbles & 0x0F);
}

std::uint16_t DefaultCoprocessor(const platform::memory::Memory& memory) {
  return (memory.ReadByte(platform::memory::kBiosDataSegment, platform::memory::kEquipmentWord) & 0x02) != 0
             ? 1
             : 0;
}

std::uint16_t CoprocessorPresent(const platform::hardware::Hardware& hardware) {
  // Without a control word the 0 fails the comparison and counts as absent. A coprocessor
  // answering 037Fh passes, since the mask drops bit 6 and leaves 033Fh.
  const std::uint16_t control_word = hardware.ControlWordAfterInit().value_or(0);
  return (control_word & 0x1F3F) == 0x033F ? 1 : 0;
}

}  // namespace setup

/*
 * Moves the settings between the CMOS registers and a CmosImage. LoadSettings decodes the
 * registers and sets the starting flags; SaveSettings later runs the writer of each area whose
 * write flag is set, then the common tail, then the hard-disk module. Several areas share a
 * register: display, coprocessor and diskettes the equipment byte; fast boot, shadow and auto
 * speed the option byte. Their writers therefore read it afresh and keep the others' bits, and
 * each writer ends by updating the checksum.
 */
#include "setup/settings.h"

#include "setup/cmos_access.h"
#include "setup/detection.h"

namespace setup {

namespace {

using platform::hardware::Hardware;

constexpr std::uint8_t kTimeInvalidBit = 0x04;
constexpr std::uint8_t kHardDiskFailedBit = 0x08;
constexpr std::uint8_t kMemoryWrongBit = 0x10;
constexpr std::uint8_t kConfigurationBit = 0x20;
constexpr std::uint8_t kChecksumBit = 0x40;
constexpr std::uint8_t kLostPowerBit = 0x80;

constexpr std::uint8_t kShadowBiosBit = 0x01;
constexpr std::uint8_t kShadowVideoBit = 0x02;
constexpr std::uint8_t kFastBootBit = 0x04;
constexpr std::uint8_t kAutoSpeedBit = 0x80;
constexpr std::uint8_t kOptionBitsKept = 0x87;  // bits 3-6 are always written as 0

constexpr std::uint16_t kBaseMemoryKb = 640;

// A set bit becomes -1 and a clear one 0, so the flags can be tested against 0.
std::int8_t FlagOf(std::uint8_t diagnostic, std::uint8_t bit) {
  return (diagnostic & bit) != 0 ? -1 : 0;
}

// Either half above 9 fails: 1Ah does by its low digit, A1h by its high one.
bool NotBcd(std::uint8_t value) {
  return (value >> 4) > 9 || (value & 0x0F) > 9;
}

}  // namespace

void LoadSettings(CmosImage& image, Hardware& ports, platform::cpu::InterruptTable& interrupts,
                  const HardDiskModuleCall& hard_disk) {
  // Read once, so that all the flags below describe the same moment.
  const std::uint8_t diagnostic = CmosRead(ports, kRegDiagnostic) & 0xFC;
  image.time_invalid_time = image.time_invalid_date = FlagOf(diagnostic, kTimeInvalidBit);
  // Each area gets its own copy, which a committed page clears; the overall flag keeps the state
  // found at load, and WriteCommonTail still needs it.
  image.checksum_bad.fill(FlagOf(diagnostic, kChecksumBit));
  image.checksum_bad_overall = FlagOf(diagnostic, kChecksumBit);
  image.clock_lost_power = FlagOf(diagnostic, kLostPowerBit);
  image.hard_disk_init_failed = FlagOf(diagnostic, kHardDiskFailedBit);

  image.write[kHardDiskArea] = 0;
  image.hard_disk_status = hard_disk(HardDiskOperation::kStart);

  image.memory_size_wrong = FlagOf(diagnostic, kMemoryWrongBit);
  // Memory and coprocessor hold found values rather than choices, so they are marked for writing
  // at once. The other areas start at 0 and wait for a commit.
  image.write[kMemoryArea] = 1;
  // The shift binds tighter than the OR: low 00h and high 04h give 1024 KB.
  image.extended_memory_kb = static_cast<std::uint16_t>(CmosRead(ports, kRegFoundMemoryLow) |
                                                        CmosRead(ports, kRegFoundMemoryHigh) << 8);
  image.base_memory_kb = kBaseMemoryKb;

  for (const Area area : {kHardDiskArea, kDisketteArea, kDisplayArea, kCoprocessorArea})
    image.configuration_invalid[area] = FlagOf(diagnostic, kConfigurationBit);

  // Drive A is the high half of the byte and drive B the low half.
  const std::uint8_t diskettes = CmosRead(ports, kRegDiskettes);
  image.slots[kDisketteEntry][0] = DisketteFromCmos(diskettes >> 4);
  image.slots[kDisketteEntry][1] = DisketteFromCmos(diskettes & 0x0F);
  image.write[kDisketteArea] = 0;

  image.write[kDisplayArea] = 0;
  image.adapter = DetectAdapter(interrupts);
  // Bits 4 and 5 hold the display code. 21h gives code 2, stored as value 1; code 0 has no value
  // below it and is stored as kOwnBios. WriteDisplay does the reverse.
  const std::uint8_t display = CmosRead(ports, kRegEquipment) >> 4 & 0x03;
  image.slots[kMonitorEntry][0] = display == 0 ? kOwnBios : static_cast<std::uint16_t>(display - 1);

  image.write[kCoprocessorArea] = 1;
  image.coprocessor_present = CoprocessorPresent(ports);

  const std::uint8_t options = CmosRead(ports, kRegOptions);
  image.write[kFastBootArea] = 0;
  image.slots[kFastBootEntry][0] = (options & kFastBootBit) != 0 ? 1 : 0;
  image.write[kAutoSpeedArea] = 0;
  image.slots[kAutoSpeedEntry][0] = (options & kAutoSpeedBit) != 0 ? 1 : 0;
  image.write[kShadowArea] = 0;
  image.slots[kShadowEntry][0] = (options & kShadowBiosBit) != 0 ? 1 : 0;
  image.slots[kShadowEntry][1] = (options & kShadowVideoBit) != 0 ? 1 : 0;
}

void WriteMemory(const CmosImage& image, Hardware& ports) {
  // Replaces the low half with 3 and keeps the high half.
  CmosWrite(ports, kRegOptionNibble,
            static_cast<std::uint8_t>((CmosRead(ports, kRegOptionNibble) & 0xF0) | 0x03));
  // 640 is 0280h, so the low register gets 80h and the high one 02h.
  CmosWrite(ports, kRegBaseMemoryLow, kBaseMemoryKb & 0xFF);
  CmosWrite(ports, kRegBaseMemoryHigh, kBaseMemoryKb >> 8);
  CmosWrite(ports, kRegExtendedMemoryLow, static_cast<std::uint8_t>(image.extended_memory_kb & 0xFF));
  CmosWrite(ports, kRegExtendedMemoryHigh, static_cast<std::uint8_t>(image.extended_memory_kb >> 8));
  CmosUpdateChecksum(ports);
}

void WriteDisplay(const CmosImage& image, Hardware& ports) {
  // The remainder wraps the last value round: 0, 1 and 2 become codes 1, 2 and 3, and 3 becomes 0.
  const auto code = static_cast<std::uint8_t>((image.slots[kMonitorEntry][0] + 1) % 4);
  // C3h clears bits 2 to 5, so bits 2 and 3 go to 0 along with the old display code.
  CmosWrite(ports, kRegEquipment,
            static_cast<std::uint8_t>((CmosRead(ports, kRegEquipment) & 0xC3) | code << 4));
  CmosUpdateChecksum(ports);
}

void WriteFastBoot(const CmosImage& image, Hardware& ports) {
  const std::uint8_t bit = image.slots[kFastBootEntry][0] != 0 ? kFastBootBit : 0;
  // The mask is applied last and also clears bits 3 to 6: FFh with fast boot off becomes FBh, then
  // 83h. Shadow and auto-speed bits pass through unchanged.
  CmosWrite(
      ports, kRegOptions,
      static_cast<std::uint8_t>(((CmosRead(ports, kRegOptions) & ~kFastBootBit) | bit) & kOptionBitsKept));
  CmosUpdateChecksum(ports);
}

void WriteShadow(const CmosImage& image, Hardware& ports) {
  const std::uint8_t bits =
      static_cast<std::uint8_t>((image.slots[kShadowEntry][1] != 0 ? kShadowVideoBit : 0) |
                                (image.slots[kShadowEntry][0] != 0 ? kShadowBiosBit : 0));
  // FCh removes both shadow bits before the new ones go in, so an option switched off is really
  // cleared.
  CmosWrite(ports, kRegOptions,
            static_cast<std::uint8_t>(((CmosRead(ports, kRegOptions) & 0xFC) | bits) & kOptionBitsKept));
  CmosUpdateChecksum(ports);
}

void WriteAutoSpeed(const CmosImage& image, Hardware& ports) {
  const std::uint8_t bit = image.slots[kAutoSpeedEntry][0] != 0 ? kAutoSpeedBit : 0;
  // 3Fh drops bit 6 as well as the auto-speed bit; kOptionBitsKept would clear bit 6 anyway.
  CmosWrite(ports, kRegOptions,
            static_cast<std::uint8_t>(((CmosRead(ports, kRegOptions) & 0x3F) | bit) & kOptionBitsKept));
  CmosUpdateChecksum(ports);
}

void WriteCoprocessor(const CmosImage& image, Hardware& ports) {
  // Bits 2 and 3 are cleared on the way, as the machine's own setup does.
  CmosWrite(ports, kRegEquipment,
            static_cast<std::uint8_t>((CmosRead(ports, kRegEquipment) & 0xF1) |
                                      (image.coprocessor_present != 0 ? 0x02 : 0)));
  CmosUpdateChecksum(ports);
}

void WriteDiskettes(const CmosImage& image, Hardware& ports) {
  const std::uint8_t a = DisketteToCmos(image.slots[kDisketteEntry][0]);
  const std::uint8_t b = DisketteToCmos(image.slots[kDisketteEntry][1]);
  CmosWrite(ports, kRegDiskettes, static_cast<std::uint8_t>(a << 4 | b));
  // 32h keeps the coprocessor bit and the two display bits and clears the rest. Drive A alone then
  // adds 01h; drive B adds 41h with or without A.
  std::uint8_t equipment = CmosRead(ports, kRegEquipment) & 0x32;
  if (a != 0 || b != 0) equipment |= 0x01;
  if (b != 0) equipment |= 0x40;
  CmosWrite(ports, kRegEquipment, equipment);
  CmosUpdateChecksum(ports);
}

void WriteCommonTail(const CmosImage& image, Hardware& ports) {
  for (const std::uint8_t index : {0x01, 0x03, 0x05, 0x06}) {
    // Valid BCD values are left alone; only the others are reset to 0.
    if (NotBcd(CmosRead(ports, index))) CmosWrite(ports, index, 0);
  }
  CmosWrite(ports, kRegReserved11, 0);
  for (std::uint8_t index = 0x1E; index <= 0x2B; ++index) CmosWrite(ports, index, 0);
  // These two registers keep their contents unless the load found a bad checksum or lost power.
  if (image.checksum_bad_overall != 0 || image.clock_lost_power != 0) {
    CmosWrite(ports, 0x2C, 0);
    CmosWrite(ports, 0x2D, 0);
  }
  // Comes last so that the checksum takes in the registers cleared above.
  CmosUpdateChecksum(ports);
}

void SaveSettings(const CmosImage& image, Hardware& ports, const HardDiskModuleCall& hard_disk) {
  // Only the lost-power bit is cleared. The tail is not affected, since it tests the flag loaded
  // into the image, not this register.
  CmosWrite(ports, kRegDiagnostic,
            CmosRead(ports, kRegDiagnostic) & static_cast<std::uint8_t>(~kLostPowerBit));
  using Writer = void (*)(const CmosImage&, Hardware&);
  // Each area with a writer here appears once. The hard disk is absent because its module does its
  // own saving.
  static constexpr struct {
    Area area;
    Writer writer;
  } kWriters[] = {{kMemoryArea, WriteMemory},       {kDisplayArea, WriteDisplay},
                  {kFastBootArea, WriteFastBoot},   {kShadowArea, WriteShadow},
                  {kAutoSpeedArea, WriteAutoSpeed}, {kCoprocessorArea, WriteCoprocessor},
                  {kDisketteArea, WriteDiskettes}};
  for (const auto& [area, writer] : kWriters) {
    if (image.write[area] != 0) writer(image, ports);
  }
  // Runs on every save, whichever areas were flagged.
  WriteCommonTail(image, ports);
  if (image.write[kHardDiskArea] != 0) hard_disk(HardDiskOperation::kSave);
}

}  // namespace setup

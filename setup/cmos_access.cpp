/*
 * Reaches single CMOS registers by writing an index and then accessing the data port, and builds
 * the checksummed hard-disk type record on top of that. The chip's selected index is the shared
 * state, and each access sets it anew, so no call relies on the one before. CmosWrite leaves the
 * checksum alone: after changing a register from 10h to 2Dh, a caller needs CmosUpdateChecksum.
 * HddTypesWrite does its own summing and shares only StoreChecksum with that path.
 */
#include "setup/cmos_access.h"

namespace setup {

namespace {

constexpr std::uint16_t kIndexPort = 0x70;
constexpr std::uint16_t kDataPort = 0x71;
// A write to the POST diagnostic port takes one bus cycle and does nothing else: the classic delay.
constexpr std::uint16_t kDelayPort = 0x80;
constexpr std::uint8_t kIndexMask = 0x7F;  // bit 7 would mask NMI
constexpr std::uint8_t kChecksumBad = 0x40;
constexpr std::uint8_t kUpdateInProgress = 0x80;
constexpr int kUpdatePolls = 600;
// This nibble in register 12h is no type itself but sends the reader to 19h (drive 1) or 1Ah
// (drive 2).
constexpr std::uint8_t kTypeInExtendedRegister = 0x0F;
constexpr std::uint8_t kFirstExtendedType = 15;

std::uint8_t DelayedRead(platform::hardware::Hardware& ports, std::uint8_t index) {
  ports.OutPort(kIndexPort, index & kIndexMask);
  ports.OutPort(kDelayPort, 0);
  return ports.InPort(kDataPort);
}

void DelayedWrite(platform::hardware::Hardware& ports, std::uint8_t index, std::uint8_t value) {
  ports.OutPort(kIndexPort, index & kIndexMask);
  ports.OutPort(kDelayPort, 0);
  ports.OutPort(kDataPort, value);
}

// 2Eh and 2Fh lie outside the summed range, so storing the sum does not change it.
void StoreChecksum(platform::hardware::Hardware& ports, std::uint16_t sum) {
  CmosWrite(ports, kRegChecksumHigh, static_cast<std::uint8_t>(sum >> 8));
  CmosWrite(ports, kRegChecksumLow, static_cast<std::uint8_t>(sum & 0xFF));
}

}  // namespace

std::uint8_t CmosRead(platform::hardware::Hardware& ports, std::uint8_t index) {
  ports.OutPort(kIndexPort, index & kIndexMask);
  return ports.InPort(kDataPort);
}

void CmosWrite(platform::hardware::Hardware& ports, std::uint8_t index, std::uint8_t value) {
  ports.OutPort(kIndexPort, index & kIndexMask);
  ports.OutPort(kDataPort, value);
}

std::uint8_t CmosUpdateChecksum(platform::hardware::Hardware& ports) {
  // Read, mask and write back, so that the other diagnostic bits survive. 0Eh is not part of the
  // sum.
  CmosWrite(ports, kRegDiagnostic,
            static_cast<std::uint8_t>(CmosRead(ports, kRegDiagnostic) & ~kChecksumBad));
  // Thirty registers of at most 255 add up to 7650, so the 16-bit sum cannot wrap.
  std::uint16_t sum = 0;
  for (int index = kFirstChecksummed; index <= kLastChecksummed; ++index)
    sum = static_cast<std::uint16_t>(sum + CmosRead(ports, static_cast<std::uint8_t>(index)));
  StoreChecksum(ports, sum);
  return CmosRead(ports, kRegStatusD);
}

ClockSnapshot ReadClock(platform::hardware::Hardware& ports) {
  for (int poll = 0; poll < kUpdatePolls && (CmosRead(ports, kRegStatusA) & kUpdateInProgress) != 0; ++poll) {
  }
  // The order is that of ClockSnapshot. The gaps at 01h, 03h and 05h are the alarm registers.
  static constexpr std::array<std::uint8_t, 7> kClockRegisters = {0x00, 0x02, 0x04, 0x06, 0x07, 0x08, 0x09};
  ClockSnapshot snapshot{};
  for (std::size_t i = 0; i < kClockRegisters.size(); ++i) snapshot[i] = CmosRead(ports, kClockRegisters[i]);
  return snapshot;
}

HddTypes HddTypesRead(platform::hardware::Hardware& ports, bool types_in_cmos) {
  HddTypes types;
  if (!types_in_cmos) {
    types.status = kHddTypesNotInCmos;
    return types;
  }
  std::uint16_t sum = 0;
  bool drive1_extended = false;
  bool drive2_extended = false;
  // Ascending order matters: 12h must be seen before 19h and 1Ah, since its nibbles decide whether
  // those two are used.
  for (int index = kFirstChecksummed; index <= kLastChecksummed; ++index) {
    const std::uint8_t value = DelayedRead(ports, static_cast<std::uint8_t>(index));
    sum = static_cast<std::uint16_t>(sum + value);
    // With F2h here, drive 1 becomes 15 and is marked extended, and drive 2 is type 2. A later 2Fh
    // in 19h then makes drive 1 type 47, while 1Ah counts only towards the sum.
    if (index == kRegHardDiskTypes) {
      types.drive1 = value >> 4;
      types.drive2 = value & 0x0F;
      drive1_extended = types.drive1 == kTypeInExtendedRegister;
      drive2_extended = types.drive2 == kTypeInExtendedRegister;
    } else if (index == kRegDrive1Type && drive1_extended) {
      types.drive1 = value;
    } else if (index == kRegDrive2Type && drive2_extended) {
      types.drive2 = value;
    }
  }
  // The two reads may run in either order, as each selects its own register.
  const std::uint16_t stored = static_cast<std::uint16_t>(DelayedRead(ports, kRegChecksumHigh) << 8 |
                                                          DelayedRead(ports, kRegChecksumLow));
  types.status = stored == sum ? kHddTypesGood : kHddTypesChecksumMismatch;
  return types;
}

std::uint8_t HddTypesWrite(platform::hardware::Hardware& ports, bool types_in_cmos, std::uint8_t drive1,
                           std::uint8_t drive2) {
  if (!types_in_cmos) return kHddTypesNotInCmos;
  std::uint16_t sum = 0;
  // One pass both changes the types and sums what the registers will hold, so the new values enter
  // the sum, not the old ones. The stored checksum then fits even if it did not before.
  for (int index = kFirstChecksummed; index <= kLastChecksummed; ++index) {
    const auto reg = static_cast<std::uint8_t>(index);
    std::uint8_t value = DelayedRead(ports, reg);
    if (reg == kRegHardDiskTypes) {
      // Types 47 and 2 give F2h here, 2Fh in 19h and 02h in 1Ah. Type 15 also goes the extended
      // way, because its own nibble is the marker.
      value = static_cast<std::uint8_t>((drive1 >= kFirstExtendedType ? 0xF0 : drive1 << 4) |
                                        (drive2 >= kFirstExtendedType ? 0x0F : drive2));
    } else if (reg == kRegDrive1Type) {
      value = drive1;
    } else if (reg == kRegDrive2Type) {
      value = drive2;
    }
    if (reg == kRegHardDiskTypes || reg == kRegDrive1Type || reg == kRegDrive2Type)
      DelayedWrite(ports, reg, value);
    sum = static_cast<std::uint16_t>(sum + value);
  }
  StoreChecksum(ports, sum);
  return kHddTypesGood;
}

}  // namespace setup

/*
 * Emulates a battery-backed CMOS chip whose time registers are a view of the machine clock rather
 * than stored bytes. A program selects a register through the index port, which stays latched, and
 * then reads or writes it through the data port. Time reads are computed from the clock at that
 * moment and time writes are decoded and handed back to it, so the stored bytes behind them stay
 * as loaded. Interrupt 1Ah reaches the same clock without touching the index or the stored bytes.
 * A second copy of the contents shows whether the image needs saving.
 */
#include "platform/cmos/cmos.h"

#include <cassert>

namespace platform::cmos {

namespace {

constexpr std::uint8_t kSeconds = 0x00;
constexpr std::uint8_t kMinutes = 0x02;
constexpr std::uint8_t kHours = 0x04;
constexpr std::uint8_t kDayOfWeek = 0x06;
constexpr std::uint8_t kDayOfMonth = 0x07;
constexpr std::uint8_t kMonth = 0x08;
constexpr std::uint8_t kYear = 0x09;
constexpr std::uint8_t kStatusA = 0x0A;
constexpr std::uint8_t kStatusD = 0x0D;
constexpr std::uint8_t kDiagnosticStatus = 0x0E;
constexpr std::uint8_t kCentury = 0x32;

constexpr std::uint8_t kUpdateInProgress = 0x80;
constexpr std::uint8_t kValidRamAndTime = 0x80;
constexpr std::uint8_t kLostPowerAndBadChecksum = 0xC0;
// The chip raises the bit 244 us before each new second; the clock counts hundredths, so the last
// one stands for that window.
constexpr int kUpdateWindowHundredths = 100 - 1;

// Tens and ones go into one nibble each, so 59 becomes 59h; hundreds are dropped by the modulo.
std::uint8_t ToBcd(int value) {
  return static_cast<std::uint8_t>((value / 10 % 10) << 4 | value % 10);
}

// -1 when the byte is not two decimal digits.
int FromBcd(std::uint8_t bcd) {
  // A nibble above 9 is refused: 19h gives 19, but 1Ah has a low nibble of 10 and gives -1.
  if ((bcd >> 4) > 9 || (bcd & 0x0F) > 9) return -1;
  return (bcd >> 4) * 10 + (bcd & 0x0F);
}

// 1 = Sunday, as the BIOS counts.
int DayOfWeek(int year, int month, int day) {
  static constexpr int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the previous year, so a leap day shifts only the dates after
  // it. For 1 March 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518; 2518 % 7 + 1 = 6, a
  // Friday.
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + kMonthOffsets[month - 1] + day) % 7 + 1;
}

}  // namespace

std::vector<std::uint8_t> DeadBatteryContents() {
  std::vector<std::uint8_t> contents(kRegisterCount, 0);
  contents[kDiagnosticStatus] = kLostPowerAndBadChecksum;
  return contents;
}

// saved_ copies the member, not the parameter, which has been moved from by then; this needs
// contents_ to stay declared before saved_.
Cmos::Cmos(time::Clock& clock, std::vector<std::uint8_t> contents)
    : clock_(clock), contents_(std::move(contents)), saved_(contents_) {
  // The length fixes which indices exist, because Read and Write compare against it: with 64
  // bytes, 40h and above read FFh and ignore writes.
  assert(contents_.size() == kRegisterCount || contents_.size() == kExtendedRegisterCount);
}

void Cmos::OutPort(std::uint16_t port, std::uint8_t value) {
  if (port == kIndexPort) {
    index_ = static_cast<std::uint8_t>(value & 0x7F);  // bit 7 masks NMI, which is not emulated
  } else if (port == kDataPort) {
    Write(index_, value);
  }
}

std::uint8_t Cmos::InPort(std::uint16_t port) {
  return port == kDataPort ? Read(index_) : 0xFF;
}

std::uint8_t Cmos::Read(std::uint8_t index) {
  if (index >= contents_.size()) return 0xFF;
  // Each register read takes a new look at the clock, so the time can roll over between two reads
  // of one program; the update bit in status A announces that.
  const time::LocalDateTime now = clock_.Now();
  switch (index) {
    case kSeconds:
      return ToBcd(now.second);
    case kMinutes:
      return ToBcd(now.minute);
    case kHours:
      return ToBcd(now.hour);
    case kDayOfWeek:
      return ToBcd(DayOfWeek(now.year, now.month, now.day));
    case kDayOfMonth:
      return ToBcd(now.day);
    case kMonth:
      return ToBcd(now.month);
    case kYear:
      return ToBcd(now.year % 100);
    case kCentury:
      return ToBcd(now.year / 100);
    case kStatusA:
      // Bit 7 comes from the clock and not from the stored byte: it is clear at 98 hundredths and
      // set at 99.
      return static_cast<std::uint8_t>((contents_[index] & ~kUpdateInProgress) |
                                       (now.hundredths >= kUpdateWindowHundredths ? kUpdateInProgress : 0));
    case kStatusD:
      return kValidRamAndTime;
    default:
      return contents_[index];
  }
}

void Cmos::Write(std::uint8_t index, std::uint8_t value) {
  if (index >= contents_.size()) return;
  switch (index) {
    case kSeconds:
    case kMinutes:
    case kHours:
    case kDayOfMonth:
    case kMonth:
    case kYear:
    case kCentury:
      // The value goes to the clock and not into contents_, so setting the time does not make
      // changed() true.
      SetTimeRegister(index, value);
      return;
    case kDayOfWeek:  // follows from the date
    case kStatusD:    // read-only
      return;
    case kStatusA:
      contents_[index] = static_cast<std::uint8_t>(value & ~kUpdateInProgress);
      return;
    default:
      contents_[index] = value;
  }
}

void Cmos::SetTimeRegister(std::uint8_t index, std::uint8_t value) {
  const int number = FromBcd(value);
  if (number < 0) return;  // the chip would count from garbage; the machine clock keeps its time
  // The registers are written one at a time, so the other fields are taken from the clock's
  // present value.
  time::LocalDateTime t = clock_.Now();
  switch (index) {
    case kSeconds:
      // Writing the seconds restarts the hundredths at 0; writing minutes or hours keeps them.
      clock_.SetTime(t.hour, t.minute, number, 0);
      break;
    case kMinutes:
      clock_.SetTime(t.hour, number, t.second, t.hundredths);
      break;
    case kHours:
      clock_.SetTime(number, t.minute, t.second, t.hundredths);
      break;
    case kDayOfMonth:
      clock_.SetDate(t.year, t.month, number);
      break;
    case kMonth:
      clock_.SetDate(t.year, number, t.day);
      break;
    case kYear:
      // Replaces the last two digits and keeps the century: 05h written in 1994 gives 1900 + 5 =
      // 1905. Writing 20h to the century register then gives 2000 + 5 = 2005.
      clock_.SetDate(t.year / 100 * 100 + number, t.month, t.day);
      break;
    case kCentury:
      clock_.SetDate(number * 100 + t.year % 100, t.month, t.day);
      break;
    default:
      break;
  }
}

void Cmos::Int1A(cpu::Registers& regs) {
  const time::LocalDateTime now = clock_.Now();
  regs.carry = false;
  switch (regs.ah()) {
    case 0x02:
      regs.cx = static_cast<std::uint16_t>(ToBcd(now.hour) << 8 | ToBcd(now.minute));
      regs.dx = static_cast<std::uint16_t>(ToBcd(now.second) << 8);  // DL 0: standard time
      break;
    case 0x03: {
      const int hour = FromBcd(regs.ch());
      const int minute = FromBcd(regs.cl());
      const int second = FromBcd(regs.dh());
      // The digit checks come first, so the clock is not handed a -1; a time the clock itself
      // refuses sets the carry as well.
      if (hour < 0 || minute < 0 || second < 0 || !clock_.SetTime(hour, minute, second, 0)) regs.carry = true;
      break;
    }
    case 0x04:
      regs.cx = static_cast<std::uint16_t>(ToBcd(now.year / 100) << 8 | ToBcd(now.year % 100));
      regs.dx = static_cast<std::uint16_t>(ToBcd(now.month) << 8 | ToBcd(now.day));
      break;
    case 0x05: {
      const int century = FromBcd(regs.ch());
      const int year = FromBcd(regs.cl());
      const int month = FromBcd(regs.dh());
      const int day = FromBcd(regs.dl());
      if (century < 0 || year < 0 || month < 0 || day < 0 ||
          !clock_.SetDate(century * 100 + year, month, day)) {
        regs.carry = true;
      }
      break;
    }
    default:
      break;
  }
}

const std::vector<std::uint8_t>& Cmos::contents() const {
  return contents_;
}

bool Cmos::changed() const {
  // Compares the bytes instead of noting writes, so a byte changed and then set back counts as
  // unchanged.
  return contents_ != saved_;
}

void Cmos::MarkSaved() {
  saved_ = contents_;
}

}  // namespace platform::cmos

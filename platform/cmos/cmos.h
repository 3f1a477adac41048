#pragma once

// The battery-backed CMOS RAM and real-time clock of a PC/AT (an MC146818 as far as programs rely
// on it), reached through the index port 70h and the data port 71h.
//   - 64 registers; an image of 128 bytes is accepted and its upper half kept and addressable.
//   - The time registers (00h, 02h, 04h, 06h-09h, century 32h) read the machine's clock in BCD, so
//     they agree with DOS's time; writing them, or interrupt 1Ah functions 03h and 05h, moves the
//     machine clock's offset and never the host's clock. Register 0Ah bit 7 (update in progress)
//     reads 1 during the last hundredth of every second of the machine clock.
//   - Status D (0Dh) reads 80h (valid RAM and time); its writes are ignored.
// Everything else is plain RAM. The image's own bytes of the time registers are kept as found and
// written back as found: the clock of a run is the machine's, never the image's.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/cpu/interrupts.h"
#include "platform/time/clock.h"

namespace platform::cmos {

inline constexpr std::size_t kRegisterCount = 64;
inline constexpr std::size_t kExtendedRegisterCount = 128;
inline constexpr std::uint16_t kIndexPort = 0x70;
inline constexpr std::uint16_t kDataPort = 0x71;

// The contents a machine whose battery died starts with: the clock lost power and the checksum is
// bad (diagnostic status 0Eh = C0h), every other register 0.
std::vector<std::uint8_t> DeadBatteryContents();

class Cmos {
 public:
  // contents: 64 or 128 bytes (anything else is a caller's error).
  Cmos(time::Clock& clock, std::vector<std::uint8_t> contents);

  void OutPort(std::uint16_t port, std::uint8_t value);
  std::uint8_t InPort(std::uint16_t port);

  // Interrupt 1Ah functions 02h-05h (read and set the RTC time and date, in BCD); carry clear.
  void Int1A(cpu::Registers& regs);

  // The stored bytes (the time registers as the image had them).
  const std::vector<std::uint8_t>& contents() const;
  // True once a write has changed a stored byte since construction or the last MarkSaved.
  bool changed() const;
  void MarkSaved();

 private:
  std::uint8_t Read(std::uint8_t index);
  void Write(std::uint8_t index, std::uint8_t value);
  void SetTimeRegister(std::uint8_t index, std::uint8_t value);

  time::Clock& clock_;
  std::vector<std::uint8_t> contents_;
  std::vector<std::uint8_t> saved_;
  std::uint8_t index_ = 0;
};

}  // namespace platform::cmos

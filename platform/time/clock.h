#pragma once

// The BIOS tick (18.2 per second, counted from midnight, interrupt 1Ah function 00h), the date and
// time of day behind DOS's date and time services, and the timer-tick interrupt 1Ch, called for
// every tick that passes. Virtual time (headless runs) moves only when the program idles or waits,
// so runs are deterministic; real time follows the host's clock. Setting the date or time moves
// an offset and never touches the host clock.

#include <cstdint>

#include "platform/cpu/interrupts.h"

namespace platform::time {

enum class TimeMode : std::uint8_t { kVirtual, kReal };

struct LocalDateTime {
  int year = 1994, month = 6, day = 15;
  int hour = 10, minute = 0, second = 0, hundredths = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

class Clock {
 public:
  // start: the virtual machine's date and time at power-on (ignored in real mode, which starts
  // at the host's local time).
  Clock(cpu::InterruptTable& interrupts, TimeMode mode, LocalDateTime start);

  TimeMode mode() const;

  // Ticks since midnight, 0 to kTicksPerDay - 1; calls 1Ch for ticks that passed since the last
  // look.
  std::uint32_t Ticks();
  LocalDateTime Now();
  // DOS accepts 1980-01-01 to 2099-12-31; false (and nothing changes) for any other date.
  bool SetDate(int year, int month, int day);
  bool SetTime(int hour, int minute, int second, int hundredths);  // false when out of range

  // Virtual mode: let ms of time pass, calling 1Ch for each tick on the way. Real mode: no effect
  // (time passes by itself).
  void Advance(std::uint32_t ms);
  // Milliseconds of machine time since power-on.
  std::uint64_t ElapsedMs();

  // Interrupt 1Ah functions 00h (tick count in CX:DX, AL = midnight passed since the last read)
  // and 01h (set the tick count); installed as vector 1Ah by the machine.
  void Int1A(cpu::Registers& regs);

 private:
  // Machine time in milliseconds from the civil epoch 1970-01-01 00:00 local time.
  std::int64_t MachineMs() const;
  std::uint64_t MsSincePowerOn() const;
  // The running tick number since the midnight before power-on, for counting 1Ch calls.
  std::uint64_t TickNumber(std::uint64_t ms_since_power_on) const;
  // Calls 1Ch for each tick number between the last one delivered and ticks_now.
  void DeliverTicks(std::uint64_t ticks_now);

  cpu::InterruptTable& interrupts_;
  TimeMode mode_;
  std::int64_t base_ms_ = 0;        // machine time at power-on
  std::int64_t offset_ms_ = 0;      // moved by SetDate, SetTime and Int1A 01h
  std::uint64_t virtual_ms_ = 0;    // virtual mode: time since power-on
  std::int64_t real_start_ns_ = 0;  // real mode: host steady clock at power-on
  std::uint64_t last_tick_delivered_ = 0;
  std::int64_t day_of_last_tick_read_ = 0;  // for the midnight flag of Int1A 00h
};

}  // namespace platform::time

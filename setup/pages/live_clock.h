#pragma once

// The live clock: a timer-tick hook that keeps the time, and one row lower the date, on screen
// while the box that shows them is up. It reads the RTC through the ports and prints through the
// BIOS, keeping the cursor's place and shape. Each byte shows as its two BCD digits, a digit
// value of 10-14 as "A"-"E" and 15 as "X", so that an unset clock reads "XX".

#include <cstdint>

#include "platform/cpu/interrupts.h"
#include "platform/dos/types.h"
#include "platform/hardware/hardware.h"
#include "setup/screen.h"

namespace setup::pages {

inline constexpr int kLiveClockColumn = 38;
inline constexpr int kLiveClockRow = 15;

class LiveClock {
 public:
  // Hooks interrupt 1Ch, chaining the handler found there; the display starts switched off.
  LiveClock(platform::cpu::InterruptTable& interrupts, platform::hardware::Hardware& ports, Screen& screen,
            const platform::dos::CountryInfo& format);
  // Puts the previous timer-tick handler back.
  ~LiveClock();
  LiveClock(const LiveClock&) = delete;
  LiveClock& operator=(const LiveClock&) = delete;

  // Switching on shows the time and date at once; from then on every tick that finds another
  // second redraws them.
  void SwitchOn();
  void SwitchOff();
  // Where the time shows (the date one row lower); returns the old place.
  struct Place {
    int column = kLiveClockColumn;
    int row = kLiveClockRow;
  };
  Place MoveTo(Place place);

 private:
  static constexpr std::int8_t kOn = 80;
  static constexpr std::int8_t kOff = -1;

  void Tick();
  void Draw();

  platform::cpu::InterruptTable& interrupts_;
  platform::hardware::Hardware& ports_;
  Screen& screen_;
  platform::dos::CountryInfo format_;
  platform::cpu::InterruptHandler previous_;
  std::int8_t enabled_ = kOff;
  Place place_;
  std::uint8_t hours_ = 0, minutes_ = 0, seconds_ = 0;  // as last shown, BCD
};

}  // namespace setup::pages

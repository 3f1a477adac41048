/*
 * Prints the time and date from within the timer interrupt, at a place the owner can move. The
 * constructor hooks the tick, SwitchOn and SwitchOff decide whether Tick does anything, and Draw
 * remembers the time it printed so that Tick can skip the ticks in between.
 */
#include "setup/pages/live_clock.h"

#include <array>

#include "setup/cmos_access.h"

namespace setup::pages {

namespace {

constexpr std::uint8_t kTimerTickVector = 0x1C;
constexpr std::uint8_t kCenturyRegister = 0x32;

// ClockSnapshot order.
constexpr std::size_t kSeconds = 0, kMinutes = 1, kHours = 2, kDay = 4, kMonth = 5, kYear = 6;

char BcdDigit(std::uint8_t digit) {
  if (digit <= 9) return static_cast<char>('0' + digit);
  if (digit <= 14) return static_cast<char>('A' + digit - 10);
  return 'X';
}

void PrintBcd(Screen& screen, std::uint8_t value) {
  screen.PrintChar(static_cast<std::uint8_t>(BcdDigit(value >> 4)));
  screen.PrintChar(static_cast<std::uint8_t>(BcdDigit(value & 0x0F)));
}

}  // namespace

LiveClock::LiveClock(platform::cpu::InterruptTable& interrupts, platform::hardware::Hardware& ports,
                     Screen& screen, const platform::dos::CountryInfo& format)
    : interrupts_(interrupts),
      ports_(ports),
      screen_(screen),
      format_(format),
      previous_(interrupts.Get(kTimerTickVector)) {
  // The handler holds this, so the object must stay where it is until the destructor has taken the
  // hook off. An empty previous handler is not called.
  interrupts_.Set(kTimerTickVector, [this](platform::cpu::Registers& regs) {
    Tick();
    if (previous_) previous_(regs);
  });
}

// Whatever handler is installed by then is replaced, so hooks set after this one have to come off
// first.
LiveClock::~LiveClock() {
  interrupts_.Set(kTimerTickVector, previous_);
}

void LiveClock::SwitchOn() {
  enabled_ = kOn;
  Draw();
}

void LiveClock::SwitchOff() {
  enabled_ = kOff;
}

// Neither erases the old place nor draws at the new one; the next Draw uses it.
LiveClock::Place LiveClock::MoveTo(Place place) {
  const Place old = place_;
  place_ = place;
  return old;
}

void LiveClock::Tick() {
  if (enabled_ != kOn) return;
  const ClockSnapshot now = ReadClock(ports_);
  if (now[kHours] == hours_ && now[kMinutes] == minutes_ && now[kSeconds] == seconds_) return;
  Draw();
}

void LiveClock::Draw() {
  // A tick can come while a page is printing, so the cursor is saved before anything moves or
  // hides it and restored last.
  const CursorState cursor = screen_.Cursor();
  screen_.HideCursor();
  const ClockSnapshot now = ReadClock(ports_);
  hours_ = now[kHours];
  minutes_ = now[kMinutes];
  seconds_ = now[kSeconds];
  const auto time_separator = static_cast<std::uint8_t>(format_.time_separator);
  screen_.SetCursorPos(place_.column, place_.row);
  PrintBcd(screen_, hours_);
  screen_.PrintChar(time_separator);
  PrintBcd(screen_, minutes_);
  screen_.PrintChar(time_separator);
  PrintBcd(screen_, seconds_);

  // The date in the national order; the year with its century in front.
  const std::uint8_t century = CmosRead(ports_, kCenturyRegister);
  // Month first unless the country's format is 1 or 2. Century 12h and year 34h print as 1234,
  // with no separator between them.
  std::array<std::size_t, 3> order = {kMonth, kDay, kYear};
  if (format_.date_format == 1) order = {kDay, kMonth, kYear};
  if (format_.date_format == 2) order = {kYear, kMonth, kDay};
  screen_.SetCursorPos(place_.column, place_.row + 1);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0) screen_.PrintChar(static_cast<std::uint8_t>(format_.date_separator));
    if (order[i] == kYear) PrintBcd(screen_, century);
    PrintBcd(screen_, now[order[i]]);
  }
  screen_.RestoreCursor(cursor);
}

}  // namespace setup::pages

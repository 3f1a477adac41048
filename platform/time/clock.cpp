/*
 * Keeps two time lines that share the time elapsed since power-on. The tick number grows from the
 * starting time of day and decides when interrupt 1Ch is called, while machine time adds an
 * adjustable offset and answers date, time and tick queries. Setting the date or time moves just
 * the offset, so it neither repeats nor skips tick calls. In real mode, queries and Advance
 * deliver overdue ticks; in virtual mode, Advance alone moves time and delivers them.
 */
#include "platform/time/clock.h"

#include <chrono>
#include <ctime>

namespace platform::time {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// Enough catch-up for a program that looked away for ten seconds; beyond that the hook would only
// replay ticks nobody can see, so the rest are dropped.
constexpr std::uint64_t kMaxCatchUpTicks = 182;

std::int64_t DayNumber(int year, int month, int day) {
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

bool ValidDosDate(int year, int month, int day) {
  // The range test comes first; ok() then rejects days the month lacks, such as 1995-02-29.
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  return std::chrono::year_month_day{std::chrono::year{year},
                                     std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

std::int64_t ToMs(const LocalDateTime& t) {
  return DayNumber(t.year, t.month, t.day) * kMsPerDay +
         ((t.hour * 60 + t.minute) * 60 + t.second) * std::int64_t{1000} + t.hundredths * 10;
}

// Rounds down, where plain division rounds towards zero: -1 ms belongs to day -1, not day 0. This
// keeps the time within a day from going negative before 1970.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

LocalDateTime FromMs(std::int64_t ms) {
  const std::int64_t days = FloorDiv(ms, kMsPerDay);
  const std::int64_t in_day = ms - days * kMsPerDay;
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  LocalDateTime t;
  t.year = static_cast<int>(date.year());
  t.month = static_cast<int>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int>(static_cast<unsigned>(date.day()));
  t.hour = static_cast<int>(in_day / 3'600'000);
  t.minute = static_cast<int>(in_day / 60'000 % 60);
  t.second = static_cast<int>(in_day / 1000 % 60);
  t.hundredths = static_cast<int>(in_day / 10 % 100);
  return t;
}

// Multiplies before dividing so that no fraction is lost early: 10:00 is 36,000,000 ms, which
// gives tick 655433.
std::uint32_t TicksOfDay(std::int64_t ms) {
  const std::int64_t in_day = ms - FloorDiv(ms, kMsPerDay) * kMsPerDay;
  return static_cast<std::uint32_t>(in_day * kTicksPerDay / kMsPerDay);
}

// The host's local time, as milliseconds from 1970-01-01 00:00 local.
std::int64_t HostLocalMs() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto utc_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return utc_ms + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Clock::Clock(cpu::InterruptTable& interrupts, TimeMode mode, LocalDateTime start)
    : interrupts_(interrupts), mode_(mode) {
  if (mode_ == TimeMode::kReal) {
    base_ms_ = HostLocalMs();
    real_start_ns_ = SteadyNs();
  } else {
    base_ms_ = ToMs(start);
  }
  // Starts at the tick already running at power-on, so the part of the day before it causes no
  // calls.
  last_tick_delivered_ = TickNumber(0);
  day_of_last_tick_read_ = FloorDiv(base_ms_, kMsPerDay);
}

TimeMode Clock::mode() const {
  return mode_;
}

std::uint64_t Clock::MsSincePowerOn() const {
  if (mode_ == TimeMode::kVirtual) return virtual_ms_;
  // The steady clock is used here because later changes to the host's wall clock must not move
  // machine time.
  return static_cast<std::uint64_t>((SteadyNs() - real_start_ns_) / 1'000'000);
}

std::int64_t Clock::MachineMs() const {
  return base_ms_ + static_cast<std::int64_t>(MsSincePowerOn()) + offset_ms_;
}

// Leaves out offset_ms_ and does not wrap at midnight, so the number never falls as time passes.
std::uint64_t Clock::TickNumber(std::uint64_t ms_since_power_on) const {
  const auto phase_ms = static_cast<std::uint64_t>(base_ms_ - FloorDiv(base_ms_, kMsPerDay) * kMsPerDay);
  return (phase_ms + ms_since_power_on) * kTicksPerDay / kMsPerDay;
}

void Clock::DeliverTicks(std::uint64_t ticks_now) {
  if (ticks_now <= last_tick_delivered_) return;
  // With 1000 delivered and 2000 due, the count jumps to 1818 and the hook runs 182 times. Virtual
  // time is not capped, since Advance asks for one tick after another.
  if (mode_ == TimeMode::kReal && ticks_now - last_tick_delivered_ > kMaxCatchUpTicks) {
    last_tick_delivered_ = ticks_now - kMaxCatchUpTicks;
  }
  while (last_tick_delivered_ < ticks_now) {
    // Counted before the call, so that a hook reading the clock does not deliver the tick again.
    ++last_tick_delivered_;
    cpu::Registers regs;
    interrupts_.Call(0x1C, regs);
  }
}

std::uint32_t Clock::Ticks() {
  // Hooks run before the time is read, so the result includes any change they make to the clock.
  if (mode_ == TimeMode::kReal) DeliverTicks(TickNumber(MsSincePowerOn()));
  return TicksOfDay(MachineMs());
}

LocalDateTime Clock::Now() {
  if (mode_ == TimeMode::kReal) DeliverTicks(TickNumber(MsSincePowerOn()));
  return FromMs(MachineMs());
}

bool Clock::SetDate(int year, int month, int day) {
  if (!ValidDosDate(year, month, day)) return false;
  const std::int64_t now = MachineMs();
  const std::int64_t in_day = now - FloorDiv(now, kMsPerDay) * kMsPerDay;
  // MachineMs already contains the offset, so adding the distance from now to the wanted moment
  // lands exactly there, with the time of day kept to the millisecond.
  offset_ms_ += DayNumber(year, month, day) * kMsPerDay + in_day - now;
  return true;
}

bool Clock::SetTime(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || hundredths < 0 ||
      hundredths > 99) {
    return false;
  }
  LocalDateTime t = FromMs(MachineMs());
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.hundredths = hundredths;
  offset_ms_ += ToMs(t) - MachineMs();
  return true;
}

void Clock::Advance(std::uint32_t ms) {
  if (mode_ == TimeMode::kReal) {
    DeliverTicks(TickNumber(MsSincePowerOn()));
    return;
  }
  const std::uint64_t target = virtual_ms_ + ms;
  const std::uint64_t target_tick = TickNumber(target);
  const auto phase_ms = static_cast<std::uint64_t>(base_ms_ - FloorDiv(base_ms_, kMsPerDay) * kMsPerDay);
  while (last_tick_delivered_ < target_tick) {
    // Time stands at the first millisecond of the next tick while its hook runs.
    const std::uint64_t next = last_tick_delivered_ + 1;
    // Rounds up to the first whole millisecond of the tick, then counts from power-on instead of
    // midnight. With a start at 10:00, tick 655434 begins at millisecond 37.
    const std::uint64_t tick_start = (next * kMsPerDay + kTicksPerDay - 1) / kTicksPerDay - phase_ms;
    if (tick_start > virtual_ms_) virtual_ms_ = tick_start;
    DeliverTicks(next);
  }
  // Covers the rest of the wait after the last tick, or all of it when no tick falls inside.
  virtual_ms_ = target;
}

std::uint64_t Clock::ElapsedMs() {
  return MsSincePowerOn();
}

void Clock::Int1A(cpu::Registers& regs) {
  switch (regs.ah()) {
    case 0x00: {
      const std::uint32_t ticks = Ticks();
      const std::int64_t day = FloorDiv(MachineMs(), kMsPerDay);
      // Compares day numbers, so several midnights between two reads still give just 1.
      regs.set_al(day != day_of_last_tick_read_ ? 1 : 0);
      day_of_last_tick_read_ = day;
      regs.cx = static_cast<std::uint16_t>(ticks >> 16);
      regs.dx = static_cast<std::uint16_t>(ticks & 0xFFFF);
      break;
    }
    case 0x01: {
      // The remainder brings a count of a full day or more back into range.
      const std::uint32_t ticks = (std::uint32_t{regs.cx} << 16 | regs.dx) % kTicksPerDay;
      const std::int64_t now = MachineMs();
      const std::int64_t midnight = FloorDiv(now, kMsPerDay) * kMsPerDay;
      // The first millisecond that reads back as this tick count.
      const std::int64_t in_day = (std::int64_t{ticks} * kMsPerDay + kTicksPerDay - 1) / kTicksPerDay;
      offset_ms_ += midnight + in_day - now;
      break;
    }
    default:
      break;
  }
}

}  // namespace platform::time

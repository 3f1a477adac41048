/*
 * Checks the emulated PC clock: its date and time, its tick count since midnight, the timer hook
 * on interrupt 1Ch and the tick services of interrupt 1Ah. In virtual mode time moves only through
 * Advance, so the expected values are exact and do not depend on the host's speed. Each case calls
 * Start for a new clock at a known moment, advances or sets it, and then compares Now, Ticks and
 * the number of hook calls. One last test uses real mode, where only the coarse fields can be
 * compared.
 */
#include "platform/time/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::time {
namespace {

class VirtualClockTest : public ::testing::Test {
 protected:
  // Start may be called repeatedly in one test: it replaces the clock, zeroes the call count and
  // installs the hook again. It leaves read_clock_in_hook_ and the recorded ticks as they are.
  void Start(LocalDateTime start) {
    clock_ = std::make_unique<Clock>(interrupts_, TimeMode::kVirtual, start);
    hook_calls_ = 0;
    interrupts_.Set(0x1C, [this](cpu::Registers&) {
      ++hook_calls_;
      if (read_clock_in_hook_) ticks_seen_in_hook_.push_back(clock_->Ticks());
    });
  }
  Clock& clock() { return *clock_; }

  // Declared before clock_, which is built on it, so the table outlives the clock.
  cpu::InterruptTable interrupts_;
  std::unique_ptr<Clock> clock_;
  int hook_calls_ = 0;
  bool read_clock_in_hook_ = false;
  std::vector<std::uint32_t> ticks_seen_in_hook_;
};

constexpr LocalDateTime kMidnight{1994, 6, 15, 0, 0, 0, 0};

TEST_F(VirtualClockTest, CountsEighteenPointTwoTicksPerSecond) {
  struct Case {
    std::uint32_t elapsed_ms;
    std::uint32_t ticks;
  };
  // A day has 0x1800B0 = 1573040 ticks, about 18.2065 a second, and fractions are dropped: 54 ms
  // is 0.98 ticks and counts 0, 55 ms is 1.001 and counts 1. At exactly 18.2 an hour would give
  // 65520, not 65543.
  static const Case kCases[] = {
      {0, 0}, {54, 0}, {55, 1}, {1000, 18}, {10'000, 182}, {60'000, 1092}, {3'600'000, 65543},
  };
  for (const Case& c : kCases) {
    Start(kMidnight);
    clock().Advance(c.elapsed_ms);
    EXPECT_EQ(clock().Ticks(), c.ticks) << c.elapsed_ms << " ms";
    EXPECT_EQ(clock().ElapsedMs(), c.elapsed_ms);
  }
}

TEST_F(VirtualClockTest, TimeStandsStillUntilAdvanced) {
  Start({1994, 6, 15, 10, 30, 15, 50});
  const std::uint32_t ticks = clock().Ticks();
  EXPECT_EQ(clock().Now(), (LocalDateTime{1994, 6, 15, 10, 30, 15, 50}));
  EXPECT_EQ(clock().Ticks(), ticks);
  EXPECT_EQ(hook_calls_, 0);
  clock().Advance(1230);
  // 1230 ms are 123 hundredths, and 15.50 s + 1.23 s = 16.73 s.
  EXPECT_EQ(clock().Now(), (LocalDateTime{1994, 6, 15, 10, 30, 16, 73}));
}

TEST_F(VirtualClockTest, WrapsAtMidnightAndTheDateAdvances) {
  Start({1999, 12, 31, 23, 59, 59, 99});
  // 0x1800AF is one less than the ticks of a day, so the count stays below the wrap value until
  // midnight.
  EXPECT_EQ(clock().Ticks(), 0x1800AFu) << "the last tick of the day";
  // The first 10 ms reach midnight and the remaining 1000 ms give the 18 ticks of the new day.
  clock().Advance(1010);
  EXPECT_EQ(clock().Now(), (LocalDateTime{2000, 1, 1, 0, 0, 1, 0}));
  EXPECT_EQ(clock().Ticks(), 18u);

  Start({2024, 2, 28, 23, 59, 0, 0});
  clock().Advance(120'000);
  EXPECT_EQ(clock().Now(), (LocalDateTime{2024, 2, 29, 0, 1, 0, 0})) << "leap day";
}

TEST_F(VirtualClockTest, TheTimerHookRunsOncePerTickPassed) {
  Start({1994, 6, 15, 12, 0, 0, 0});
  const std::uint32_t first = clock().Ticks();
  clock().Advance(10'000);
  EXPECT_EQ(hook_calls_, static_cast<int>(clock().Ticks() - first));

  // Small steps deliver the same ticks as one large step.
  Start({1994, 6, 15, 12, 0, 0, 0});
  // A step of 10 ms is shorter than a tick, so the fraction has to carry over from call to call.
  // Rounding in each step would lose or add ticks.
  for (int i = 0; i < 1000; ++i) clock().Advance(10);
  EXPECT_EQ(hook_calls_, static_cast<int>(clock().Ticks() - first));
  EXPECT_EQ(hook_calls_, 182);
}

TEST_F(VirtualClockTest, TheHookSeesEachTickOnceWhenItReadsTheClock) {
  Start(kMidnight);
  read_clock_in_hook_ = true;
  clock().Advance(300);
  // 300 ms hold 5.46 ticks. The hook must find the clock at the tick it is called for; a clock
  // moved to its end time first would show 5 five times.
  EXPECT_EQ(ticks_seen_in_hook_, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(VirtualClockTest, SettingTheDateIsValidated) {
  struct Case {
    int year, month, day;
    bool accepted;
  };
  // Dates are accepted from 1980 to 2099 only, with the month's real length: 2000 and 2024 have a
  // 29 February, 2023 has none.
  static const Case kCases[] = {
      {1980, 1, 1, true},    {2099, 12, 31, true},  {2024, 2, 29, true},  {2000, 2, 29, true},
      {1979, 12, 31, false}, {2100, 1, 1, false},   {2023, 2, 29, false}, {1900, 2, 29, false},
      {1994, 4, 31, false},  {1994, 13, 1, false},  {1994, 0, 10, false}, {1994, 6, 0, false},
      {1994, 6, 32, false},  {1994, -1, -1, false},
  };
  for (const Case& c : kCases) {
    Start({1994, 6, 15, 8, 20, 0, 0});
    EXPECT_EQ(clock().SetDate(c.year, c.month, c.day), c.accepted)
        << c.year << "-" << c.month << "-" << c.day;
    const LocalDateTime now = clock().Now();
    // An accepted date leaves the time of day alone, and a refused one changes nothing.
    const LocalDateTime expected = c.accepted ? LocalDateTime{c.year, c.month, c.day, 8, 20, 0, 0}
                                              : LocalDateTime{1994, 6, 15, 8, 20, 0, 0};
    EXPECT_EQ(now, expected) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(VirtualClockTest, SettingTheTimeMovesTicksButCallsNoHook) {
  struct Case {
    int hour, minute, second, hundredths;
    bool accepted;
  };
  static const Case kCases[] = {
      {0, 0, 0, 0, true},    {23, 59, 59, 99, true}, {24, 0, 0, 0, false}, {12, 60, 0, 0, false},
      {12, 0, 60, 0, false}, {12, 0, 0, 100, false}, {-1, 0, 0, 0, false},
  };
  for (const Case& c : kCases) {
    Start({1994, 6, 15, 8, 20, 0, 0});
    EXPECT_EQ(clock().SetTime(c.hour, c.minute, c.second, c.hundredths), c.accepted)
        << c.hour << ":" << c.minute;
    if (c.accepted) {
      EXPECT_EQ(clock().Now(), (LocalDateTime{1994, 6, 15, c.hour, c.minute, c.second, c.hundredths}));
    } else {
      EXPECT_EQ(clock().Now(), (LocalDateTime{1994, 6, 15, 8, 20, 0, 0}));
    }
  }
  Start({1994, 6, 15, 8, 20, 0, 0});
  ASSERT_TRUE(clock().SetTime(12, 0, 0, 0));
  // Noon is exactly half of the 1573040 ticks. The jump from 8:20 skips some 240,000 ticks, and
  // none of them may reach the hook.
  EXPECT_EQ(clock().Ticks(), 786520u);
  EXPECT_EQ(hook_calls_, 0);
  clock().Advance(1000);
  EXPECT_EQ(hook_calls_, 18);
}

TEST_F(VirtualClockTest, Interrupt1AReadsAndSetsTheTickCount) {
  Start({1994, 6, 15, 23, 59, 59, 0});
  cpu::Registers regs;
  // AH = 0 reads the count into CX:DX and the midnight flag into AL. AX is loaded again before
  // each call because the result overwrites AL.
  regs.ax = 0x0000;
  clock().Int1A(regs);
  EXPECT_EQ((std::uint32_t{regs.cx} << 16) | regs.dx, clock().Ticks());
  EXPECT_EQ(regs.al(), 0);

  clock().Advance(2000);
  regs.ax = 0x0000;
  clock().Int1A(regs);
  EXPECT_EQ(regs.al(), 1) << "midnight passed";
  regs.ax = 0x0000;
  clock().Int1A(regs);
  EXPECT_EQ(regs.al(), 0) << "the flag is cleared by reading it";

  // AH = 1 sets the count from CX:DX. One o'clock is tick 65543.33, so 65544 already falls in hour
  // 1. The date stays on the 16th, which midnight had brought.
  regs.ax = 0x0100;
  regs.cx = 0x0001;  // 65544 ticks: the first tick past 1 o'clock
  regs.dx = 0x0008;
  clock().Int1A(regs);
  EXPECT_EQ(clock().Ticks(), 65544u);
  EXPECT_EQ(clock().Now().hour, 1);
  EXPECT_EQ(clock().Now().minute, 0);
  EXPECT_EQ(clock().Now().day, 16);
}

TEST(RealClock, FollowsTheHostWithSettableOffsets) {
  cpu::InterruptTable interrupts;
  Clock clock(interrupts, TimeMode::kReal, LocalDateTime{});
  EXPECT_EQ(clock.mode(), TimeMode::kReal);
  ASSERT_TRUE(clock.SetDate(2001, 9, 30));
  ASSERT_TRUE(clock.SetTime(3, 0, 0, 0));
  // Real time runs on between setting and reading, so seconds are not compared.
  const LocalDateTime now = clock.Now();
  EXPECT_EQ(now.year, 2001);
  EXPECT_EQ(now.month, 9);
  EXPECT_EQ(now.day, 30);
  EXPECT_EQ(now.hour, 3);
  EXPECT_EQ(now.minute, 0);
  clock.Advance(60'000);
  EXPECT_EQ(clock.Now().minute, 0) << "Advance does not move real time";
}

}  // namespace
}  // namespace platform::time

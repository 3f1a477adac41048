/*
 * Drives the emulated CMOS chip through its ports 70h and 71h and through interrupt 1Ah, and tests
 * loading and saving its image file. Time registers are answered from the machine clock, and
 * writes to them move that clock, while the other registers live in an image of 64 or 128 bytes.
 * The changed flag concerns that image alone, so clock traffic must leave it unset. The file tests
 * work in temporary folders and report errors as text, an empty string meaning success.
 */
#include "platform/cmos/cmos.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cmos/image_file.h"
#include "platform/cpu/interrupts.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::cmos::Cmos;
using platform::time::Clock;
using platform::time::LocalDateTime;
using platform::time::TimeMode;

// The members are built in declaration order, and that order matters: the clock needs the
// interrupt table and the CMOS needs the clock. Without contents the image is that of a dead
// battery.
struct Rtc {
  explicit Rtc(LocalDateTime start = {1999, 12, 31, 23, 59, 58, 0}, std::vector<std::uint8_t> contents = {})
      : clock(interrupts, TimeMode::kVirtual, start),
        cmos(clock, contents.empty() ? platform::cmos::DeadBatteryContents() : std::move(contents)) {}

  std::uint8_t Read(std::uint8_t index) {
    // The index written to port 70h selects the register for the data port 71h, so it comes first.
    cmos.OutPort(0x70, index);
    return cmos.InPort(0x71);
  }
  void Write(std::uint8_t index, std::uint8_t value) {
    cmos.OutPort(0x70, index);
    cmos.OutPort(0x71, value);
  }

  platform::cpu::InterruptTable interrupts;
  Clock clock;
  Cmos cmos;
};

TEST(Cmos, TheTimeRegistersFollowTheMachineClockInBcd) {
  Rtc rtc;
  // Values are BCD, so 58 seconds read as 0x58. Register 06h counts weekdays from Sunday = 1: 31
  // December 1999 was a Friday, 6, and the next day gives 7. The century is kept apart in 32h.
  static const struct {
    std::uint8_t index, value;
  } kBefore[] = {{0x00, 0x58}, {0x02, 0x59}, {0x04, 0x23}, {0x06, 0x06},
                 {0x07, 0x31}, {0x08, 0x12}, {0x09, 0x99}, {0x32, 0x19}};
  for (const auto& r : kBefore) EXPECT_EQ(rtc.Read(r.index), r.value) << std::hex << int{r.index};
  rtc.clock.Advance(2000);  // into the next century
  static const struct {
    std::uint8_t index, value;
  } kAfter[] = {{0x00, 0x00}, {0x04, 0x00}, {0x06, 0x07}, {0x07, 0x01},
                {0x08, 0x01}, {0x09, 0x00}, {0x32, 0x20}};
  for (const auto& r : kAfter) EXPECT_EQ(rtc.Read(r.index), r.value) << std::hex << int{r.index};
  EXPECT_FALSE(rtc.cmos.changed());
}

TEST(Cmos, WritingTheClockMovesTheMachineClockNotTheImage) {
  Rtc rtc;
  rtc.Write(0x04, 0x08);
  // Register 09h holds two digits only, so 0x95 turns 1999 into 1995 and the century stays.
  rtc.Write(0x09, 0x95);
  EXPECT_EQ(rtc.clock.Now().hour, 8);
  EXPECT_EQ(rtc.clock.Now().year, 1995);
  rtc.Write(0x02, 0x7A);  // not BCD: ignored
  EXPECT_EQ(rtc.clock.Now().minute, 59);
  EXPECT_FALSE(rtc.cmos.changed());
}

TEST(Cmos, TimeOfDayServicesReadAndSetTheClock) {
  Rtc rtc;
  platform::cpu::Registers regs;
  // Interrupt 1Ah reads the time with AH = 2 and sets it with 3, and reads the date with 4 and
  // sets it with 5. Hours and minutes travel in CX, seconds in DH, century and year in CX, month
  // and day in DX, as BCD.
  regs.ax = 0x0200;
  rtc.cmos.Int1A(regs);
  EXPECT_EQ(regs.cx, 0x2359);
  EXPECT_EQ(regs.dh(), 0x58);
  regs = {};
  regs.ax = 0x0300;
  regs.cx = 0x1030;
  regs.dx = 0x4500;
  rtc.cmos.Int1A(regs);
  EXPECT_FALSE(regs.carry);
  EXPECT_EQ(rtc.clock.Now().hour, 10);
  EXPECT_EQ(rtc.clock.Now().second, 45);
  regs = {};
  regs.ax = 0x0500;
  regs.cx = 0x2024;
  regs.dx = 0x0229;
  rtc.cmos.Int1A(regs);
  EXPECT_FALSE(regs.carry);
  regs = {};
  regs.ax = 0x0400;
  rtc.cmos.Int1A(regs);
  EXPECT_EQ(regs.cx, 0x2024);
  EXPECT_EQ(regs.dx, 0x0229);
  regs = {};
  regs.ax = 0x0500;
  regs.cx = 0x2023;
  regs.dx = 0x0229;  // not a date
  rtc.cmos.Int1A(regs);
  EXPECT_TRUE(regs.carry);
  // Carry reports the refusal of 29 February 2023, and the date set before it stays.
  EXPECT_EQ(rtc.clock.Now().year, 2024);
}

TEST(Cmos, StatusRegisters) {
  Rtc rtc({1994, 6, 15, 10, 0, 0, 0});
  EXPECT_EQ(rtc.Read(0x0E), 0xC0);  // a dead battery
  EXPECT_EQ(rtc.Read(0x0D), 0x80);
  rtc.Write(0x0A, 0xA6);
  // Bit 7 of register 0Ah tells of an update in progress and cannot be written, so 0xA6 reads back
  // as 0x26.
  EXPECT_EQ(rtc.Read(0x0A), 0x26);
  rtc.clock.Advance(995);  // the last hundredth of the second: an update is due
  EXPECT_EQ(rtc.Read(0x0A), 0xA6);
  rtc.clock.Advance(10);
  EXPECT_EQ(rtc.Read(0x0A), 0x26);
}

TEST(Cmos, RamRegistersAndTheUpperHalfOfALargeImage) {
  Rtc rtc({}, std::vector<std::uint8_t>(128, 0x11));
  rtc.Write(0x10, 0x11);
  EXPECT_FALSE(rtc.cmos.changed());  // the same byte again is no change
  rtc.Write(0x7F, 0x42);
  // 0xA0 without bit 7 is 0x20, which is where the value is read back below.
  rtc.Write(0xA0, 0x43);  // bit 7 is the NMI mask: register 20h
  EXPECT_EQ(rtc.Read(0x7F), 0x42);
  EXPECT_EQ(rtc.Read(0x20), 0x43);
  EXPECT_TRUE(rtc.cmos.changed());
  rtc.cmos.MarkSaved();
  EXPECT_FALSE(rtc.cmos.changed());
  Rtc small;
  small.Write(0x50, 0x42);  // beyond a 64-byte image
  // Outside the image a write is dropped and a read gives 0xFF.
  EXPECT_EQ(small.Read(0x50), 0xFF);
  EXPECT_FALSE(small.cmos.changed());
}

TEST(CmosImageFile, MissingIsADeadBatteryAndOtherSizesAreRefused) {
  test_support::TempDir dir;
  const platform::cmos::ImageLoad missing = platform::cmos::LoadImageFile(dir.Join("none.bin"));
  EXPECT_EQ(missing.error, "");
  EXPECT_EQ(missing.contents, platform::cmos::DeadBatteryContents());
  // A file of 0 bytes is refused like the other odd sizes; only a file that does not exist counts
  // as a dead battery.
  for (const std::size_t size : {0, 63, 65, 129, 256}) {
    const std::string path = dir.WriteFile("odd.bin", std::string(size, '\0'));
    EXPECT_EQ(platform::cmos::LoadImageFile(path).error,
              "the CMOS image " + path + " must have 64 or 128 bytes");
  }
  for (const std::size_t size : {64, 128}) {
    const std::string path = dir.WriteFile("ok.bin", std::string(size, '\x5A'));
    EXPECT_EQ(platform::cmos::LoadImageFile(path).contents, std::vector<std::uint8_t>(size, 0x5A));
  }
}

TEST(CmosImageFile, SavingReplacesTheWholeFileOrLeavesItIntact) {
  test_support::TempDir dir;
  const std::string path = dir.WriteFile("cmos.bin", std::string(64, 'a'));
  EXPECT_EQ(platform::cmos::SaveImageFile(path, std::vector<std::uint8_t>(64, 'b')), "");
  EXPECT_EQ(dir.ReadFile("cmos.bin"), std::string(64, 'b'));
  // A folder in the way of the rename: the write fails, the temporary file goes.
  const std::string blocked = dir.MakeDir("blocked.bin");
  dir.WriteFile("blocked.bin/keep", "x");
  // The target is a folder with a file in it, which a rename cannot replace, so an error text must
  // come back.
  EXPECT_NE(platform::cmos::SaveImageFile(blocked, std::vector<std::uint8_t>(64, 'c')), "");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  // The iterator does not descend into folders, so the file inside blocked.bin is not counted.
  EXPECT_EQ(entries, 2);  // cmos.bin and blocked.bin, no temporary left
}

}  // namespace

/*
 * Drives the installer's disk error handling from the raised interrupt to the retry window. The
 * fixture starts a scenario and installs the critical error hook; a test then raises interrupt
 * 24h, which leaves a pending record, and calls RetryOnDiskError, which reads that record and may
 * show the Abort/Retry window. That order matters: without a raise beforehand nothing is pending
 * and no window appears. Keys are queued before the call that waits for them, and the front end's
 * frames and wait counts show what the user would have seen.
 */
#include "install/files/disk_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "install/files/disk_prompt.h"
#include "platform/exit.h"
#include "tests/install/files/install_scenario.h"

namespace install {
namespace {

using files_test::Scenario;
using files_test::Shows;

TEST(DiskErrorTexts, EveryCodeHasAText) {
  static const struct {
    std::uint8_t code;
    const char* text;
  } kCases[] = {
      {0, "Write-protected"},
      {1, "Unknown unit"},
      {2, "Drive not ready"},
      {3, "Invalid command"},
      {4, "Data error(CRC)"},
      {5, "Length of request structure invalid"},
      {6, "Seek"},
      {7, "Non-MS-DOS disk"},
      {8, "Sector not found"},
      {9, "Printer out of paper"},
      {10, "Write fault"},
      {11, "Read fault"},
      {12, "General failure"},
      {13, "Sharing violation"},
      {14, "Lock violation"},
      {15, "Invalid disk change"},
      {16, "FCB unavailable"},
      {20, "Insufficient disk space"},
      {21, "Unknown disk error"},
      {255, "Unknown disk error"},
  };
  // Braces widen the byte to int so that a failure prints a number such as 20 instead of a
  // character.
  for (const auto& row : kCases) EXPECT_EQ(DiskErrorText(row.code), row.text) << "code " << int{row.code};
}

class DiskErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start builds the machine and the installer, so it has to come before the two lines that use
    // the installer.
    s.Start();
    s.installer->exits.set_interface_active(true);
    InstallCriticalErrorHook(s.installer->files_run);
  }

  // Raises interrupt 24h as DOS does for a failing call; returns DOS's answer.
  std::uint8_t RaiseCriticalError(std::uint8_t code, char drive, bool write) {
    platform::cpu::Registers regs;
    regs.set_ah(static_cast<std::uint8_t>(0x38 | (write ? 1 : 0)));
    // Drives count from zero here: 'B' - 'A' gives 1, the value the record test expects in its
    // drive field.
    regs.set_al(static_cast<std::uint8_t>(drive - 'A'));
    regs.di = static_cast<std::uint16_t>(0xAB00 | code);  // only DI's low byte is the code
    s.machine->interrupts().Call(0x24, regs);
    // The handler answers by changing the registers in place, so AL holds the drive before the
    // call and DOS's answer after it.
    return regs.al();
  }

  Scenario s;
};

TEST_F(DiskErrorTest, TheHookRecordsAndFails) {
  EXPECT_EQ(RaiseCriticalError(0x02, 'B', true), platform::dos::critical::kFail);
  const DiskErrorRecord& record = *s.installer->files.disk_error;
  EXPECT_TRUE(record.pending);
  EXPECT_EQ(record.code, 0x02);
  EXPECT_EQ(record.drive, 1);
  EXPECT_EQ(record.flags & 1, 1);
  EXPECT_EQ(s.front_end->waits(), 0) << "the hook shows nothing and reads no key";
}

TEST_F(DiskErrorTest, ConventionsDecideWhatFailed) {
  static const struct {
    std::int32_t status;
    FailureConvention convention;
    bool failed;
  } kCases[] = {
      {-1, FailureConvention::kMinusOne, true}, {0, FailureConvention::kMinusOne, false},
      {5, FailureConvention::kMinusOne, false}, {18, FailureConvention::kNonZero, true},
      {-1, FailureConvention::kNonZero, true},  {0, FailureConvention::kNonZero, false},
      {0, FailureConvention::kPointer, true},   {1, FailureConvention::kPointer, false},
  };
  for (const auto& row : kCases) {
    // An answer is queued even for rows that should not ask, so a window shown by mistake is
    // caught by the wait count.
    s.front_end->SetKeys("r");
    const int waits = s.front_end->waits();
    RaiseCriticalError(0x02, 'A', false);
    EXPECT_EQ(RetryOnDiskError(s.installer->files_run, row.status, row.convention), row.failed ? 1 : 0)
        << "status " << row.status << ", convention " << static_cast<int>(row.convention);
    EXPECT_EQ(s.front_end->waits() - waits, row.failed ? 1 : 0) << "status " << row.status;
    EXPECT_EQ(s.installer->files.disk_error->pending, !row.failed) << "a shown error is no longer pending";
    // A row that does not fail leaves the record pending; clearing it makes the next row depend on
    // its own raise alone.
    s.installer->files.disk_error->pending = false;
  }
}

TEST_F(DiskErrorTest, AFailureWithoutAPendingErrorIsNotRepeated) {
  EXPECT_EQ(RetryOnDiskError(s.installer->files_run, -1, FailureConvention::kMinusOne), 0);
  EXPECT_EQ(s.front_end->waits(), 0);
}

TEST_F(DiskErrorTest, WindowTextForReadsAndWrites) {
  static const struct {
    std::uint8_t code;
    char drive;
    bool write;
    const char* message;
  } kCases[] = {
      {0x02, 'A', false, "Drive not ready error reading drive A. Abort, Retry ?"},
      {0x00, 'C', true, "Write-protected error writing drive C. Abort, Retry ?"},
      {0x0F, 'B', false, "Invalid disk change error reading drive B. Abort, Retry ?"},
  };
  for (const auto& row : kCases) {
    s.front_end->SetKeys("R");  // upper case answers too
    RaiseCriticalError(row.code, row.drive, row.write);
    EXPECT_EQ(RetryOnDiskError(s.installer->files_run, -1, FailureConvention::kMinusOne), 1);
    const files_test::Frame& frame = s.front_end->key_frames().back();
    const std::string text_row = frame.Row(21);  // the window's rows are 21-23, its text on 22
    const std::size_t at = text_row.find(row.message);
    ASSERT_NE(at, std::string::npos);
    // The window is the message plus one column on either side. The first message has 53
    // characters, so the width is 55, the window starts at (80 - 55) / 2 = 12 and the text at
    // column 13.
    const int width = static_cast<int>(std::string_view(row.message).size()) + 2;
    EXPECT_EQ(static_cast<int>(at), (80 - width) / 2 + 1) << row.message;
  }
}

TEST_F(DiskErrorTest, OtherKeysFlashTheWindowAndAbortEndsWithStatusOne) {
  s.front_end->SetKeys("x<Enter>a");
  RaiseCriticalError(0x02, 'A', false);
  try {
    RetryOnDiskError(s.installer->files_run, -1, FailureConvention::kMinusOne);
    ADD_FAILURE() << "Abort returned";
  } catch (const platform::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  // One frame per key: x and Enter each leave the window waiting, and a ends the run at the third.
  ASSERT_EQ(s.front_end->key_frames().size(), 3u);
  for (const files_test::Frame& frame : s.front_end->key_frames()) {
    EXPECT_TRUE(Shows(frame, "Drive not ready error reading drive A. Abort, Retry ?"))
        << files_test::Describe(frame);
  }
}

// F7 has scan code 41h, which becomes 61h ('a'), and Ins has 52h, which becomes 72h ('r'). Taking
// F7 for an answer would end the run with an exception, and taking Ins for one would leave two
// frames instead of three.
TEST_F(DiskErrorTest, ExtendedKeysAreNoAnswer) {
  // F7 and Ins have scan codes that read as 'a' and 'r' once bit 20h is set.
  s.front_end->SetKeys("<F7><Ins>r");
  RaiseCriticalError(0x02, 'A', false);
  EXPECT_EQ(RetryOnDiskError(s.installer->files_run, -1, FailureConvention::kMinusOne), 1);
  EXPECT_EQ(s.front_end->key_frames().size(), 3u);
}

}  // namespace
}  // namespace install

/*
 * Checks when a drive fault raises interrupt 24h, what the handler is told and how its answer
 * decides the result of the DOS call. Answer installs a handler that logs into raised_ and replies
 * from a script; the tests then compare that log with the error returned. Faults come from a
 * write-protected mount, a missing disk folder or InjectFault, whose last value is the number of
 * failures, with -1 lasting until ClearFaults. Ordinary errors, such as a missing file, must not
 * reach the handler.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/exit.h"
#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

using testing::DosTest;

// The values of AH, AL and the low byte of DI on entry to the handler. Bit 0 of the flags is set
// for a write, and drives count from 0 for A:.
struct Raised {
  std::uint8_t flags;
  std::uint8_t drive;
  std::uint8_t code;
};

// Installs an interrupt 24h handler that records each call and gives the answers in turn (the
// last one again when they run out).
class CriticalErrorTest : public DosTest {
 protected:
  // The answers are copied into the handler, which lives on after this call. The list must not be
  // empty, since the handler always picks an element.
  void Answer(std::vector<std::uint8_t> answers) {
    interrupts_.Set(0x24, [this, answers](cpu::Registers& regs) {
      // Logged before the answer is chosen, so the size is at least 1 and the index starts at 0.
      // With two answers, calls 1, 2 and 3 use elements 0, 1 and 1. Clearing raised_ starts the
      // script again.
      raised_.push_back({regs.ah(), regs.al(), static_cast<std::uint8_t>(regs.di & 0xFF)});
      regs.set_al(answers[std::min(raised_.size(), answers.size()) - 1]);
    });
  }

  std::vector<Raised> raised_;
};

TEST_F(CriticalErrorTest, WriteProtectedDriveRaisesCodeZeroWithTheWriteFlag) {
  test_support::TempDir floppy;
  floppy.WriteFile("OLD.TXT", "x");
  dos_.Mount(DriveConfig{'B', {DiskConfig{floppy.path(), ""}}, true});
  Answer({critical::kFail});
  EXPECT_EQ(dos_.Create("B:\\NEW.TXT").error, Error::kWriteProtected);
  ASSERT_EQ(raised_.size(), 1u);
  EXPECT_EQ(raised_[0].flags & 0x01, 0x01);  // a write
  EXPECT_EQ(raised_[0].flags & 0x38, 0x38);  // fail, retry and ignore allowed
  EXPECT_EQ(raised_[0].drive, 1);            // B:
  EXPECT_EQ(raised_[0].code, 0x00);          // write-protected
  // Every kind of write fails the same way; reading goes on.
  EXPECT_EQ(dos_.Delete("B:\\OLD.TXT"), Error::kWriteProtected);
  EXPECT_EQ(dos_.MakeDirectory("B:\\DIR"), Error::kWriteProtected);
  EXPECT_EQ(dos_.Rename("B:\\OLD.TXT", "B:\\NEW.TXT"), Error::kWriteProtected);
  EXPECT_EQ(dos_.SetAttributes("B:\\OLD.TXT", attr::kHidden), Error::kWriteProtected);
  EXPECT_EQ(dos_.Open("B:\\OLD.TXT", OpenMode::kWrite).error, Error::kWriteProtected);
  EXPECT_EQ(ReadDosFile("B:\\OLD.TXT"), "x");
  // One call each for Create, Delete, MakeDirectory, Rename, SetAttributes and Open for writing;
  // the read added none.
  EXPECT_EQ(raised_.size(), 6u);
  EXPECT_EQ(floppy.ReadFile("OLD.TXT"), "x");
}

TEST_F(CriticalErrorTest, MissingDiskFolderIsDriveNotReadyOnRead) {
  test_support::TempDir parent;
  std::vector<std::string> notices;
  dos_.SetHostNotice([&](std::string_view text) { notices.emplace_back(text); });
  // The folder does not exist yet. Mounting accepts that, and the fault appears when the drive is
  // used.
  dos_.Mount(DriveConfig{'A', {DiskConfig{parent.Join("no-disk"), ""}}, false});
  Answer({critical::kFail});
  EXPECT_EQ(dos_.Open("A:\\SETUP.CFG", OpenMode::kRead).error, Error::kDriveNotReady);
  EXPECT_EQ(dos_.FindFirst("A:\\*.*", attr::kVolumeLabel).error, Error::kDriveNotReady);
  // The host is told why once, however often the program asks.
  EXPECT_EQ(notices,
            std::vector<std::string>{"drive A: folder " + parent.Join("no-disk") + " does not exist"});
  ASSERT_EQ(raised_.size(), 2u);
  for (const Raised& raised : raised_) {
    EXPECT_EQ(raised.flags & 0x01, 0x00);  // a read
    EXPECT_EQ(raised.drive, 0);            // A:
    EXPECT_EQ(raised.code, 0x02);          // not ready
  }
  // The disk is put in: the same call works.
  parent.WriteFile("no-disk/SETUP.CFG", "cfg");
  // Nothing is mounted again: the folder is looked for when the drive is used, so creating it on
  // the host is enough.
  EXPECT_EQ(ReadDosFile("A:\\SETUP.CFG"), "cfg");
  // Taken out again: told again.
  std::filesystem::remove_all(parent.Join("no-disk"));
  EXPECT_EQ(dos_.Open("A:\\SETUP.CFG", OpenMode::kRead).error, Error::kDriveNotReady);
  // The successful read in between ended the first absence, so this one is announced anew.
  EXPECT_EQ(notices.size(), 2u);
}

TEST_F(CriticalErrorTest, RetryRepeatsTheCallUntilTheFaultClears) {
  c_.WriteFile("SETUP.CFG", "cfg");
  // The first two attempts fail and the third succeeds, so the handler is called twice and the
  // caller sees no error. The single kRetry serves for both calls.
  dos_.InjectFault(Fault{'C', FaultKind::kNotReady, 2});
  Answer({critical::kRetry});
  EXPECT_EQ(ReadDosFile("SETUP.CFG"), "cfg");
  EXPECT_EQ(raised_.size(), 2u);
}

TEST_F(CriticalErrorTest, FaultsUntilClearedAndTheirCodes) {
  static const struct {
    FaultKind kind;
    std::uint8_t code;
    Error error;
  } kCases[] = {
      {FaultKind::kNotReady, 0x02, Error::kDriveNotReady},
      {FaultKind::kDataError, 0x04, Error::kDataError},
      {FaultKind::kGeneralFailure, 0x0C, Error::kGeneralFailure},
  };
  c_.WriteFile("F.TXT", "x");
  Answer({critical::kFail});
  for (const auto& c : kCases) {
    // The log belongs to the fixture and would otherwise carry over from the case before.
    raised_.clear();
    dos_.InjectFault(Fault{'C', c.kind, -1});
    // The fault stays, and each call raises it once because the answer is fail, not retry.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dos_.GetAttributes("F.TXT").error, c.error) << int(c.code);
    ASSERT_EQ(raised_.size(), 3u);
    EXPECT_EQ(raised_[0].code, c.code);
    dos_.ClearFaults();
    EXPECT_TRUE(dos_.GetAttributes("F.TXT"));
  }
}

TEST_F(CriticalErrorTest, WriteProtectFaultHitsWritesOnOpenHandles) {
  const Result<Handle> handle = dos_.Create("OUT.BIN");
  ASSERT_TRUE(handle);
  // Injected after Create, so the handle is already open and the fault must be found by Write
  // itself.
  dos_.InjectFault(Fault{'C', FaultKind::kWriteProtected, 1});
  Answer({critical::kFail});
  const std::uint8_t byte = 1;
  EXPECT_EQ(dos_.Write(handle.value, std::span(&byte, 1)).error, Error::kWriteProtected);
  EXPECT_EQ(dos_.Write(handle.value, std::span(&byte, 1)).value, 1u);  // the fault was for one call
  ASSERT_EQ(raised_.size(), 1u);
  EXPECT_EQ(raised_[0].flags & 0x01, 0x01);
  dos_.Close(handle.value);
}

TEST_F(CriticalErrorTest, AbortEndsTheProgram) {
  dos_.InjectFault(Fault{'C', FaultKind::kNotReady, -1});
  Answer({critical::kAbort});
  // Abort leaves the DOS call as a ProgramExit exception instead of an error code, so FAIL is
  // reached only if Open returns.
  try {
    dos_.Open("X.TXT", OpenMode::kRead);
    FAIL() << "abort did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, critical::kAbortExitStatus);
  }
}

TEST_F(CriticalErrorTest, IgnoreFailsAndNoHandlerFails) {
  dos_.InjectFault(Fault{'C', FaultKind::kNotReady, -1});
  // Ignore does not turn the fault into success, and it does not retry either: one call to the
  // handler, then the error.
  Answer({critical::kIgnore});
  EXPECT_EQ(dos_.Open("X.TXT", OpenMode::kRead).error, Error::kDriveNotReady);
  EXPECT_EQ(raised_.size(), 1u);
  // With an empty handler there is nobody to ask, and the call fails with the same error.
  interrupts_.Set(0x24, {});
  EXPECT_EQ(dos_.Open("X.TXT", OpenMode::kRead).error, Error::kDriveNotReady);
}

TEST_F(CriticalErrorTest, NotRaisedForFileNotFoundOrAccessDenied) {
  Answer({critical::kFail});
  WriteDosFile("RO.TXT", "x");
  dos_.SetAttributes("RO.TXT", attr::kReadOnly);
  EXPECT_EQ(dos_.Open("MISSING.TXT", OpenMode::kRead).error, Error::kFileNotFound);
  EXPECT_EQ(dos_.Open("NODIR\\X.TXT", OpenMode::kRead).error, Error::kPathNotFound);
  // A read-only file is refused as access denied, which is kept apart from the write-protected
  // disk that does raise the interrupt.
  EXPECT_EQ(dos_.Delete("RO.TXT"), Error::kAccessDenied);
  EXPECT_EQ(dos_.FindFirst("*.DOC", 0).error, Error::kNoMoreFiles);
  EXPECT_TRUE(raised_.empty());
}

}  // namespace
}  // namespace platform::dos

#pragma once

// DOS critical errors (interrupt 24h) and the installer's Abort/Retry answer to them. The hook
// only records the error and makes DOS fail the call; the caller of the failed call then asks
// RetryOnDiskError whether to make it again.

#include <cstdint>
#include <string_view>

namespace install {

struct FilesRun;

// Written by the critical-error hook, read and cleared by RetryOnDiskError. An error stays pending
// until the Abort/Retry window has shown it, whichever failed call comes next.
struct DiskErrorRecord {
  std::uint8_t code = 0;   // DOS critical-error code (low byte of DI)
  std::uint8_t drive = 0;  // 0 = A:
  std::uint8_t flags = 0;  // DOS's AH; bit 0 set: the failing operation was a write
  bool pending = false;
};

// How the caller's status tells a failed call.
enum class FailureConvention : std::uint8_t {
  kMinusOne,  // status -1: opening, creating, reading and writing files
  kNonZero,   // status not 0: find first / find next (files and volume labels)
  kPointer,   // status 0 for a null pointer (none), anything else for a returned one
};

// The text shown for a DOS critical-error code (codes without a DOS text get a descriptive one).
std::string_view DiskErrorText(std::uint8_t code);

// Points interrupt 24h at the hook that records into run.files.disk_error and answers
// "fail". Installed once at start-up; never removed.
void InstallCriticalErrorHook(FilesRun& run);

// 1 = repeat the call. 0 when the call did not fail under its convention, or failed without a
// pending critical error. Otherwise shows "<text> error reading|writing drive X. Abort, Retry ?"
// until 'a' or 'r' is typed: 'r' answers 1, 'a' ends the installer through PlainExit.
int RetryOnDiskError(FilesRun& run, std::int32_t status, FailureConvention convention);

}  // namespace install

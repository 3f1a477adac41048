#include "install/files/disk_errors.h"

#include <array>
#include <string>

#include "install/files/files_run.h"
#include "install/files/installation_pass.h"
#include "install/ui/exits.h"
#include "install/ui/screen.h"
#include "install/ui/timing.h"
#include "platform/cpu/interrupts.h"
#include "platform/keyboard/keyboard.h"

namespace install {
namespace {

constexpr std::uint8_t kCriticalErrorVector = 0x24;
constexpr std::uint8_t kWriteFlag = 0x01;
constexpr int kErrorWindowRow = 21;
constexpr int kErrorWindowHeight = 3;

// DOS's own texts for codes 0-12 and 15; codes 13, 14 and 16-20 are the sharing, lock and later
// conditions DOS 3 and up report.
constexpr std::array<std::string_view, 21> kDiskErrorTexts = {
    "Write-protected",
    "Unknown unit",
    "Drive not ready",
    "Invalid command",
    "Data error(CRC)",
    "Length of request structure invalid",
    "Seek",
    "Non-MS-DOS disk",
    "Sector not found",
    "Printer out of paper",
    "Write fault",
    "Read fault",
    "General failure",
    "Sharing violation",
    "Lock violation",
    "Invalid disk change",
    "FCB unavailable",
    "Sharing buffer overflow",
    "Code page mismatch",
    "Out of input",
    "Insufficient disk space",
};

bool Failed(std::int32_t status, FailureConvention convention) {
  switch (convention) {
    case FailureConvention::kMinusOne:
      return status == -1;
    case FailureConvention::kNonZero:
      return status != 0;
    case FailureConvention::kPointer:
      return status == 0;
  }
  return false;
}

// One key as a single plain read; an extended key is no answer (its scan code must not pass for
// a letter once bit 20h is set).
char ReadAnswer(FilesRun& run) {
  const platform::keyboard::Key key = run.keyboard.ReadKey();
  if (key.ascii == 0x00 || key.ascii == 0xE0) return '\0';
  return static_cast<char>(key.ascii | 0x20);
}

}  // namespace

std::string_view DiskErrorText(std::uint8_t code) {
  if (code < kDiskErrorTexts.size()) return kDiskErrorTexts[code];
  return "Unknown disk error";
}

void InstallCriticalErrorHook(FilesRun& run) {
  // The record is shared: the vector outlives the run's installer on the machine.
  run.interrupts.Set(kCriticalErrorVector, [record = run.files.disk_error](platform::cpu::Registers& regs) {
    record->code = static_cast<std::uint8_t>(regs.di & 0xFF);
    record->drive = regs.al();
    record->flags = regs.ah();
    record->pending = true;
    regs.set_al(platform::dos::critical::kFail);
  });
}

int RetryOnDiskError(FilesRun& run, std::int32_t status, FailureConvention convention) {
  DiskErrorRecord& record = *run.files.disk_error;
  if (!Failed(status, convention) || !record.pending) return 0;

  std::string message(DiskErrorText(record.code));
  message += (record.flags & kWriteFlag) ? " error writing drive " : " error reading drive ";
  message += static_cast<char>('A' + record.drive);
  message += ". Abort, Retry ?";

  ForgetPreparedDestinations(run);  // the disk may be changed before the answer
  run.screen.SaveState();
  const int width = static_cast<int>(message.size()) + 2;
  const int column = (80 - width) / 2 + 1;
  char answer = '\0';
  for (;;) {
    OpenWindow(run.screen, FrameStyle::kNone, column, kErrorWindowRow, width, kErrorWindowHeight,
               run.settings.colors.error);
    WriteAt(run.screen, 2, 2, message);
    answer = ReadAnswer(run);
    PaintBackground(run.screen, column, kErrorWindowRow, width, kErrorWindowHeight);
    if (answer == 'a' || answer == 'r') break;
    Pause(run.screen);
  }
  run.screen.RestoreState();
  record.pending = false;
  if (answer == 'a') PlainExit(run.screen);
  return 1;
}

}  // namespace install

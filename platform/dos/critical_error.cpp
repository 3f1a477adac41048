/*
 * Stands between failing hardware and the program: TakeFault matches a call against the injected
 * faults and gives the DOS error of the first that applies, and RaiseCriticalError puts an error
 * code to the interrupt 24h handler and returns its answer.
 */
#include "platform/dos/dos_state.h"

namespace platform::dos {

namespace {

constexpr std::uint8_t kInt24 = 0x24;
// AH of interrupt 24h: bit 0 a write; bits 1-2 the disk area (3: file data); bits 3-5 the answers
// allowed (fail, retry, ignore).
constexpr std::uint8_t kWriteFlag = 0x01;
constexpr std::uint8_t kDataArea = 0x06;
constexpr std::uint8_t kAllAnswersAllowed = 0x38;

Error FaultError(FaultKind kind) {
  switch (kind) {
    case FaultKind::kNotReady:
      return Error::kDriveNotReady;
    case FaultKind::kWriteProtected:
      return Error::kWriteProtected;
    case FaultKind::kDataError:
      return Error::kDataError;
    case FaultKind::kGeneralFailure:
      return Error::kGeneralFailure;
  }
  return Error::kGeneralFailure;
}

}  // namespace

Error Dos::State::TakeFault(char drive, Access access) {
  for (auto fault = faults.begin(); fault != faults.end(); ++fault) {
    if (fault->drive != drive || fault->calls == 0) continue;
    // A write-protected disk still reads.
    if (fault->kind == FaultKind::kWriteProtected && access != Access::kWrite) continue;
    const Error error = FaultError(fault->kind);
    // The error was taken first because the erase destroys the fault. A count of 2 fails two calls
    // and goes with the second; a negative count is never lowered, so it lasts.
    if (fault->calls > 0 && --fault->calls == 0) faults.erase(fault);
    return error;
  }
  return Error::kNone;
}

std::uint8_t Dos::State::RaiseCriticalError(char drive, std::uint8_t code, Access access) {
  if (!interrupts.Get(kInt24)) return critical::kFail;
  cpu::Registers regs;
  // A write gives 38h | 06h | 01h = 3Fh, a read 3Eh.
  const std::uint8_t flags = kAllAnswersAllowed | kDataArea | (access == Access::kWrite ? kWriteFlag : 0);
  regs.set_ah(flags);
  regs.set_al(static_cast<std::uint8_t>(drive - 'A'));
  regs.di = code;
  interrupts.Call(kInt24, regs);
  const std::uint8_t answer = regs.al();
  // Any answer above 3 counts as fail.
  return answer <= critical::kFail ? answer : critical::kFail;
}

}  // namespace platform::dos

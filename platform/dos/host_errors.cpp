/*
 * Maps an errno to a DOS error, steered by what the call was doing, then picks out the errors that
 * also have a critical-error code.
 */
#include "platform/dos/host_errors.h"

#include <cerrno>

namespace platform::dos {

Error ErrorFromHost(int err, Access access, Transfer transfer, Error not_found) {
  switch (err) {
    case 0:
      return Error::kNone;
    case ENOENT:
      return not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
      return Error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      // EROFS on a read ends as kAccessDenied, which has no critical code; on a write it becomes
      // kWriteProtected, which has one.
      return access == Access::kWrite ? Error::kWriteProtected : Error::kAccessDenied;
    case EMFILE:
    case ENFILE:
      return Error::kTooManyOpenFiles;
    case EXDEV:
      return Error::kNotSameDevice;
    case EIO:
      return transfer == Transfer::kData ? Error::kDataError : Error::kGeneralFailure;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
      return Error::kDriveNotReady;
    default:
      return Error::kAccessDenied;
  }
}

std::optional<std::uint8_t> CriticalErrorCode(Error error) {
  switch (error) {
    case Error::kWriteProtected:
      // Zero is a real code, so callers must test the optional itself.
      return 0x00;
    case Error::kDriveNotReady:
      return 0x02;
    case Error::kDataError:
      return 0x04;
    case Error::kGeneralFailure:
      return 0x0C;
    default:
      return std::nullopt;
  }
}

}  // namespace platform::dos

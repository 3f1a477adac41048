#include "install/files/retried_calls.h"

#include <string>

#include "install/files/disk_errors.h"
#include "install/installer.h"
#include "install/ui/exits.h"

namespace install {

std::unique_ptr<SourceFile> OpenSourceRetried(Installer& installer, std::string_view path) {
  std::unique_ptr<SourceFile> file;
  do {
    file = OpenSource(installer, path);
  } while (RetryOnDiskError(installer, file ? 1 : 0, FailureConvention::kPointer));
  return file;
}

int ReadSourceRetried(Installer& installer, SourceFile& file, std::span<std::uint8_t> buffer) {
  int result = 0;
  do {
    result = ReadSource(installer, file, buffer);
  } while (RetryOnDiskError(installer, result, FailureConvention::kMinusOne));
  return result;
}

platform::dos::Result<platform::dos::Handle> CreateRetried(Installer& installer, std::string_view path) {
  platform::dos::Result<platform::dos::Handle> created;
  do {
    created = installer.machine.dos().Create(path);
  } while (RetryOnDiskError(installer, created.ok() ? 0 : -1, FailureConvention::kMinusOne));
  return created;
}

void WriteDestination(Installer& installer, platform::dos::Handle handle, std::span<const std::uint8_t> bytes,
                      std::string_view path) {
  if (bytes.empty()) return;  // a write of nothing would truncate the file
  platform::dos::Result<std::uint32_t> written;
  do {
    written = installer.machine.dos().Write(handle, bytes);
  } while (RetryOnDiskError(installer, written.ok() ? 0 : -1, FailureConvention::kMinusOne));
  if (!written.ok()) AbandonDestination(installer, handle, path, "  Writing disk error !!!\n");
  if (written.value < bytes.size()) {
    AbandonDestination(installer, handle, path, " Disk full writing file " + std::string(path) + " ");
  }
}

void AbandonDestination(Installer& installer, platform::dos::Handle handle, std::string_view path,
                        std::string_view message) {
  installer.machine.dos().Close(handle);
  installer.machine.dos().Delete(path);
  FatalExit(installer.screen, message);
}

}  // namespace install

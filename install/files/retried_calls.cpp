#include "install/files/retried_calls.h"

#include <string>

#include "install/files/disk_errors.h"
#include "install/files/files_run.h"
#include "install/ui/exits.h"
#include "platform/dos/dos.h"

namespace install {

std::unique_ptr<SourceFile> OpenSourceRetried(FilesRun& run, std::string_view path) {
  std::unique_ptr<SourceFile> file;
  do {
    file = run.sources.Open(path);
  } while (RetryOnDiskError(run, file ? 1 : 0, FailureConvention::kPointer));
  return file;
}

int ReadSourceRetried(FilesRun& run, SourceFile& file, std::span<std::uint8_t> buffer) {
  int result = 0;
  do {
    result = run.sources.Read(file, buffer);
  } while (RetryOnDiskError(run, result, FailureConvention::kMinusOne));
  return result;
}

platform::dos::Result<platform::dos::Handle> CreateRetried(FilesRun& run, std::string_view path) {
  platform::dos::Result<platform::dos::Handle> created;
  do {
    created = run.dos.Create(path);
  } while (RetryOnDiskError(run, created.ok() ? 0 : -1, FailureConvention::kMinusOne));
  return created;
}

void WriteDestination(FilesRun& run, platform::dos::Handle handle, std::span<const std::uint8_t> bytes,
                      std::string_view path) {
  if (bytes.empty()) return;  // a write of nothing would truncate the file
  platform::dos::Result<std::uint32_t> written;
  do {
    written = run.dos.Write(handle, bytes);
  } while (RetryOnDiskError(run, written.ok() ? 0 : -1, FailureConvention::kMinusOne));
  if (!written.ok()) AbandonDestination(run, handle, path, "  Writing disk error !!!\n");
  if (written.value < bytes.size()) {
    AbandonDestination(run, handle, path, " Disk full writing file " + std::string(path) + " ");
  }
}

void AbandonDestination(FilesRun& run, platform::dos::Handle handle, std::string_view path,
                        std::string_view message) {
  run.dos.Close(handle);
  run.dos.Delete(path);
  FatalExit(run.screen, message);
}

}  // namespace install

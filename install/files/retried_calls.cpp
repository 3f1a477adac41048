/*
 * Runs each file call in a loop that ends when RetryOnDiskError no longer asks for another try.
 * The calls report failure differently, so each result is first turned into a number that fits the
 * FailureConvention passed with it. The last result goes back to the caller, failed or not.
 */
#include "install/files/retried_calls.h"

#include <string>

#include "install/files/disk_errors.h"
#include "install/files/files_run.h"
#include "platform/dos/dos.h"

namespace install {

std::unique_ptr<SourceFile> OpenSourceRetried(FilesRun& run, std::string_view path) {
  std::unique_ptr<SourceFile> file;
  do {
    // A null pointer becomes 0, the failure value under kPointer; an open file becomes 1.
    file = run.sources.Open(path);
  } while (RetryOnDiskError(run, file ? 1 : 0, FailureConvention::kPointer));
  return file;
}

int ReadSourceRetried(FilesRun& run, SourceFile& file, std::span<std::uint8_t> buffer) {
  int result = 0;
  do {
    // Each try passes the whole buffer again, and a short count is returned as it is.
    result = run.sources.Read(file, buffer);
  } while (RetryOnDiskError(run, result, FailureConvention::kMinusOne));
  return result;
}

namespace {

template <typename Call>
platform::dos::Result<platform::dos::Handle> HandleRetried(FilesRun& run, Call call) {
  platform::dos::Result<platform::dos::Handle> made;
  do {
    made = call();
  } while (RetryOnDiskError(run, made.ok() ? 0 : -1, FailureConvention::kMinusOne));
  return made;
}

}  // namespace

platform::dos::Result<platform::dos::Handle> CreateRetried(FilesRun& run, std::string_view path) {
  return HandleRetried(run, [&run, path] { return run.dos.Create(path); });
}

platform::dos::Result<platform::dos::Handle> CreateUnnamedRetried(FilesRun& run, std::string_view path) {
  return HandleRetried(run, [&run, path] { return run.dos.CreateUnnamed(path); });
}

// The call may run several times, so whatever it captures must stay valid and fit for repeating
// until this returns.
platform::dos::Error CallRetried(FilesRun& run, const std::function<platform::dos::Error()>& call) {
  platform::dos::Error error = platform::dos::Error::kNone;
  do {
    error = call();
  } while (
      RetryOnDiskError(run, error == platform::dos::Error::kNone ? 0 : -1, FailureConvention::kMinusOne));
  return error;
}

}  // namespace install

#pragma once

// The file calls of the installation, each made again for as long as RetryOnDiskError answers
// "retry" after a critical disk error.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "install/files/source_file.h"
#include "platform/dos/types.h"

namespace install {

struct FilesRun;

std::unique_ptr<SourceFile> OpenSourceRetried(FilesRun& run, std::string_view path);
// The bytes read, 0 at the end, -1 when the read still fails.
int ReadSourceRetried(FilesRun& run, SourceFile& file, std::span<std::uint8_t> buffer);
// Creates (truncating) a destination file; none when it still cannot be created.
platform::dos::Result<platform::dos::Handle> CreateRetried(FilesRun& run, std::string_view path);
// The same for a file without a name yet, in path's folder (Dos::CreateUnnamed).
platform::dos::Result<platform::dos::Handle> CreateUnnamedRetried(FilesRun& run, std::string_view path);

// A DOS call that answers with an error code only (a rename, a replace); the error that remains.
platform::dos::Error CallRetried(FilesRun& run, const std::function<platform::dos::Error()>& call);

}  // namespace install

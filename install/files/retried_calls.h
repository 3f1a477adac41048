#pragma once

// The file calls of the installation, each made again for as long as RetryOnDiskError answers
// "retry" after a critical disk error.

#include <cstdint>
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

// Writes all of bytes to the destination file at path. A write DOS still refuses ends the run
// through FatalExit with "  Writing disk error !!!\n"; a write that takes fewer bytes (the
// destination disk is full) ends it with " Disk full writing file <path> ". Either way the
// partial file is closed and deleted first, so it is never left looking installed.
void WriteDestination(FilesRun& run, platform::dos::Handle handle, std::span<const std::uint8_t> bytes,
                      std::string_view path);

// Ends the run through FatalExit with message after closing and deleting the partial destination.
[[noreturn]] void AbandonDestination(FilesRun& run, platform::dos::Handle handle, std::string_view path,
                                     std::string_view message);

}  // namespace install
